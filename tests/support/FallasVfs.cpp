/*
 * Wraps SQLite's default file layer in one registered as the new default, so connections opened
 * afterwards pass their file calls through actuar. A rule set by Armar picks a kind of call, a
 * kind of file and optionally a path fragment; matching calls are counted, and the Nth (or, for a
 * persistent rule, every call from the Nth on) fails with an error code or kills the process with
 * SIGKILL. The same layer can open chosen table files read-only and log every call. All that state
 * lives in g, guarded by g_cerrojo because the engine calls in from other threads.
 */
#include "tests/support/FallasVfs.h"

#include <QFile>

#include <csignal>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace fallas {

namespace {

// The layer that was the default at install; non-null also marks the wrapper as installed.
sqlite3_vfs *g_real = nullptr;
// Static storage because SQLite keeps this pointer after registration.
sqlite3_vfs g_vfs;
std::mutex g_cerrojo;   // the engine checks files on other threads

struct Estado {
    bool armada = false;
    Regla regla;
    // Matching calls seen since the last Armar; Desarmar keeps it for Contadas.
    int contadas = 0;
    bool disparada = false;
    // Path fragment of the table files to open read-only; an empty text turns this off.
    QString soloLectura;
    bool registrar = false;
    QStringList registro;
} g;

// Our file: the wrapped layer's file follows it in the same block.
struct ArchivoEnvuelto {
    // Must come first: SQLite treats the block as a sqlite3_file and reads pMethods from its
    // start.
    sqlite3_file base;
    Archivo tipo;
    // Allocated on the heap because SQLite hands over raw memory and runs no constructor; created
    // in vOpen, freed in fClose.
    QByteArray *ruta;
    // szOsFile reserves room for the wrapped layer's file right after this struct, so one
    // allocation holds both.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

ArchivoEnvuelto *envuelto(sqlite3_file *f) { return reinterpret_cast<ArchivoEnvuelto *>(f); }

// Indexed by the enum values and searched by buscar, so the order must follow the enums' order and
// end with cualquiera.
const char *const kOperaciones[] = {"escribir", "sincronizar", "borrar", "truncar", "bloquear", "leer", "cualquiera"};
const char *const kArchivos[] = {"tabla", "diario", "superdiario", "sesion", "otro", "cualquiera"};

// Used where only a name is known (deletes): "/d/Base/T.DB-journal" is a journal, a name holding
// "-mj" a super-journal, one under /Sesiones/ a session file, an empty name other, anything else a
// table.
Archivo tipoPorNombre(const char *ruta)
{
    const QByteArray r(ruta ? ruta : "");
    if (r.contains("-mj"))
        return Archivo::SuperDiario;
    if (r.endsWith("-journal"))
        return Archivo::Diario;
    if (r.contains("/Sesiones/"))
        return Archivo::Sesion;
    return r.isEmpty() ? Archivo::Otro : Archivo::Tabla;
}

// At open the flags decide; only main database files are split by path into session and table
// files, and temporary files and the like count as other.
Archivo tipoPorBanderas(int flags, const char *ruta)
{
    if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        return Archivo::SuperDiario;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        return Archivo::Diario;
    if (flags & SQLITE_OPEN_MAIN_DB)
        return QByteArray(ruta ? ruta : "").contains("/Sesiones/") ? Archivo::Sesion : Archivo::Tabla;
    return Archivo::Otro;
}

// The rule's verdict on one call: SQLITE_OK to pass it on, an error code to fail it; a kill
// never returns.
int actuar(Operacion op, Archivo tipo, const QByteArray &ruta)
{
    // Logging comes before the armed check, so the log also covers calls made while no rule is
    // armed.
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    if (g.registrar)
        g.registro << QStringLiteral("%1 %2 %3").arg(QLatin1String(kOperaciones[int(op)]),
                                                     QLatin1String(kArchivos[int(tipo)]), QFile::decodeName(ruta));
    if (!g.armada)
        return SQLITE_OK;
    const Regla &r = g.regla;
    // Cualquiera matches every kind of call except reads.
    const bool coincide = r.operacion == op || (r.operacion == Operacion::Cualquiera && op != Operacion::Leer);
    if (!coincide
        || (r.archivo != Archivo::Cualquiera && r.archivo != tipo)
        || (!r.contiene.isEmpty() && !QFile::decodeName(ruta).contains(r.contiene)))
        return SQLITE_OK;
    ++g.contadas;
    // With enesima 3: calls 1 and 2 pass, call 3 fails, and later ones pass unless the rule is
    // persistent.
    if (g.contadas < r.enesima || (g.contadas > r.enesima && !r.persistente))
        return SQLITE_OK;
    g.disparada = true;
    if (r.accion == Accion::Matar)
        ::kill(::getpid(), SIGKILL);
    // A rule whose code is 0 fails with SQLITE_IOERR.
    return r.codigo ? r.codigo : SQLITE_IOERR;
}

// ---- file methods -------------------------------------------------------------------

int fClose(sqlite3_file *f)
{
    ArchivoEnvuelto *e = envuelto(f);
    // The wrapped file's pMethods is null only when its open failed.
    const int rc = e->real()->pMethods ? e->real()->pMethods->xClose(e->real()) : SQLITE_OK;
    delete e->ruta;
    e->ruta = nullptr;
    return rc;
}
int fRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    ArchivoEnvuelto *e = envuelto(f);
    // The rule is checked before the call is passed on, so a failed read, write, truncate, sync or
    // lock never reaches the layer below.
    if (const int rc = actuar(Operacion::Leer, e->tipo, *e->ruta))
        return rc;
    return e->real()->pMethods->xRead(e->real(), buf, n, off);
}
int fWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    ArchivoEnvuelto *e = envuelto(f);
    if (const int rc = actuar(Operacion::Escribir, e->tipo, *e->ruta))
        return rc;
    return e->real()->pMethods->xWrite(e->real(), buf, n, off);
}
int fTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    ArchivoEnvuelto *e = envuelto(f);
    if (const int rc = actuar(Operacion::Truncar, e->tipo, *e->ruta))
        return rc;
    return e->real()->pMethods->xTruncate(e->real(), size);
}
int fSync(sqlite3_file *f, int flags)
{
    ArchivoEnvuelto *e = envuelto(f);
    if (const int rc = actuar(Operacion::Sincronizar, e->tipo, *e->ruta))
        return rc;
    return e->real()->pMethods->xSync(e->real(), flags);
}
// Size queries, unlocks, lock checks and the rest below are passed straight through, never counted
// or failed.
int fFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return envuelto(f)->real()->pMethods->xFileSize(envuelto(f)->real(), size);
}
int fLock(sqlite3_file *f, int level)
{
    ArchivoEnvuelto *e = envuelto(f);
    if (const int rc = actuar(Operacion::Bloquear, e->tipo, *e->ruta))
        return rc;
    return e->real()->pMethods->xLock(e->real(), level);
}
int fUnlock(sqlite3_file *f, int level) { return envuelto(f)->real()->pMethods->xUnlock(envuelto(f)->real(), level); }
int fCheckReservedLock(sqlite3_file *f, int *out)
{
    return envuelto(f)->real()->pMethods->xCheckReservedLock(envuelto(f)->real(), out);
}
int fFileControl(sqlite3_file *f, int op, void *arg)
{
    return envuelto(f)->real()->pMethods->xFileControl(envuelto(f)->real(), op, arg);
}
int fSectorSize(sqlite3_file *f) { return envuelto(f)->real()->pMethods->xSectorSize(envuelto(f)->real()); }
int fDeviceCharacteristics(sqlite3_file *f)
{
    return envuelto(f)->real()->pMethods->xDeviceCharacteristics(envuelto(f)->real());
}
int fShmMap(sqlite3_file *f, int pg, int sz, int ext, void volatile **pp)
{
    return envuelto(f)->real()->pMethods->xShmMap(envuelto(f)->real(), pg, sz, ext, pp);
}
int fShmLock(sqlite3_file *f, int off, int n, int flags)
{
    return envuelto(f)->real()->pMethods->xShmLock(envuelto(f)->real(), off, n, flags);
}
void fShmBarrier(sqlite3_file *f) { envuelto(f)->real()->pMethods->xShmBarrier(envuelto(f)->real()); }
int fShmUnmap(sqlite3_file *f, int del) { return envuelto(f)->real()->pMethods->xShmUnmap(envuelto(f)->real(), del); }
int fFetch(sqlite3_file *f, sqlite3_int64 off, int n, void **pp)
{
    return envuelto(f)->real()->pMethods->xFetch(envuelto(f)->real(), off, n, pp);
}
int fUnfetch(sqlite3_file *f, sqlite3_int64 off, void *p)
{
    return envuelto(f)->real()->pMethods->xUnfetch(envuelto(f)->real(), off, p);
}

