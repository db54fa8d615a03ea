#pragma once
// The declaration file checked before it is handed in. The file is read back with the
// program's reader (data/LectorDeclaracion) and its contents are checked as a whole:
//  - what the file itself shows, on any machine: the reader's checks (version line, line 2,
//    record order, field counts and shapes, Windows-1252, CR LF, "Eof", the name), each total
//    of the declaration record equal to the sum of the records it sums, and the control code of
//    line 2 equal to the code its figures give (the CUIT, year and month, the deeds' total and
//    the sum of what the deeds withheld);
//  - besides, right after writing, what the tables hold: the code asked for, the declaration
//    and notary records as the tables give them, the stored withheld total, and as many records
//    of each kind as the writer wrote.
// GenerarArchivoVerificado writes and checks; a file that fails the check is removed, and the
// reasons are appended to a log in the data folder that the user can send to support.
#include "data/ArchivoDeclaracion.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace ddjj {

// What the tables say the file must hold.
struct DeclaracionEsperada {
    QString codigo;              // the control code the file was written with
    QStringList declaracion;     // the fields of the declaration record (0136), as written
    QStringList escribano;       // the fields of the notary record (120), as written
    QString totalRetenido;       // the stored withheld total, as FormatearImporte writes it
    QList<int> registros;        // records of each layout the writer wrote (RegistrosArchivo order)
};

// From the data module's current declaration and notary, the code and what the writer wrote.
DeclaracionEsperada EsperadaDeLasTablas(const QString &codigo, const ResultadoArchivo &escrito);

struct Verificacion {
    QString ruta;
    QString codigo;          // the control code line 2 carries (empty when it does not decode)
    int registros = 0;       // data records read
    QStringList problemas;   // one readable Spanish sentence each
    bool sana() const { return problemas.isEmpty(); }
    // The report for a person: the file, then "correcto" or its problems (at most
    // kProblemasMostrados of them, then how many more), one line each.
    QString Informe() const;
};
inline constexpr int kProblemasMostrados = 25;

// Checks a file with what it shows itself.
Verificacion VerificarArchivoDeclaracion(const QString &ruta);
// Checks a file against what the tables hold, too.
Verificacion VerificarArchivoDeclaracion(const QString &ruta, const DeclaracionEsperada &esperada);

// The log of failed checks in a data folder.
inline constexpr char kRegistroVerificacion[] = "verificacion-declaraciones.log";
QString RutaRegistroVerificacion(const QString &carpetaDatos);

// Writes the declaration file (GenerarArchivoDeclaracion) and checks it against the tables. A
// file that fails the check is a failed write (Falla::Verificacion): it is removed, and the
// problems are appended to the log in `carpetaDatos` (with the date, the file and the
// declaration).
ResultadoArchivo GenerarArchivoVerificado(const QString &codigo, const QString &carpeta, const QString &carpetaDatos,
                                          const ProgresoArchivo &progreso = {});

// The command line "--verificar FILE": writes the report to `salida`; 0 when the file is
// sound, 1 when it is not, 2 when the arguments are wrong.
int ComandoVerificar(const QStringList &argumentos, QTextStream &salida);

} // namespace ddjj
