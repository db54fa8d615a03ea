#pragma once
// A realistic database of N years of a notary's work, deterministic by seed, written through the
// data module the way the windows write it: the persons and auctioneers/sellers registries grow
// month by month; every deed gets its acts, parties, real estate, auctioneers and sellers, then
// its rows are confirmed with the mark queries; every month but the last is declared (totals
// from the month-total queries, the deeds stamped by QMarcoddjjaPresentar). One transaction per
// month.
//
// For 20 years at the default scale: about 15 000 deeds, 30 000 acts, 90 000 parties, 18 000
// pieces of real estate, 25 000 persons, 190 auctioneers/sellers and 239 declarations.
//
// The same months can be written as SQL for the sqlite3 command line (the same rows, the same
// statements per deed and the same transactions), which the benchmarks use as their reference.
#include <QDate>
#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

class TDModulo;

namespace generador {

struct Opciones {
    int anios = 20;
    quint64 semilla = 1;
    int primerAnio = 2006;
    double escala = 1.0;   // deeds and persons per month, relative to the default
};

// What was written (rows created in each table).
struct Resumen {
    qint64 escrituras = 0, actos = 0, partes = 0, inmuebles = 0, martilleros = 0, vendedores = 0;
    qint64 personas = 0, martillerosVendedores = 0, anticipos = 0;
    bool operator==(const Resumen &) const = default;
};

// ---- the plan of one month ----------------------------------------------------------------

struct Registro {   // a person, or an auctioneer/seller
    QString razonSocial, cuit, domicilio, localidad, provincia, codigoPostal, email;
};
struct Parte {
    int persona;   // index among the persons created so far (0-based)
    int caracter;  // Id_caracter of the delivered roles
    double porcentaje;
    QString origen;
};
struct Inmueble {
    double valor;
    QString identificacion, domicilio, localidad, provincia, codigoPostal;
};
struct Acto {
    int tipo;      // Id_tipo_acto of the delivered act types
    double monto;
    QList<Parte> partes;
    QList<Inmueble> inmuebles;
};
struct Retencion {
    int martilleroVendedor;   // index among the auctioneers/sellers created so far
    double sujeto, retenido;
};
struct Escritura {
    int numero;
    QDate fecha;
    double monto, retenido;
    int sellado;
    QList<Acto> actos;
    QList<Retencion> martilleros, vendedores;
};
struct Mes {
    int anio, mes;
    QList<Registro> personas, martillerosVendedores;   // new in the registries this month
    QList<Escritura> escrituras;
    bool declarar;   // the month's declaration is created at its end
};

// A CUIT/CUIL with its check digit, from a two-digit prefix (20, 23, 27, 30) and eight digits.
QString Cuit(int prefijo, qint64 numero);

// The months of the plan, in order.
void RecorrerMeses(const Opciones &op, const std::function<void(const Mes &)> &cadaMes);

// ---- writers ------------------------------------------------------------------------------

// Writes the plan into a data module with its tables open. The notary's record is created when
// missing.
Resumen Generar(TDModulo &dm, const Opciones &op);

// Creates the delivered database in `carpeta` and writes the plan into it, with a data module
// of its own (its engine configuration in a temporary folder).
Resumen GenerarCarpeta(const QString &carpeta, const Opciones &op);

// The same rows as SQL for the sqlite3 command line, run in the data folder of a freshly
// delivered database: it attaches the table files it writes, then one transaction per month.
Resumen EscribirSql(QTextStream &out, const Opciones &op);

} // namespace generador
