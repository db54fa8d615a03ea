#include "data/engine/Archivos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

constexpr qint64 kBlock = 1 << 20;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The SHA-1 of a file's bytes and their number; false when it cannot be read to its end.
bool digest(const QString &path, QByteArray *hash, qint64 *size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash h(QCryptographicHash::Sha1);
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = f.read(buffer.data(), kBlock);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        h.addData(QByteArrayView(buffer.constData(), n));
        total += n;
    }
    *hash = h.result();
    *size = total;
    return true;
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
    const qint64 expected = source.size();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("No se puede escribir el archivo %1: %2").arg(shown(to), target.errorString()));
    QCryptographicHash h(QCryptographicHash::Sha1);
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
        h.addData(QByteArrayView(buffer.constData(), n));
        copied += n;
    }
    if (copied != expected)
        return fail(QStringLiteral("El archivo %1 cambió mientras se copiaba.").arg(shown(from)));
    // Flushed, synced and renamed over the final name: a failure leaves the former file.
    if (!target.commit())
        return fail(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(shown(to), target.errorString()));
    QByteArray written;
    qint64 writtenSize = 0;
    if (!digest(to, &written, &writtenSize))
        return fail(QStringLiteral("No se puede leer la copia %1.").arg(shown(to)));
    if (writtenSize != copied || written != h.result())
        return fail(QStringLiteral("La copia %1 no es igual a su original %2.").arg(shown(to), shown(from)));
    return true;
}

bool renameReplacing(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec && error)
        *error = QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                     .arg(shown(to), QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

void deleteThroughSqlite(const QString &path)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    vfs->xDelete(vfs, QFile::encodeName(path).constData(), 1);
}

QStringList sqliteCompanions(const QString &databasePath)
{
    return {databasePath + QLatin1String("-journal"), databasePath + QLatin1String("-wal"),
            databasePath + QLatin1String("-shm")};
}

} // namespace eng