// Version 3 lets the engine use the shared-memory and memory-mapping calls, which are forwarded
// unchanged.
const sqlite3_io_methods kMetodos = {3,          fClose,       fRead,       fWrite,    fTruncate,
                                     fSync,      fFileSize,    fLock,       fUnlock,   fCheckReservedLock,
                                     fFileControl, fSectorSize, fDeviceCharacteristics, fShmMap, fShmLock,
                                     fShmBarrier, fShmUnmap,   fFetch,      fUnfetch};

// ---- file layer methods -------------------------------------------------------------

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    ArchivoEnvuelto *e = envuelto(f);
    // Left null until the real open succeeds: SQLite does not call xClose on a file whose pMethods
    // is null after a failed open.
    e->base.pMethods = nullptr;
    e->tipo = tipoPorBanderas(flags, name);
    e->ruta = new QByteArray(name ? name : "");
    int abrir = flags;
    QString soloLectura;
    {
        const std::lock_guard<std::mutex> cerrado(g_cerrojo);
        // Copied under the lock, which is released before the real open.
        soloLectura = g.soloLectura;
    }
    if (e->tipo == Archivo::Tabla && !soloLectura.isEmpty() && QFile::decodeName(*e->ruta).contains(soloLectura))
        abrir = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g_real->xOpen(g_real, name, e->real(), abrir, outFlags);
    if (e->real()->pMethods)
        e->base.pMethods = &kMetodos;
    else {
        delete e->ruta;
        e->ruta = nullptr;
    }
    return rc;
}
int vDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    // Deletes are typed by name, since there is no open file to carry the type.
    if (const int rc = actuar(Operacion::Borrar, tipoPorNombre(name), QByteArray(name ? name : "")))
        return rc;
    return g_real->xDelete(g_real, name, syncDir);
}
int vAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_real->xAccess(g_real, name, flags, out); }
int vFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
// Dynamic loading is forwarded only when the wrapped layer provides it.
void *vDlOpen(sqlite3_vfs *, const char *name) { return g_real->xDlOpen ? g_real->xDlOpen(g_real, name) : nullptr; }
void vDlError(sqlite3_vfs *, int n, char *out)
{
    if (g_real->xDlError)
        g_real->xDlError(g_real, n, out);
}
void (*vDlSym(sqlite3_vfs *, void *h, const char *sym))(void)
{
    return g_real->xDlSym ? g_real->xDlSym(g_real, h, sym) : nullptr;
}
void vDlClose(sqlite3_vfs *, void *h)
{
    if (g_real->xDlClose)
        g_real->xDlClose(g_real, h);
}
int vRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
int vSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs *, double *t) { return g_real->xCurrentTime(g_real, t); }
int vGetLastError(sqlite3_vfs *, int n, char *out) { return g_real->xGetLastError(g_real, n, out); }
int vCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return g_real->xCurrentTimeInt64(g_real, t); }
int vSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr p)
{
    return g_real->xSetSystemCall(g_real, name, p);
}
sqlite3_syscall_ptr vGetSystemCall(sqlite3_vfs *, const char *name) { return g_real->xGetSystemCall(g_real, name); }
const char *vNextSystemCall(sqlite3_vfs *, const char *name) { return g_real->xNextSystemCall(g_real, name); }

