#pragma once
// Sweeps of injected file faults over one operation of the program (tests/support/FallasVfs):
// the operation runs with the Nth call of a kind (read, write, sync, truncate, lock, delete)
// failing with an error code, for N = 1, 2, 3 … until the operation completes without the
// fault being met. After every run:
//   - a failure reached the user as a clear Spanish text (no SQLite text in English);
//   - every table file passes SQLite's integrity_check, read by a connection of its own;
//   - all rows of every table (and its key counters) are exactly as before the operation or
//     exactly as after it, and a success was reported only when they are as after it.
//
// The operation is described by three steps the test gives:
//   reiniciar  a fresh data folder in the state before the operation, the program on it;
//   ejecutar   the operation as the program runs it; returns the text the user is shown
//              (empty when it succeeded);
//   reanudar   what the program does before it shows the tables again (optional): a
//              restore's completion when the tables are opened, for instance.
// A run whose rows are still as before goes on with the same program (the operation is
// tried again, as the user would after the error box); otherwise the folder is made anew.
#include "tests/support/FallasVfs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace barrido {

// Every row of every table of each table file in the folder (ordinary files at its top whose
// name ends in ".DB"), table by table in rowid order, key counters included, read by a
// connection of its own through the system's file layer: a hot journal is rolled back as the
// next program to open it would. The engine's own records (`_motor*`: definitions, the
// password's salt, new in a rebuilt file) are left out; the program's opening checks them.
QStringList Volcado(const QString &carpeta);
// A name a test's property may have (letters, digits and "_"), from any text.
std::string Propiedad(const QString &texto);
// The first row where two dumps differ, for a failure's message.
QString Diferencia(const QStringList &a, const QStringList &b);
// The table files whose integrity_check does not say "ok", with what it says.
QStringList Daniadas(const QString &carpeta);
// Files other than the table files at the top of the folder (journals left behind, …).
QStringList Sobrantes(const QString &carpeta);
// Whether a text meant for the user carries SQLite's own English text.
bool TextoDeSqlite(const QString &texto);

// A kind of call and the code it fails with.
struct Falla {
    fallas::Operacion operacion;
    int codigo;
    const char *nombre;   // "leer/IOERR_READ"
};
// Every kind of call with the codes a disk gives for it: its own I/O error, a full disk, a
// busy lock.
const std::vector<Falla> &Fallas();

struct Operacion {
    QString nombre;
    QString carpeta;   // the data folder
    std::function<void()> reiniciar;
    std::function<void()> preparar;   // before every run, the fault not yet armed (optional)
    std::function<QString()> ejecutar;
    std::function<void()> reanudar;
    // Files whose calls are counted (FallasVfs's `contiene`); empty: every file.
    QString contiene;
};

struct Resultado {
    int puntos = 0;      // injection points met (runs in which the fault was met)
    int deshechas = 0;   // runs that left the rows as before
    int hechas = 0;      // runs that failed late, or whose fault SQLite absorbed, and did it all
};

// Sweeps one kind of fault over the operation, every `paso`-th call (1: every call; a stride
// starts at a different call for each kind, so that a short run still meets every region).
// Records the figures as the test's properties and prints them.
Resultado Barrer(const Operacion &op, const Falla &falla, int paso = 1);

// Runs a handler as a window runs it (inside the handler guard, ui/Guard) and returns the texts
// of the boxes it showed, one after another; empty when it showed none.
QString Mostrado(const std::function<void()> &manejador);

// Barrer for every kind of fault of Fallas(), at the default stride, until one fails; prints
// the operation's total and returns it.
int BarrerTodas(const Operacion &op);

// The stride: DDJJ_BARRIDO_PASO, 10 when unset (`make test`); `make stress` sets 1.
int PasoPorDefecto();

} // namespace barrido
