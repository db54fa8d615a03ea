#pragma once
// A test-only SQLite file layer ("VFS") that wraps the default one and, at the Nth call of a
// chosen operation on a chosen kind of file, kills the process as a crash would, or makes the
// call fail with an SQLite error code (a full disk, an I/O error, a busy lock). Installed as
// the default file layer, so every connection opened afterwards goes through it, the engine's
// included; with no rule armed it only passes the calls on.
//
//   fallas::Instalar();
//   fallas::Armar({fallas::Operacion::Sincronizar, fallas::Archivo::Tabla, 2});   // kill
//   fallas::Armar({fallas::Operacion::Escribir, fallas::Archivo::Diario, 1,
//                  fallas::Accion::Fallar, SQLITE_FULL, true});                   // disk full
//   fallas::Armar({fallas::Operacion::Leer, fallas::Archivo::Tabla, 40,
//                  fallas::Accion::Fallar, SQLITE_IOERR_READ});                   // a bad sector
//
// A child process receives its rule as text (Texto / LeerRegla) in an environment variable.
#include <QString>
#include <QStringList>

namespace fallas {

// xWrite, xSync, xDelete, xTruncate, xLock, xRead. Cualquiera matches every call that changes a
// file or takes a lock, not the reads (there are many of them, and a crash between two reads
// is a crash between the writes around them): reads are counted only by a rule for Leer.
enum class Operacion { Escribir, Sincronizar, Borrar, Truncar, Bloquear, Leer, Cualquiera };
// Table files (main databases outside "Sesiones"), their rollback journals, super-journals,
// session files (main databases inside "Sesiones"), anything else (temporary files).
enum class Archivo { Tabla, Diario, SuperDiario, Sesion, Otro, Cualquiera };
enum class Accion { Matar, Fallar };

struct Regla {
    Regla() = default;
    Regla(Operacion op, Archivo archivo, int enesima, Accion accion = Accion::Matar, int codigo = 0,
          bool persistente = false)
        : operacion(op), archivo(archivo), enesima(enesima), accion(accion), codigo(codigo), persistente(persistente)
    {
    }
    Operacion operacion = Operacion::Cualquiera;
    Archivo archivo = Archivo::Cualquiera;
    int enesima = 1;            // acts on the Nth matching call counted from Armar()
    Accion accion = Accion::Matar;
    int codigo = 0;             // Fallar: the code returned (SQLITE_FULL, SQLITE_IOERR_WRITE, SQLITE_BUSY...)
    bool persistente = false;   // Fallar: every later matching call fails too, until Desarmar()
    QString contiene;           // only files whose path contains this text (empty: any)
};

void Instalar();                      // idempotent; the wrapped layer becomes the default
const char *Subyacente();             // the name of the wrapped layer (a connection that must
                                      // not meet the rule opens its files through it)
void Armar(const Regla &regla);       // counting starts now
void Desarmar();
bool Disparada();                     // the rule has acted
int Contadas();                       // matching calls since Armar()

// Table files whose path contains the text open read-only, as if their permissions forbade
// writing (which root ignores). Empty: none.
void SoloLectura(const QString &contiene);

// Every call passing through, one line each ("sincronizar tabla /…/TPadre.DB"), while on.
void Registrar(bool on);
QStringList Registro();

// Text form of a rule: "sincronizar:tabla:2:matar", "escribir:diario:1:fallar:13:persistente",
// "leer:tabla:40:fallar:266".
QString Texto(const Regla &regla);
Regla LeerRegla(const QString &texto);

} // namespace fallas
