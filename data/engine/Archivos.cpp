/*
 * Copies a file and proves the copy, replaces files by rename, forces files and folder entries to
 * disk, deletes SQLite leftovers through SQLite's own file layer, and turns SQLite result codes
 * into Spanish text. Each function stands alone and shares only the block size and the path
 * formatting. The boolean functions report a readable reason through an optional error string. The
 * verified copy streams the source through a QSaveFile, commits it, and then reopens both files to
 * compare them.
 */
#include "data/engine/Archivos.h"
#include "data/engine/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#else
#include <io.h>
#endif

namespace eng {

namespace {

// Chunk size of one MiB, used both for copying and for comparing.
constexpr qint64 kBlock = 1 << 20;

// Paths in messages use the platform's separators, so on Windows they show backslashes.
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Whether two files hold the same bytes, read again from the disk's cache; false when either
// cannot be read to its end.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // The size check lets files of different lengths fail before any byte is read.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    QByteArray ba(kBlock, Qt::Uninitialized), bb(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 na = fa.read(ba.data(), kBlock), nb = fb.read(bb.data(), kBlock);
        // A read error, or chunks of unequal length, counts as a difference.
        if (na < 0 || na != nb)
            return false;
        // Both files reached their end together with every chunk equal.
        if (na == 0)
            return true;
        if (std::memcmp(ba.constData(), bb.constData(), size_t(na)) != 0)
            return false;
    }
}

} // namespace

bool copyFileVerified(const QString &from, const QString &to, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("No se puede leer el archivo %1: %2").arg(shown(from), source.errorString()));
    // The size is taken before copying so that a source which grows or shrinks during the copy can
    // be detected afterwards.
    const qint64 expected = source.size();
    // Writes go to a temporary file beside the target. Every early return skips commit(), so the
    // temporary is discarded and the existing target stays untouched.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("No se puede escribir el archivo %1: %2").arg(shown(to), target.errorString()));
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 n = source.read(buffer.data(), kBlock);
        if (n < 0)
            return fail(QStringLiteral("No se puede leer el archivo %1: %2").arg(shown(from), source.errorString()));
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n)
            return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown(to), target.errorString()));
        copied += n;
    }
    // Example: the source was 10 MiB when opened but another writer truncated it to 6 MiB, so 6
    // MiB were copied and the copy is refused.
    if (copied != expected)
        return fail(QStringLiteral("El archivo %1 cambió mientras se copiaba.").arg(shown(from)));
    // Flushed, synced and renamed over the final name: a failure leaves the former file.
    if (!target.commit())
        return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown(to), target.errorString()));
    // Read back and compared byte for byte with its original.
    if (QFileInfo(to).size() != copied || !sameContent(from, to))
        return fail(QStringLiteral("La copia %1 no es igual a su original %2.").arg(shown(to), shown(from)));
    return true;
}

bool renameReplacing(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    // std::filesystem::rename replaces an existing target file. Paths go through QFile::encodeName
    // so they match the local 8-bit file names.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    // The error text is written only when a destination was given. The return value alone reports
    // success.
    if (ec && error)
        *error = QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                     .arg(shown(to), QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

bool syncFile(const QString &path)
{
    QFile f(path);
    // Write access is needed only to obtain a handle that can be flushed. A read-only file
    // therefore reports failure without being synced.
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifndef Q_OS_WIN
    return ::fsync(f.handle()) == 0;
#else
    return _commit(f.handle()) == 0;
#endif
}

void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    // On POSIX, opening the folder itself and calling fsync makes its entries durable. Failures to
    // open or sync are ignored.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    // On Windows no folder sync is done.
    Q_UNUSED(folder);
#endif
}

bool deleteThroughSqlite(const QString &path, QString *error)
{
    // This is the default VFS, the same one SQLite uses to remove its journals. The last argument
    // of xDelete asks it to sync the folder.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    const int rc = vfs->xDelete(vfs, QFile::encodeName(path).constData(), 1);
    // A missing file counts as deleted, whether SQLite reports it or the path is simply gone
    // afterwards.
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT || !QFileInfo::exists(path))
        return true;
    if (error)
        *error = QStringLiteral("No se pudo borrar el archivo %1, que quedó de una operación interrumpida.")
                     .arg(shown(path));
    return false;
}

QStringList sqliteCompanions(const QString &databasePath)
{
    // These are the rollback journal, the write-ahead log and the shared-memory index, in that
    // order.
    return {databasePath + QLatin1String("-journal"), databasePath + QLatin1String("-wal"),
            databasePath + QLatin1String("-shm")};
}

QString sqliteReason(int ext)
{
    // The low byte of an extended result code is its primary code, so an extended code such as
    // SQLITE_IOERR_DELETE_NOENT falls into the SQLITE_IOERR case.
    switch (ext & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_IOERR:
        return QStringLiteral("error de lectura o escritura del disco");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("el archivo está en uso por otro programa");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo está dañado");
    case SQLITE_READONLY:
        return QStringLiteral("el archivo es de solo lectura");
    case SQLITE_CANTOPEN:
        return QStringLiteral("el archivo no se puede abrir");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para usar el archivo");
    case SQLITE_NOMEM:
        return QStringLiteral("falta memoria");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("un dato no cumple una restricción de la tabla");
    default:
        // Unlisted codes show the full extended number as received.
        return QStringLiteral("error número %1 del motor de tablas").arg(ext);
    }
}

} // namespace eng
