/*
 * Lists and describes the host's mounted volumes for the capacity rule. Each QStorageInfo becomes
 * a Volumen through DeStorage, which asks DispositivoExtraible whether the device is removable and
 * reads the free space only when the volume is ready.
 */
#include "data/Volumen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ddjj {

namespace {

Volumen DeStorage(const QStorageInfo &s)
{
    Volumen v;
    v.raiz = s.rootPath();
    v.nombre = s.name();
    v.dispositivo = QString::fromLocal8Bit(s.device());
    v.extraible = DispositivoExtraible(v.dispositivo, v.raiz);
    // Otherwise libre stays -1, which CapacidadInsuficiente treats as too little space on a
    // removable volume.
    if (s.isValid() && s.isReady())
        v.libre = s.bytesAvailable();
    return v;
}

#ifndef Q_OS_WIN
// "1" in a sysfs attribute file.
bool Vale1(const QString &ruta)
{
    QFile f(ruta);
    // Only the first byte is read, so "1\n" counts as 1, and an unreadable file counts as not
    // removable.
    return f.open(QIODevice::ReadOnly) && f.read(1) == "1";
}
#endif

} // namespace

bool DispositivoExtraible(const QString &dispositivo, const QString &raiz, const QString &sys)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dispositivo);
    Q_UNUSED(sys);
    const QString unidad = QDir::toNativeSeparators(raiz);
    // GetDriveTypeW takes the root with native separators, such as "E:\".
    return GetDriveTypeW(reinterpret_cast<LPCWSTR>(unidad.utf16())) == DRIVE_REMOVABLE;
#else
    Q_UNUSED(raiz);
    // Only block devices: network shares, tmpfs and the like are never removable media.
    if (!dispositivo.startsWith(QLatin1String("/dev/")))
        return false;
    // Symlinks such as /dev/disk/by-label/X resolve to the real node, e.g. /dev/sdb1, whose name
    // "sdb1" is then looked up under class/block.
    const QString real = QFileInfo(dispositivo).canonicalFilePath();   // /dev/disk/by-... and the like
    const QString nombre = QFileInfo(real.isEmpty() ? dispositivo : real).fileName();
    const QString raizSys = QFileInfo(sys).canonicalFilePath();
    const QString nodo = QFileInfo(QDir(sys).filePath(QStringLiteral("class/block/") + nombre)).canonicalFilePath();
    if (nombre.isEmpty() || raizSys.isEmpty() || nodo.isEmpty())
        return false;
    // A partition has no "removable" of its own: the disk above it has.
    if (Vale1(QDir(nodo).filePath(QStringLiteral("removable")))
        || Vale1(QDir(QFileInfo(nodo).path()).filePath(QStringLiteral("removable"))))
        return true;
    // A device whose resolved sysfs path, below the sysfs root, passes through a USB bus counts as
    // removable even when its flag is 0.
    return nodo.mid(raizSys.size()).contains(QLatin1String("/usb"));
#endif
}

QList<Volumen> VolumenesMontados()
{
    QList<Volumen> out;
    QStringList vistas;
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        // Single files mounted over others (container set-ups) hold no folder.
        if (!s.isValid() || vistas.contains(s.rootPath()) || !QFileInfo(s.rootPath()).isDir())
            continue;
        vistas << s.rootPath();
        out << DeStorage(s);
    }
    return out;
}

Volumen VolumenDeCarpeta(const QString &carpeta)
{
    QString ruta = QDir::cleanPath(QDir(carpeta).absolutePath());
    // Example: a missing "/media/USB/a/b" climbs to "/media/USB"; at the root the parent equals
    // the path, which ends the loop.
    while (!QFileInfo(ruta).isDir()) {
        const QString padre = QFileInfo(ruta).path();
        if (padre == ruta)
            break;
        ruta = padre;
    }
    return DeStorage(QStorageInfo(ruta));
}

} // namespace ddjj
