/*
 * Makes backup sets and restores them through a staging folder. Restaurar runs PrepararCarpeta,
 * which first finishes any committed replacement, then CopiarAPreparacion, ComprobarPreparacion
 * and Reemplazar; until Reemplazar renames the staging folder, a failure only discards it. The
 * staging name plus "-Lista" marks a committed replacement, which Mover carries out and
 * ConcluirPendiente and HayPendiente look for.
 */
#include "data/Respaldo.h"
#include "data/Esquema.h"
#include "data/engine/Archivos.h"
#include "data/engine/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace respaldo {

namespace {

// Work subfolder inside a backup set; CopiarJuego empties it before each run and removes it after.
const QString kCopiaEnCurso = QStringLiteral("copia-en-curso");
// Suffix of a committed staging folder: while such a folder exists, its files still have to be
// moved into the data folder.
const QString kLista = QStringLiteral("-Lista");

QString mostrar(const QString &path) { return QDir::toNativeSeparators(path); }

Resultado Falla(const QString &motivo) { return {false, motivo}; }

// Where a restore into this data folder stages its files: beside it, and inside it when beside
// is another file system or cannot be written.
QStringList LugaresPreparacion(const QString &carpetaDatos)
{
    // cleanPath drops a trailing separator so that fileName() is the folder's own name:
    // "/x/Datos/" gives "/x/Datos-Restauracion" first, then "/x/Datos/Restauracion".
    const QFileInfo datos(QDir::cleanPath(carpetaDatos));
    return {QDir(datos.absolutePath()).filePath(datos.fileName() + QStringLiteral("-Restauracion")),
            QDir(datos.absoluteFilePath()).filePath(QStringLiteral("Restauracion"))};
}

bool MismoSistemaDeArchivos(const QString &a, const QString &b)
{
    const QStorageInfo sa(a), sb(b);
    // Same root and device keeps Reemplazar's renames on one file system; a path with no valid
    // volume counts as different.
    return sa.isValid() && sb.isValid() && sa.rootPath() == sb.rootPath() && sa.device() == sb.device();
}

// Moves every staged table file in place of the data folder's (a file already moved is no
// longer there). The journal a crash may have left beside a table belongs to the former file:
// it goes first, so that it is never played into the new one.
Resultado Mover(const QString &lista, const QString &carpetaDatos)
{
    QString error;
    for (const Grupo &g : GruposJuego())
        for (const QString &archivo : ArchivosDelGrupo(lista, g.tabla)) {
            const QString destino = eng::Session::resolveFile(carpetaDatos, archivo);
            for (const QString &c : eng::sqliteCompanions(destino))
                if (!eng::deleteThroughSqlite(c, &error))
                    return Falla(error);
            // A failure returns at the file it reached; the remaining files and the "-Lista"
            // folder stay for ConcluirPendiente to finish.
            if (!eng::renameReplacing(QDir(lista).filePath(archivo), destino, &error))
                return Falla(error);
        }
    // Syncing the data folder before removing the "-Lista" marker keeps a crash from losing the
    // renames once the marker is gone; the parent is then synced so the removal lasts.
    eng::syncFolder(carpetaDatos);
    QDir(lista).removeRecursively();
    eng::syncFolder(QFileInfo(lista).absolutePath());
    return {};
}

} // namespace

// ---- backup -------------------------------------------------------------------------------

QString NombreJuego(const QDate &fecha) { return QStringLiteral("ESCRDB-") + fecha.toString(QStringLiteral("dd-MM-yyyy")); }

