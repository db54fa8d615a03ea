// The data folder's lock (Sesiones/Programa.lck): taken at once, shared inside one process,
// refused while another process holds it, taken over from a program that ended or was killed.
#include "data/engine/FolderLock.h"
#include "data/engine/Session.h"
#include "tests/support/Carpeta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString Archivo(const Carpeta &c) { return QDir(QDir(c.base()).filePath(eng::kSessionFolder)).filePath(eng::kProgramLockFile); }

QByteArray Leer(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void Escribir(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QByteArray kPropio = QByteArray::number(QCoreApplication::applicationPid()) + '\n';

} // namespace

TEST(CandadoCarpeta, ALockFileLeftByAnEndedProgramIsTakenOverAndNamesTheNewHolder)
{
    // What a killed program leaves: the file, its process id, no lock (the system dropped it).
    // A file made by another user with no write access for us must serve all the same.
    for (const bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura ? "read-only lock file" : "lock file");
        Carpeta c;
        Escribir(Archivo(c), "999999\n");
        if (soloLectura)
            QFile::setPermissions(Archivo(c), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        eng::FolderLock candado(c.base());
        EXPECT_EQ(candado.state(), eng::FolderLock::State::Held);
        EXPECT_TRUE(candado.stillHeld());
        EXPECT_EQ(eng::FolderLock::holderOf(c.base()), -1) << "this process holds it";
        if (!soloLectura) {
            EXPECT_EQ(Leer(Archivo(c)), kPropio);
        }
    }
}

TEST(CandadoCarpeta, TwoHoldersInOneProcessShareTheLock)
{
    Carpeta c;
    auto primero = std::make_unique<eng::FolderLock>(c.base());
    eng::FolderLock segundo(c.base());
    EXPECT_TRUE(primero->held());
    EXPECT_TRUE(segundo.held());
    primero.reset();
    EXPECT_TRUE(segundo.stillHeld()) << "the lock lives while one holder does";
    EXPECT_EQ(eng::FolderLock::holderOf(c.base()), -1);
}

TEST(CandadoCarpeta, AnotherProcessHoldingTheFolderMakesItBusyUntilItEnds)
{
    Carpeta c;
    Escribir(Archivo(c), "4242\n");
    // A process of another program holds the lock file (util-linux flock(1): the same lock).
    QProcess otro;
    otro.setProcessChannelMode(QProcess::MergedChannels);
    // The shell opens the file, has flock(1) lock that open file, and becomes `sleep` holding it.
    otro.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("exec 9<\"$0\" && flock -n 9 && echo tomado && exec sleep 600"),
                                      Archivo(c)});
    ASSERT_TRUE(otro.waitForReadyRead(60000)) << "flock(1) did not take the lock";
    ASSERT_EQ(otro.readAll().trimmed(), "tomado");

    eng::FolderLock candado(c.base());
    EXPECT_EQ(candado.state(), eng::FolderLock::State::Busy);
    EXPECT_EQ(candado.holderPid(), 4242) << "the process id the holder wrote";
    EXPECT_FALSE(candado.stillHeld());
    EXPECT_EQ(eng::FolderLock::holderOf(c.base()), 4242);
    EXPECT_EQ(Leer(Archivo(c)), "4242\n") << "a refused program writes nothing in the lock file";
    EXPECT_EQ(candado.retry(), eng::FolderLock::State::Busy);

    otro.kill();   // SIGKILL: the system drops its lock
    otro.waitForFinished();
    EXPECT_EQ(candado.retry(), eng::FolderLock::State::Held);
    EXPECT_EQ(Leer(Archivo(c)), kPropio);
}

TEST(CandadoCarpeta, ALockFileDeletedUnderTheHolderIsLockedAfresh)
{
    Carpeta c;
    eng::FolderLock candado(c.base());
    ASSERT_TRUE(candado.held());
    QFile::remove(Archivo(c));
    EXPECT_FALSE(candado.stillHeld()) << "another program could now lock a new file of that name";
    EXPECT_EQ(eng::FolderLock::holderOf(c.base()), 0);
    EXPECT_EQ(candado.retry(), eng::FolderLock::State::Held);
    EXPECT_TRUE(candado.stillHeld());
    EXPECT_EQ(Leer(Archivo(c)), kPropio);
}
