// Volumes: which block devices are removable media (read from a sysfs tree built for the test),
// the capacity rule for removable volumes, and the volume of a folder that is not there.
#include "data/Volumen.h"
#include "tests/support/Carpeta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A sysfs tree: /sys/class/block/<name> links to the device's place under /sys/devices, whose
// "removable" says what the kernel reports.
class Sysfs {
public:
    explicit Sysfs(const QString &raiz) : raiz_(raiz) { QDir(raiz_).mkpath(QStringLiteral("class/block")); }
    // A disk and, optionally, one partition of it.
    void Disco(const QString &lugar, const QString &disco, bool extraible, const QString &particion = QString())
    {
        const QString d = QDir(raiz_).filePath(QStringLiteral("devices/") + lugar + QStringLiteral("/block/") + disco);
        QDir().mkpath(d);
        Escribir(QDir(d).filePath(QStringLiteral("removable")), extraible ? "1\n" : "0\n");
        Enlazar(disco, d);
        if (!particion.isEmpty()) {
            QDir().mkpath(QDir(d).filePath(particion));
            Enlazar(particion, QDir(d).filePath(particion));
        }
    }

private:
    void Enlazar(const QString &nombre, const QString &destino)
    {
        QFile::link(destino, QDir(raiz_).filePath(QStringLiteral("class/block/") + nombre));
    }
    static void Escribir(const QString &ruta, const char *texto)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QString raiz_;
};

} // namespace

TEST(Volumen, RemovableDevicesAreToldFromSysfs)
{
    Carpeta c;
    const QString sys = QDir(c.path()).filePath(QStringLiteral("sys"));
    Sysfs s(sys);
    s.Disco(QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0"), QStringLiteral("sdb"), true,
            QStringLiteral("sdb1"));
    s.Disco(QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0"), QStringLiteral("sdc"), false,
            QStringLiteral("sdc1"));
    s.Disco(QStringLiteral("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0"), QStringLiteral("sda"), false,
            QStringLiteral("sda2"));
    s.Disco(QStringLiteral("platform/floppy.0"), QStringLiteral("fd0"), true);
    s.Disco(QStringLiteral("pci0000:00/0000:00:02.0/virtio1"), QStringLiteral("vda"), false);

    const struct {
        const char *dispositivo;
        bool extraible;
    } casos[] = {
        {"/dev/sdb1", true},    // a USB stick's partition: the disk says removable
        {"/dev/sdb", true},
        {"/dev/sdc1", true},    // a USB disk that calls itself fixed: it hangs from a USB bus
        {"/dev/sda2", false},   // the computer's own disk
        {"/dev/fd0", true},     // a diskette drive
        {"/dev/vda", false},
        {"/dev/nvme0n1p1", false},   // not in sysfs
        {"tmpfs", false},
        {"servidor:/export", false},
    };
    for (const auto &k : casos)
        EXPECT_EQ(ddjj::DispositivoExtraible(QLatin1String(k.dispositivo), QStringLiteral("/"), sys), k.extraible)
            << k.dispositivo;
}

TEST(Volumen, ARemovableVolumeNeedsTenMebibytes)
{
    const struct {
        bool extraible;
        qint64 libre;
        bool insuficiente;
    } casos[] = {
        {true, 10485759, true}, {true, 10485760, false}, {true, -1, true}, {true, 0, true},
        {false, 0, false},      {false, -1, false},
    };
    for (const auto &k : casos) {
        ddjj::Volumen v;
        v.extraible = k.extraible;
        v.libre = k.libre;
        EXPECT_EQ(ddjj::CapacidadInsuficiente(v), k.insuficiente) << k.extraible << " " << k.libre;
    }
}

TEST(Volumen, AMissingFolderIsOnTheVolumeOfItsNearestFolder)
{
    Carpeta c;
    const ddjj::Volumen aca = ddjj::VolumenDeCarpeta(c.path());
    const ddjj::Volumen falta = ddjj::VolumenDeCarpeta(QDir(c.path()).filePath(QStringLiteral("no/hay/tal")));
    EXPECT_FALSE(aca.raiz.isEmpty());
    EXPECT_EQ(falta.raiz, aca.raiz);
    EXPECT_EQ(falta.dispositivo, aca.dispositivo);
    EXPECT_GE(aca.libre, 0);
}
