#pragma once
// The declaration file handed to the tax authority: the control code that names it, the
// encoded control line, the record layouts, and the writer. The writer reads only through the
// data module's tables as the caller leaves them (TAnticipos on the declaration, TEscribano on
// the notary, TEscrituras filtered to the declaration's deeds, the details following their
// masters); it changes no data. The layout of the file is described in docs/archivo-declaracion.md.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDModulo;
namespace eng {
class Table;
}

namespace ddjj {

inline constexpr char kVersionArchivo[] = "DJESCRIBV1.1";   // line 1
inline constexpr char kFinArchivo[] = "Eof";                 // last line
inline constexpr char kExtensionArchivo[] = ".dep";

// ---- control code --------------------------------------------------------------------------

// The ten-digit control code of a declaration from the notary's CUIT, its year and month and
// its two totals: A = the CUIT's first ten digits, B = year and month written together, times
// 100, C = totalEscrituras * 100 + B, D = totalRetenido * 100 + C (kept as a double), D = D + A
// (kept as a double), all intermediates in extended precision; the first ten characters of D
// written with 15 significant digits, taken as five pairs, each pair above 80 lowered by 19
// and each pair below 33 raised by 48. When the CUIT does not start with digits, or D's text
// does not give five pairs of digits (totals far out of range), the code cannot be formed: an
// engine error with a readable message is raised.
QString CodigoControl(const QString &cuit, int anio, int anticipo, double totalEscrituras, double totalRetenido);
// The same for the notary (TEscribano) and the current declaration (TAnticipos).
QString CodigoControl();

// Line 2 of the file: each pair of the code plus the offset of its position, as one character.
QString CodificarControl(const QString &codigo);
// The control code that line 2 carries; a null QString when it is not five characters that
// decode to pairs 33 to 80.
QString DecodificarControl(const QString &linea);

// "1" + code + ".dep", and the full path inside a folder (built with QDir: a folder that
// already ends in a separator, such as a root, gets no second one).
QString NombreArchivoDeclaracion(const QString &codigo);
QString RutaArchivoDeclaracion(const QString &carpeta, const QString &codigo);

// ---- record layouts ------------------------------------------------------------------------

enum class FormaCampo {
    Texto,     // the field's text as the table returns it, empty when null
    Entero,    // plain decimal digits, empty when null
    Fecha,     // DD/MM/YYYY, empty when null
    Importe,   // FormatearImporte of the value, 0 when null
};

struct CampoArchivo {
    const char *titulo;                // how a message names it ("Razón Social")
    eng::Table *TDModulo::*tabla;      // where the value comes from
    const char *campo;
    FormaCampo forma;
};

struct RegistroArchivo {
    const char *codigo;                // "0136", "120", ...
    const char *titulo;                // how a message names it ("Parte")
    std::vector<CampoArchivo> campos;  // after the record code
};

// The eight record layouts, in the order of the file: declaration, notary, deed, act, party,
// real estate, auctioneer, seller.
const std::vector<RegistroArchivo> &RegistrosArchivo();
// The layout of a record code; nullptr for an unknown code.
const RegistroArchivo *RegistroDeCodigo(const QString &codigo);

// ---- writer --------------------------------------------------------------------------------

// What the disk window offers the writer to show its progress. Any of them may be empty.
struct ProgresoArchivo {
    std::function<void(const QString &)> estado;   // set and repaint the status text
    std::function<void()> avanzar;                 // advance the bar one step
    std::function<void()> ocultarBarra;            // hide the bar and set it to 0
};

struct ResultadoArchivo {
    enum class Falla {
        Ninguna,
        Disco,   // the file could not be created, written or completed
        Datos,   // a text of the tables cannot be written in Windows-1252
    };
    int codigo = 0;          // 0 written and complete; 3 not written
    Falla falla = Falla::Ninguna;
    QString motivo;          // why not, in Spanish ("\r" line breaks), for the user
    QString ruta;            // the file's full path (written or intended)
    bool ok() const { return codigo == 0; }
};

// The status text shown while the deeds are written (with its trailing blank).
inline const QString kEstadoCargandoEscrituras = QStringLiteral("Cargando Escrituras Realizadas ");

// Writes the declaration file of the current declaration into `carpeta`, overwriting a file of
// the same name. The file appears under its name only when complete: a failure leaves no file
// (and no partial file) behind. Progress: one step after line 2, after every record and after
// each deed's act, auctioneer and seller groups; the bar is hidden before the last line.
ResultadoArchivo GenerarArchivoDeclaracion(const QString &codigo, const QString &carpeta,
                                           const ProgresoArchivo &progreso = {});

} // namespace ddjj
