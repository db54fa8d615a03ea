#pragma once
// The volumes of the host on which a file can be written (QStorageInfo), whether each one is a
// removable medium, and the capacity rule for removable media: a declaration is not written
// onto a removable volume with less than ten mebibytes free, or whose free space cannot be
// told (no medium, not ready).
#include <QList>
#include <QString>

namespace ddjj {

struct Volumen {
    QString raiz;             // the folder where the volume is mounted ("/", "/media/USB", "E:/")
    QString nombre;           // its label, when it has one
    QString dispositivo;      // "/dev/sdb1", "\\?\Volume{...}\"
    bool extraible = false;   // a removable medium (USB stick, memory card, diskette)
    qint64 libre = -1;        // bytes the user may write; -1 when it cannot be told
};

// Ten mebibytes (0xA00000 bytes): the least free space a removable volume must offer.
inline constexpr qint64 kEspacioMinimoExtraible = 10485760;

// The mounted volumes that can hold folders, in the system's order, each once.
QList<Volumen> VolumenesMontados();

// The volume that holds a folder (the nearest existing folder above it when it is missing).
Volumen VolumenDeCarpeta(const QString &carpeta);

// Whether a block device is a removable medium. On Linux: the device (or the disk it is a
// partition of) says so in sysfs ("removable" is 1), or it hangs from a USB bus (USB disks
// that call themselves fixed); `sys` is the sysfs root, given by tests. On Windows: the system
// reports the volume's drive as removable.
bool DispositivoExtraible(const QString &dispositivo, const QString &raiz, const QString &sys = QStringLiteral("/sys"));

// The capacity rule: true when the declaration must not be written on the volume.
inline bool CapacidadInsuficiente(const Volumen &v)
{
    return v.extraible && v.libre < kEspacioMinimoExtraible;   // an unknown space (-1) too
}

} // namespace ddjj
