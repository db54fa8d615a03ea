/*
 * Checks a written declaration file in stages. Legible rejects a missing, folder, oversized or
 * binary file before the reader runs, and the reader's own problems are then taken over. Sumar
 * sets each total of the first 0136 record against the records it sums and keeps the withheld sum
 * in retenido_. Only when a DeclaracionEsperada is given does ContraLasTablas compare the file
 * against the tables, and because it uses that withheld sum it must run after Sumar; without an
 * expectation, the control code is recomputed from the file's own figures instead.
 * GenerarArchivoVerificado chains writing and checking, and removes and logs a failing file.
 */
#include "data/VerificacionDeclaracion.h"

#include "data/Formato.h"
#include "data/LectorDeclaracion.h"
#include "data/TDModulo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>
#include <stdexcept>
#include <string>

namespace ddjj {

namespace {

// A file larger than this is no declaration file (a month of 2 000 deeds takes about 1.5 MB).
constexpr qint64 kTamanioMaximo = 256LL * 1024 * 1024;

// Takes the lookup's result as present: it is called only with the record codes written in this
// file.
const RegistroArchivo &Layout(const char *codigo) { return *RegistroDeCodigo(QLatin1String(codigo)); }

// Where a field of a layout stands among a read record's fields (the record code is field 0).
qsizetype Posicion(const char *codigo, const char *campo)
{
    // The first field of a layout is at position 1 because position 0 holds the record code; a
    // name missing from the layout throws instead of returning a position.
    const RegistroArchivo &r = Layout(codigo);
    for (std::size_t i = 0; i < r.campos.size(); ++i)
        if (qstrcmp(r.campos[i].campo, campo) == 0)
            return qsizetype(i) + 1;
    throw std::logic_error(std::string("the record ") + codigo + " has no field " + campo);
}

// Takes a position as Posicion gives it, so it subtracts the record-code slot.
QString Titulo(const char *codigo, qsizetype posicion)
{
    return QString::fromUtf8(Layout(codigo).campos[std::size_t(posicion - 1)].titulo);
}

// An amount as the file writes it, in cents; nothing when it is not one (the reader names it).
std::optional<qint64> Centavos(const QString &texto)
{
    // Only an optional minus, 1 to 15 digits, a point and exactly two decimals match: "-12.34"
    // gives 12*100+34 = 1234, negated to -1234, while "12.3" or "1,00" give nothing, which the
    // sums count as 0 and the total checks skip.
    static const QRegularExpression forma(QStringLiteral("^(-?)([0-9]{1,15})\\.([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 v = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return m.captured(1).isEmpty() ? v : -v;
}

// The inverse of Centavos for messages: -1234 gives "-12.34" and 5 gives "0.05"; the sign is taken
// off first so the remainder is never negative.
QString Importe(qint64 centavos)
{
    const qint64 a = qAbs(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A record whose field count is right (the reader names the others).
bool Completo(const RegistroLeido &r)
{
    // Also false for an unknown code; this is what keeps every field index taken from a layout
    // within campos, so the checks below index without bounds tests.
    const RegistroArchivo *tipo = RegistroDeCodigo(r.codigo());
    return tipo && r.campos.size() == qsizetype(tipo->campos.size()) + 1;
}

// A total of the declaration record and the records whose field it sums.
struct Suma {
    const char *total;       // field of 0136
    const char *codigo;      // records summed
    const char *campo;       // their field
    qint64 centavos = 0;
};

class Verificador {
public:
    Verificador(const QString &ruta, const DeclaracionEsperada *esperada) : esperada_(esperada) { v_.ruta = ruta; }

    Verificacion Verificar()
    {
        // A file that fails the screening never reaches the reader, so codigo stays empty and
        // registros stays 0.
        if (!Legible())
            return v_;
        const DeclaracionLeida d = LeerArchivoDeclaracion(v_.ruta);
        v_.codigo = d.codigo;
        v_.registros = int(d.registros.size());
        v_.problemas << d.problemas;
        // Sumar must come before ContraLasTablas, because it sets retenido_, which the latter
        // compares.
        Sumar(d);
        if (esperada_)
            ContraLasTablas(d);
        return v_;
    }

private:
    // The file exists, is a file of a plausible size and is text.
    bool Legible()
    {
        // The checks go from cheapest to costliest: existence, folder, size from metadata, and
        // only then a full read, which the size limit keeps bounded.
        const QFileInfo info(v_.ruta);
        const QString nombre = QDir::toNativeSeparators(v_.ruta);
        if (!info.exists())
            return No(QStringLiteral("El archivo %1 no existe.").arg(nombre));
        if (info.isDir())
            return No(QStringLiteral("%1 es una carpeta, no un archivo.").arg(nombre));
        if (info.size() > kTamanioMaximo)
            return No(QStringLiteral("El archivo %1 tiene %2 bytes: es demasiado grande para ser un archivo de declaración.")
                          .arg(nombre)
                          .arg(info.size()));
        QFile f(v_.ruta);
        if (!f.open(QIODevice::ReadOnly))
            return No(QStringLiteral("No se puede leer el archivo %1: %2.").arg(nombre, f.errorString()));
        const QByteArray bytes = f.readAll();
        const qsizetype nulo = bytes.indexOf('\0');
        if (nulo >= 0)
            return No(QStringLiteral("El archivo %1 no es un archivo de texto: tiene un byte 0 en la línea %2.")
                          .arg(nombre)
                          .arg(bytes.left(nulo).count('\n') + 1));
        return true;
    }

    // Records the reason and returns false, so that Legible can reject in a single return
    // statement.
    bool No(const QString &problema)
    {
        v_.problemas << problema;
        return false;
    }

    // Each total of the declaration record against the sum of its records, and the control
    // code against the one the file's figures give.
    void Sumar(const DeclaracionLeida &d)
    {
        // The sixth entry has no total in 0136; its sum feeds the control code and the comparison
        // with the tables. It is read below by index 5, so reordering the array changes which sum
        // retenido_ gets.
        Suma sumas[] = {
            {"Total_escrituras", "0137", "Monto_total_escritura"},
            {"Total_Sujeto_Martilleros", "0141", "Importe_sujeto_retencion"},
            {"Total_Ret_Martilleros", "0141", "Importe_retenido"},
            {"Total_Sujeto_Vendedores", "0142", "Importe_sujeto_retencion"},
            {"Total_Ret_Vendedores", "0142", "Importe_retenido"},
            {nullptr, "0137", "Importe_retenido"},   // the withheld total is not in the file
        };
        const RegistroLeido *declaracion = nullptr, *escribano = nullptr;
        // Only complete records are summed, and only the first 0136 and the first 120 are used;
        // any later duplicate is ignored here.
        for (const RegistroLeido &r : d.registros) {
            if (!Completo(r))
                continue;
            if (r.codigo() == QLatin1String("0136") && !declaracion)
                declaracion = &r;
            if (r.codigo() == QLatin1String("120") && !escribano)
                escribano = &r;
            for (Suma &s : sumas)
                if (r.codigo() == QLatin1String(s.codigo))
                    s.centavos += Centavos(r.campos[Posicion(s.codigo, s.campo)]).value_or(0);
        }
        // Set before the check for 0136, so the comparison with the tables still gets the withheld
        // sum when the declaration record is missing.
        retenido_ = sumas[5].centavos;
        if (!declaracion)
            return;
        std::optional<qint64> totalEscrituras;
        for (const Suma &s : sumas) {
            if (!s.total)
                continue;
            const qsizetype p = Posicion("0136", s.total);
            // A total that does not parse is not compared; the deeds' total is also kept here for
            // the control code below.
            const std::optional<qint64> total = Centavos(declaracion->campos[p]);
            if (qstrcmp(s.total, "Total_escrituras") == 0)
                totalEscrituras = total;
            if (total && *total != s.centavos)
                v_.problemas << QStringLiteral("Línea %1: el campo \"%2\" del registro 0136 es %3 y los registros %4 suman "
                                               "%5 en \"%6\".")
                                    .arg(declaracion->linea)
                                    .arg(Titulo("0136", p), Importe(*total), QLatin1String(s.codigo),
                                         Importe(s.centavos), Titulo(s.codigo, Posicion(s.codigo, s.campo)));
        }
        // Right after writing, the code is checked against the declaration's own (ContraLasTablas).
        if (esperada_ || !escribano || !totalEscrituras || d.codigo.isEmpty())
            return;
        // Year and month must both be integers for the code; otherwise no code is computed and no
        // extra problem is added.
        bool anioBien = false, anticipoBien = false;
        const int anio = declaracion->campos[Posicion("0136", "Anio")].toInt(&anioBien);
        const int anticipo = declaracion->campos[Posicion("0136", "Anticipo")].toInt(&anticipoBien);
        if (!anioBien || !anticipoBien)
            return;   // named by the reader
        CodigoDeLosDatos(d.codigo, escribano->campos[Posicion("120", "Cuit")], anio, anticipo, *totalEscrituras);
    }

    // The code the figures of the file give, to the cent. (The stored totals are sums of the
    // deeds' amounts taken to whole cents and added as integers, so they are exact to the cent.)
    void CodigoDeLosDatos(const QString &codigo, const QString &cuit, int anio, int anticipo, qint64 totalEscrituras)
    {
        QString calculado;
        try {
            // Cents are turned back into amounts for CodigoControl; an engine error while
            // computing the code is recorded as a problem instead of ending the check.
            calculado = CodigoControl(cuit, anio, anticipo, double(totalEscrituras) / 100, double(retenido_) / 100);
        } catch (const eng::EngineError &e) {
            v_.problemas << QStringLiteral("Los datos del archivo no dan un Código de Control: %1")
                                .arg(e.message().simplified());
            return;
        }
        // The message gives the withheld sum that was used, since it is the one input the file
        // does not carry.
        if (calculado != codigo)
            v_.problemas << QStringLiteral("Línea 2: el Código de Control es %1 y los datos del archivo (C.U.I.T., año, "
                                           "anticipo, total de las escrituras y suma de lo retenido, %2) dan %3.")
                                .arg(codigo, Importe(retenido_), calculado);
    }

    void ContraLasTablas(const DeclaracionLeida &d)
    {
        const DeclaracionEsperada &e = *esperada_;
        // An empty code is one that did not decode, which the reader already names, so it is not
        // compared again.
        if (!d.codigo.isEmpty() && d.codigo != e.codigo)
            v_.problemas << QStringLiteral("Línea 2: el Código de Control es %1 y el de la declaración es %2.")
                                .arg(d.codigo, e.codigo);
        const QList<std::pair<const char *, const QStringList *>> fijos = {{"0136", &e.declaracion},
                                                                           {"120", &e.escribano}};
        // Each expected value is compared positionally with field i+1 of the first record of that
        // code; both follow the same layout, so the counts agree once the record is complete.
        for (const auto &[codigo, valores] : fijos) {
            const QList<RegistroLeido> leidos = d.De(QLatin1String(codigo));
            if (leidos.isEmpty() || !Completo(leidos.first()))
                continue;   // named by the reader
            const RegistroLeido &r = leidos.first();
            for (qsizetype i = 0; i < valores->size(); ++i)
                if (r.campos[i + 1] != valores->at(i))
                    v_.problemas << QStringLiteral("Línea %1: el campo \"%2\" del registro %3 es \"%4\" y en las tablas es "
                                                   "\"%5\".")
                                        .arg(r.linea)
                                        .arg(Titulo(codigo, i + 1), QLatin1String(codigo), r.campos[i + 1],
                                             valores->at(i));
        }
        // An unreadable stored total, which is empty when the tables could not give it, skips this
        // comparison.
        const std::optional<qint64> retenido = Centavos(e.totalRetenido);
        if (retenido && *retenido != retenido_)
            v_.problemas << QStringLiteral("Los registros 0137 suman %1 en \"Importe Retenido\" y el Total Retenido de la "
                                           "declaración es %2.")
                                .arg(Importe(retenido_), e.totalRetenido);
        const std::vector<RegistroArchivo> &layouts = RegistrosArchivo();
        // e.registros follows the order of RegistrosArchivo, so index i names the layout; the loop
        // stops at the shorter of the two lists.
        for (std::size_t i = 0; i < layouts.size() && qsizetype(i) < e.registros.size(); ++i) {
            const QString codigo = QLatin1String(layouts[i].codigo);
            const qsizetype leidos = d.De(codigo).size();
            if (leidos != e.registros[qsizetype(i)])
                v_.problemas << QStringLiteral("El archivo tiene %1 registros %2 (%3) y se escribieron %4.")
                                    .arg(leidos)
                                    .arg(codigo, QString::fromUtf8(layouts[i].titulo))
                                    .arg(e.registros[qsizetype(i)]);
        }
    }

    // Null for a file checked on its own; not owned, so it must outlive the Verificador.
    const DeclaracionEsperada *esperada_;
    Verificacion v_;
    qint64 retenido_ = 0;   // the sum of the deeds' withheld amounts, in cents
};

// Appends the problems of a failed check to the log of the data folder.
void Registrar(const QString &carpetaDatos, const Verificacion &v)
{
    // Appends as text; if the log cannot be opened, nothing is recorded and the caller goes on.
    QFile log(RutaRegistroVerificacion(carpetaDatos));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    TDModulo &dm = *TDModulo::instance();
    QTextStream s(&log);
    // Year and month come from the data module's current TAnticipos record, so that record must
    // still be the declaration just written.
    s << "=== " << QDateTime::currentDateTime().toString(Qt::ISODate) << " ===\n"
      << QStringLiteral("Declaración: año %1, anticipo %2; el archivo escrito fue borrado.\n")
             .arg(dm.TAnticipos->field(QStringLiteral("Anio"))->asString(),
                  dm.TAnticipos->field(QStringLiteral("Anticipo"))->asString())
      << v.Informe() << "\n";
}

} // namespace

QString Verificacion::Informe() const
{
    QString s = QStringLiteral("Archivo: %1\n").arg(QDir::toNativeSeparators(ruta));
    if (!codigo.isEmpty())
        s += QStringLiteral("Código de Control: %1\n").arg(codigo);
    s += QStringLiteral("Registros leídos: %1\n").arg(registros);
    if (sana())
        return s + QStringLiteral("Resultado: el archivo es correcto.\n");
    s += problemas.size() == 1 ? QStringLiteral("Resultado: el archivo tiene un problema:\n")
                               : QStringLiteral("Resultado: el archivo tiene %1 problemas:\n").arg(problemas.size());
    // Example: 30 problems give a header naming 30, then 25 lines, then "... y 5 problemas más.".
    for (qsizetype i = 0; i < problemas.size() && i < kProblemasMostrados; ++i)
        s += QStringLiteral("  - %1\n").arg(problemas[i]);
    if (problemas.size() > kProblemasMostrados)
        s += QStringLiteral("  ... y %1 problemas más.\n").arg(problemas.size() - kProblemasMostrados);
    return s;
}

DeclaracionEsperada EsperadaDeLasTablas(const QString &codigo, const ResultadoArchivo &escrito)
{
    TDModulo &dm = *TDModulo::instance();
    DeclaracionEsperada e;
    e.codigo = codigo;
    e.registros = escrito.registros;
    // Each field is formatted as the writer formats it, reading the table that the layout names
    // through a member pointer on the data module; a field the engine cannot give becomes an empty
    // string, which then differs from any non-empty value in the file.
    auto valores = [&dm](const char *registro) {
        QStringList out;
        for (const CampoArchivo &c : Layout(registro).campos) {
            try {
                out << TextoDeCampo(c.forma, (dm.*c.tabla)->field(QLatin1String(c.campo)));
            } catch (const eng::EngineError &) {
                out << QString();
            }
        }
        return out;
    };
    e.declaracion = valores("0136");
    e.escribano = valores("120");
    // If the total cannot be read, totalRetenido stays empty and ContraLasTablas skips that
    // comparison.
    try {
        e.totalRetenido = FormatearImporte(dm.TAnticipos->field(QStringLiteral("Total_retenido"))->asFloat());
    } catch (const eng::EngineError &) {
    }
    return e;
}

Verificacion VerificarArchivoDeclaracion(const QString &ruta) { return Verificador(ruta, nullptr).Verificar(); }

Verificacion VerificarArchivoDeclaracion(const QString &ruta, const DeclaracionEsperada &esperada)
{
    return Verificador(ruta, &esperada).Verificar();
}

QString RutaRegistroVerificacion(const QString &carpetaDatos)
{
    return QDir(carpetaDatos).filePath(QLatin1String(kRegistroVerificacion));
}

ResultadoArchivo GenerarArchivoVerificado(const QString &codigo, const QString &carpeta, const QString &carpetaDatos,
                                          const ProgresoArchivo &progreso)
{
    ResultadoArchivo r = GenerarArchivoDeclaracion(codigo, carpeta, progreso);
    // A failed write is returned as it is, with no check and no log.
    if (!r.ok())
        return r;
    const Verificacion v = VerificarArchivoDeclaracion(r.ruta, EsperadaDeLasTablas(codigo, r));
    if (v.sana())
        return r;
    // The file is removed before logging, so no unverified file remains even when the log cannot
    // be written; since sana() is false, problemas has at least one entry, and the message shows
    // the first.
    QFile::remove(r.ruta);
    Registrar(carpetaDatos, v);
    // Code 3 together with Falla::Verificacion marks the write as failed by the check.
    r.codigo = 3;
    r.falla = ResultadoArchivo::Falla::Verificacion;
    r.motivo = QStringLiteral("\rEl Archivo Escrito no Coincide con la Declaración y fue Borrado.\r\r%1\r\r"
                              "El detalle quedó en %2")
                   .arg(v.problemas.first(), QDir::toNativeSeparators(RutaRegistroVerificacion(carpetaDatos)));
    return r;
}

int ComandoVerificar(const QStringList &argumentos, QTextStream &salida)
{
    // Only the flag followed by exactly one path is accepted; anything else prints the usage.
    if (argumentos.size() != 2 || argumentos.first() != QLatin1String("--verificar")) {
        salida << QStringLiteral("Uso: ddjj-escribanos --verificar ARCHIVO.dep\n"
                                 "Comprueba un archivo de declaración jurada antes de presentarlo.\n");
        return 2;
    }
    const Verificacion v = VerificarArchivoDeclaracion(argumentos[1]);
    salida << v.Informe();
    // Flushed before returning, so the report is written out before the exit code is used.
    salida.flush();
    return v.sana() ? 0 : 1;
}

} // namespace ddjj