QStringList ArchivosComunes(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

qint64 TamanioTotal(const QString &carpeta, const QStringList &archivos)
{
    qint64 total = 0;
    for (const QString &a : archivos)
        total += QFileInfo(QDir(carpeta).filePath(a)).size();
    return total;
}

bool HayLugar(const QString &carpeta, qint64 bytes)
{
    QStorageInfo volumen(carpeta);
    volumen.refresh();
    return volumen.isValid() && volumen.bytesAvailable() >= bytes;
}

Resultado CopiarJuego(const QString &carpetaDatos, const QStringList &archivos, const QString &carpetaJuego,
                      const Avance &avance)
{
    const QString trabajo = QDir(carpetaJuego).filePath(kCopiaEnCurso);
    // Leftovers of an interrupted run are removed first, so the work folder holds only this run's
    // copies.
    QDir(trabajo).removeRecursively();
    if (!QDir().mkpath(trabajo))
        return Falla(QStringLiteral("No se pudo crear la carpeta %1.").arg(mostrar(trabajo)));
    QString error;
    for (const QString &a : archivos) {
        if (!eng::copyFileVerified(QDir(carpetaDatos).filePath(a), QDir(trabajo).filePath(a), &error)) {
            // A failed copy removes the work folder; the set's files that already carry their
            // names are not touched.
            QDir(trabajo).removeRecursively();
            return Falla(error);
        }
        if (avance)
            avance();
    }
    for (const QString &a : archivos)
        if (!eng::renameReplacing(QDir(trabajo).filePath(a), eng::Session::resolveFile(carpetaJuego, a), &error)) {
            QDir(trabajo).removeRecursively();
            return Falla(error);
        }
    QDir(trabajo).removeRecursively();
    eng::syncFolder(carpetaJuego);
    return {};
}

// ---- restore ------------------------------------------------------------------------------

const QList<Grupo> &GruposJuego()
{
    // Built once, on the first call; each group expects one file.
    static const QList<Grupo> grupos = [] {
        QList<Grupo> g;
        for (const char *t : {"TActos", "TAnticipos", "TCaracterPartes", "TEscribano", "TEscrituras", "TInmuebles",
                              "TMartilleros", "TMartillerosVendedores", "TMeses", "TPartes_Acto", "TPersonas",
                              "TTipos_Actos", "TVendedores"})
            g.append({QString::fromLatin1(t), 1});
        return g;
    }();
    return grupos;
}

QStringList ArchivosDelGrupo(const QString &carpeta, const QString &tabla)
{
    // Name filters are matched without regard to case.
    return QDir(carpeta).entryList({tabla + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool EsArchivoDeTabla(const QString &archivo, const QString &tabla)
{
    return archivo.compare(tabla + QStringLiteral(".DB"), Qt::CaseInsensitive) == 0;
}

QString GrupoIncompleto(const QString &carpeta)
{
    for (const Grupo &g : GruposJuego()) {
        const QStringList grupo = ArchivosDelGrupo(carpeta, g.tabla);
        // "TActos.DB" with "TActos.DB-wal" is two files and fails on the count.
        if (grupo.size() != g.archivos
            || std::none_of(grupo.cbegin(), grupo.cend(), [&](const QString &a) { return EsArchivoDeTabla(a, g.tabla); }))
            return g.tabla;
    }
    return {};
}

int ArchivosDeTablas(const QString &carpeta)
{
    // Counts the same lists CopiarAPreparacion copies, so the total equals the Avance calls of a
    // restore's copy step.
    int n = 0;
    for (const Grupo &g : GruposJuego())
        n += int(ArchivosDelGrupo(carpeta, g.tabla).size());
    return n;
}

Origen ClasificarOrigen(const QString &carpeta, const QString &carpetaDatos)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString origen = QFileInfo(carpeta).canonicalFilePath();
    const QString datos = QFileInfo(carpetaDatos).canonicalFilePath();
    // canonicalFilePath is empty for a missing path, so such a folder passes as Valido.
    if (origen.isEmpty() || datos.isEmpty())
        return Origen::Valido;
    if (origen.compare(datos, cs) == 0)
        return Origen::CarpetaDatos;
    // The restore's own staging folders are work folders of the data folder too.
    for (const QString &lugar : LugaresPreparacion(datos))
        for (const QString &trabajo : {lugar, lugar + kLista})
            if (origen.compare(trabajo, cs) == 0 || origen.startsWith(trabajo + QLatin1Char('/'), cs))
                return Origen::DentroDeDatos;
    static const QRegularExpression juego(QStringLiteral("^ESCRDB-\\d\\d-\\d\\d-\\d\\d\\d\\d$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Below the data folder only a folder whose own name is a set's passes:
    // "Datos/ESCRDB-08-12-2026" is Valido, "Datos/Otra" is DentroDeDatos.
    if (origen.startsWith(datos + QLatin1Char('/'), cs) && !juego.match(QFileInfo(origen).fileName()).hasMatch())
        return Origen::DentroDeDatos;
    return Origen::Valido;
}

QString PrepararCarpeta(const QString &carpetaDatos, QString *error)
{
    // Finishing a committed replacement first keeps a new staging folder from being made while a
    // "-Lista" folder still waits.
    const Resultado pendiente = ConcluirPendiente(carpetaDatos);
    if (!pendiente.ok) {
        if (error)
            *error = pendiente.motivo;
        return {};
    }
    for (const QString &lugar : LugaresPreparacion(carpetaDatos)) {
        // A candidate is kept only on the data folder's file system, so Reemplazar's renames never
        // cross file systems; otherwise it is removed and the next tried.
        QDir(lugar).removeRecursively();
        if (QDir().mkpath(lugar) && MismoSistemaDeArchivos(lugar, carpetaDatos))
            return lugar;
        QDir(lugar).removeRecursively();
    }
    if (error)
        *error = QStringLiteral("No se pudo crear una carpeta de trabajo junto a la carpeta de datos %1.")
                     .arg(mostrar(carpetaDatos));
    return {};
}

Resultado CopiarAPreparacion(const QString &carpetaJuego, const QString &preparacion, const Avance &avance)
{
    QString error;
    for (const Grupo &g : GruposJuego())
        for (const QString &archivo : ArchivosDelGrupo(carpetaJuego, g.tabla)) {
            if (!eng::copyFileVerified(QDir(carpetaJuego).filePath(archivo), QDir(preparacion).filePath(archivo), &error))
                return Falla(error);
            if (avance)
                avance();
        }
    return {};
}

Resultado ComprobarPreparacion(const QString &preparacion)
{
    // Passing this check gives every group at least one file, which the first() below relies on.
    const QString incompleto = GrupoIncompleto(preparacion);
    if (!incompleto.isEmpty())
        return Falla(QStringLiteral("La copia no tiene un único archivo de la tabla %1.").arg(incompleto));
    Resultado r;
    {
        eng::Session prueba(QStringLiteral("Comprobacion"), preparacion);
        prueba.addPassword(ddjj::kClaveTablas);
        for (const Grupo &g : GruposJuego()) {
            const QString archivo = ArchivosDelGrupo(preparacion, g.tabla).first();
            try {
                const eng::TableDef def = prueba.tableDef(preparacion, archivo);
                // The name of the table inside the file must be the group's, case aside, so a file
                // holding another table under this name is refused.
                if (def.name.compare(g.tabla, Qt::CaseInsensitive) != 0)
                    r = Falla(QStringLiteral("El archivo %1 de la copia no contiene la tabla %2.").arg(archivo, g.tabla));
            } catch (const eng::EngineError &e) {
                r = Falla(QStringLiteral("La tabla %1 de la copia no se puede abrir: %2").arg(archivo, e.message()));
            }
            if (!r.ok)
                break;
        }
    }
    // The check's own session file goes with it.
    QDir(QDir(preparacion).filePath(eng::kSessionFolder)).removeRecursively();
    return r;
}

Resultado Reemplazar(const QString &preparacion, const QString &carpetaDatos)
{
    // The data folder must take the files before the point of no return.
    {
        // A file made and dropped at once; failing here returns before the rename below, so
        // nothing is committed.
        QTemporaryFile prueba(QDir(carpetaDatos).filePath(QStringLiteral("prueba-XXXXXX")));
        if (!prueba.open())
            return Falla(QStringLiteral("No se puede escribir en la carpeta de datos %1.").arg(mostrar(carpetaDatos)));
    }
    const QString lista = preparacion + kLista;
    QDir(lista).removeRecursively();
    // Syncing makes the staged files durable before the rename commits them.
    eng::syncFolder(preparacion);
    // The commit point: once renamed, the replacement is finished by Mover now or by
    // ConcluirPendiente later.
    if (!QDir().rename(preparacion, lista))
        return Falla(QStringLiteral("No se pudo preparar el reemplazo en %1.").arg(mostrar(preparacion)));
    eng::syncFolder(QFileInfo(lista).absolutePath());
    const Resultado r = Mover(lista, carpetaDatos);
    // After the commit nothing is undone: the files not yet moved wait in "-Lista", and the reason
    // says the replacement will finish when the tables are opened.
    if (!r.ok)
        return Falla(r.motivo + QStringLiteral("\rEl reemplazo se completará al abrir las tablas."));
    return r;
}

Resultado ConcluirPendiente(const QString &carpetaDatos)
{
    for (const QString &lugar : LugaresPreparacion(carpetaDatos)) {
        // A "-Lista" folder is a committed replacement and is carried out; the plain staging name
        // holds an uncommitted one and is dropped.
        if (QFileInfo(lugar + kLista).isDir()) {
            const Resultado r = Mover(lugar + kLista, carpetaDatos);
            if (!r.ok)
                return Falla(QStringLiteral("No se pudo completar la recuperación de la copia de respaldo "
                                            "interrumpida: %1")
                                 .arg(r.motivo));
        }
        if (QFileInfo(lugar).isDir())
            QDir(lugar).removeRecursively();
    }
    return {};
}

bool HayPendiente(const QString &carpetaDatos)
{
    for (const QString &lugar : LugaresPreparacion(carpetaDatos))
        if (QFileInfo(lugar + kLista).isDir())
            return true;
    return false;
}

void Descartar(const QString &preparacion)
{
    // An empty path would make QDir the current directory, which must not be removed.
    if (!preparacion.isEmpty())
        QDir(preparacion).removeRecursively();
}

Resultado Restaurar(const QString &carpetaJuego, const QString &carpetaDatos, const Avance &avance)
{
    QString error;
    const QString preparacion = PrepararCarpeta(carpetaDatos, &error);
    if (preparacion.isEmpty())
        return Falla(error);
    Resultado r = CopiarAPreparacion(carpetaJuego, preparacion, avance);
    if (r.ok)
        r = ComprobarPreparacion(preparacion);
    // A copy or check failure only discards the staging folder; the data folder has not been
    // touched.
    if (!r.ok) {
        Descartar(preparacion);
        return r;
    }
    return Reemplazar(preparacion, carpetaDatos);
}

} // namespace respaldo
