#include "data/engine/Archivos.h"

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

constexpr qint64 kBlock = 1 << 20;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Whether two files hold the same bytes, read again from the disk's cache; false when either
// cannot be read to its end.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    QByteArray ba(kBlock, Qt::Uninitialized), bb(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 na = fa.read(ba.data(), kBlock), nb = fb.read(bb.data(), kBlock);
        if (na < 0 || na != nb)
            return false;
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
    const qint64 expected = source.size();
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
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec && error)
        *error = QStringLiteral("No se pudo reemplazar el archivo %1: %2")
                     .arg(shown(to), QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

bool syncFile(const QString &path)
{
    QFile f(path);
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