// The value named by the text; the last one (Cualquiera) for an unknown text.
template <class E, std::size_t N>
E buscar(const char *const (&nombres)[N], const QString &texto)
{
    for (std::size_t i = 0; i < N; ++i)
        if (texto == QLatin1String(nombres[i]))
            return E(i);
    // Unknown or missing text yields the last entry.
    return E(N - 1);
}

} // namespace

void Instalar()
{
    // A second call returns at once, so the wrapper never wraps itself.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 3;
    // Room for the wrapper's header plus the wrapped layer's file, which real() reaches.
    g_vfs.szOsFile = int(sizeof(ArchivoEnvuelto)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "fallas";
    g_vfs.xOpen = vOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPathname;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vGetLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    g_vfs.xSetSystemCall = vSetSystemCall;
    g_vfs.xGetSystemCall = vGetSystemCall;
    g_vfs.xNextSystemCall = vNextSystemCall;
    // The 1 makes this the default layer for connections opened afterwards without naming one.
    sqlite3_vfs_register(&g_vfs, 1);
}

const char *Subyacente()
{
    // The wrapped layer's name, which a connection can name at open to reach the files without
    // passing through this layer.
    Instalar();
    return g_real->zName;
}

void Armar(const Regla &regla)
{
    Instalar();
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    // Each arming replaces the whole rule and restarts the count and the fired flag.
    g.regla = regla;
    g.contadas = 0;
    g.disparada = false;
    g.armada = true;
}

void Desarmar()
{
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    // Count and fired flag are kept, so a child can still report how many calls its operation
    // made.
    g.armada = false;
}
bool Disparada()
{
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    return g.disparada;
}
int Contadas()
{
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    return g.contadas;
}

void SoloLectura(const QString &contiene)
{
    Instalar();
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    // Only files opened after this call are affected.
    g.soloLectura = contiene;
}

void Registrar(bool on)
{
    Instalar();
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    g.registrar = on;
    // Turning logging on starts a new log; turning it off keeps the old one readable.
    if (on)
        g.registro.clear();
}

QStringList Registro()
{
    const std::lock_guard<std::mutex> cerrado(g_cerrojo);
    return g.registro;
}

QString Texto(const Regla &r)
{
    // Format operation:file:nth:action, plus :code and :persistente for failures: a write on table
    // files failing at call 3 with code 10 reads "escribir:tabla:3:fallar:10". The path fragment
    // is not part of the text, so a rule read back from it counts calls on every path.
    QString t = QStringLiteral("%1:%2:%3:%4")
                    .arg(QLatin1String(kOperaciones[int(r.operacion)]), QLatin1String(kArchivos[int(r.archivo)]))
                    .arg(r.enesima)
                    .arg(r.accion == Accion::Matar ? QStringLiteral("matar") : QStringLiteral("fallar"));
    if (r.accion == Accion::Fallar)
        t += QStringLiteral(":%1").arg(r.codigo) + (r.persistente ? QStringLiteral(":persistente") : QString());
    return t;
}

Regla LeerRegla(const QString &texto)
{
    const QStringList p = texto.split(QLatin1Char(':'));
    Regla r;
    r.operacion = buscar<Operacion>(kOperaciones, p.value(0));
    r.archivo = buscar<Archivo>(kArchivos, p.value(1));
    // A missing or non-numeric nth becomes 1; any action other than "fallar" is a kill; a missing
    // code is 0, which actuar turns into SQLITE_IOERR.
    r.enesima = qMax(1, p.value(2).toInt());
    r.accion = p.value(3) == QLatin1String("fallar") ? Accion::Fallar : Accion::Matar;
    r.codigo = p.value(4).toInt();
    r.persistente = p.value(5) == QLatin1String("persistente");
    return r;
}

} // namespace fallas
