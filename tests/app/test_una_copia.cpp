// One program per data folder, with real processes: a second program on the same folder is
// told so and writes nothing; maintenance refuses while another program holds the folder; the
// folder of a program killed with SIGKILL is taken over, and what it wrote is intact.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "data/engine/FolderLock.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Lectura.h"
#include "tests/support/Programa.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr const char *kEnvCarpeta = "DDJJ_UNA_COPIA_CARPETA";

QString Esperado(const QString &base, qint64 pid)
{
    return QStringLiteral("La base de datos de la carpeta %1 está abierta en otra copia del programa (proceso %2).\r"
                          "Esta copia no puede usarla: cierre la otra y vuelva a intentarlo.")
        .arg(QDir::toNativeSeparators(base))
        .arg(pid);
}

// Every file of the data folder (the tables), with a digest of its bytes.
QMap<QString, QByteArray> Contenido(const QString &base)
{
    QMap<QString, QByteArray> r;
    for (const QFileInfo &fi : QDir(base).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        r.insert(fi.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return r;
}

// The session file a second program's session would take beside the first's.
QString SegundaSesion(const QString &base)
{
    return QDir(QDir(base).filePath(eng::kSessionFolder)).filePath(QStringLiteral("Sesion1-2.db"));
}

// The real program (build/bin/ddjj-escribanos) off screen on `base`: its configuration, in a
// folder of the test's own, names the folder.
void ArrancarPrograma(QProcess &p, const QString &raiz, const QString &base)
{
    const QString xdg = QDir(raiz).filePath(QStringLiteral("xdg"));
    {
        QSettings cfg(QDir(xdg).filePath(QStringLiteral("ddjj-escribanos-motor/motor.ini")), QSettings::IniFormat);
        cfg.setValue(QStringLiteral("Alias/") + TDModulo::kAlias, base);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg);
    p.setProcessEnvironment(env);
    p.start(QDir(QStringLiteral(DDJJ_BASE_ENTREGADA)).filePath(QStringLiteral("../ddjj-escribanos")), {});
    ASSERT_TRUE(p.waitForStarted());
}

// Waits until the process holds the folder (it has started up that far).
void EsperarQueTome(QProcess &p, const QString &base)
{
    QDeadlineTimer plazo(120000);
    while (eng::FolderLock::holderOf(base) != p.processId() && !plazo.hasExpired()
           && p.state() == QProcess::Running)
        QTest::qWait(20);
    ASSERT_EQ(eng::FolderLock::holderOf(base), p.processId()) << p.readAllStandardError().toStdString();
}

void Matar(QProcess &p)
{
    p.kill();   // SIGKILL
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

// A second program in this process: it is told, with the first's process id, and its tables
// stay closed; nothing in the folder changes (no second session file either).
void SegundoRechazado(const Carpeta &c, qint64 pid)
{
    const QMap<QString, QByteArray> antes = Contenido(c.base());
    {
        FakeMessages msgs;
        Aplicacion segunda(c.path(), c.config());
        EXPECT_FALSE(segunda.CarpetaPropia());
        segunda.principal->FormActivate();   // as if it went on anyway: the tables refuse to open
        EXPECT_FALSE(segunda.modulo->TPersonas->isActive());
        ASSERT_EQ(msgs.shown.size(), 2u);
        for (const Messages::Shown &s : msgs.shown) {
            EXPECT_EQ(s.kind, Messages::Kind::Error);
            EXPECT_EQ(s.text, Esperado(c.base(), pid));
        }
    }
    EXPECT_EQ(Contenido(c.base()), antes);
    EXPECT_FALSE(QFileInfo::exists(SegundaSesion(c.base()))) << "the second program opened no session";
}

// A third program after the first was killed: it takes the folder over and finds its rows.
void TerceroTomaLaCarpeta(const Carpeta &c, int personas)
{
    FakeMessages msgs;
    Aplicacion tercera(c.path(), c.config());
    EXPECT_TRUE(tercera.CarpetaPropia());
    tercera.principal->FormActivate();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front().text.toStdString();
    ASSERT_TRUE(tercera.modulo->TPersonas->isActive());
    EXPECT_EQ(tercera.modulo->TPersonas->recordCount(), personas);
    EXPECT_EQ(eng::FolderLock::holderOf(c.base()), -1) << "this process holds the folder now";
}

} // namespace

// The first program, as a child process: takes the folder, opens the tables, posts a person,
// says so, and waits with its tables open until it is killed.
TEST(UnaCopiaHijo, Programa)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the one-program test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    Aplicacion app(dir, QDir(dir).filePath(QStringLiteral("config")));
    ASSERT_TRUE(app.CarpetaPropia());
    app.principal->FormActivate();
    eng::Table *t = app.modulo->TPersonas;
    ASSERT_TRUE(t->isActive());
    t->insert();
    t->field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("PEREZ JUAN"));
    t->field(QStringLiteral("Cuit_Cuil"))->setValue(QStringLiteral("20123456786"));
    t->post();
    t->insert();   // a second person being typed when the program is killed
    t->field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("GOMEZ ANA"));
    std::cout << "LISTO" << std::endl;
    for (;;)
        QTest::qWait(1000);
}

TEST(UnaCopia, ASecondProgramIsToldAndWritesNothingAndAKilledFirstIsTakenOverIntact)
{
    Carpeta c;
    c.copiarBaseEntregada();
    QProcess primero;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kEnvCarpeta), c.path());
    primero.setProcessEnvironment(env);
    primero.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=UnaCopiaHijo.Programa")});
    ASSERT_TRUE(primero.waitForStarted());
    QByteArray salida;
    while (!salida.contains("LISTO") && primero.waitForReadyRead(120000))
        salida += primero.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("LISTO")) << salida.toStdString() << primero.readAllStandardError().toStdString();

    SegundoRechazado(c, primero.processId());
    Matar(primero);

    // What the killed program committed is on disk and sound, read by a second connection; the
    // person it was typing is not.
    EXPECT_EQ(Sqlite3(c.base(), QStringLiteral("TPersonas.DB"), QStringLiteral("SELECT Razon_social, Cuit_Cuil FROM TPersonas")),
              QStringList{QStringLiteral("PEREZ JUAN|20123456786")});
    for (const QString &archivo : QDir(c.base()).entryList({QStringLiteral("*.DB")}, QDir::Files))
        EXPECT_EQ(Sqlite3(c.base(), archivo, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")})
            << archivo.toStdString();
    TerceroTomaLaCarpeta(c, 1);
}

TEST(UnaCopia, TheProgramItselfHoldsItsFolderUntilItIsKilled)
{
    Carpeta c;
    c.copiarBaseEntregada();
    QProcess programa;
    ArrancarPrograma(programa, c.path(), c.base());
    EsperarQueTome(programa, c.base());
    if (!HasFatalFailure())
        SegundoRechazado(c, programa.processId());
    Matar(programa);
    TerceroTomaLaCarpeta(c, 0);
}

// Backup, repair and restore run inside the program with its tables closed; they refuse while
// another program holds the folder. (A second program can only get there if the lock file was
// deleted under the first, and it started meanwhile.)
class UnaCopiaMantenimiento : public Programa {};

TEST_F(UnaCopiaMantenimiento, MaintenanceIsRefusedWhileAnotherProgramHoldsTheFolder)
{
    ASSERT_TRUE(app->CarpetaPropia());
    ASSERT_TRUE(QFile::remove(QDir(QDir(carpeta.base()).filePath(eng::kSessionFolder)).filePath(eng::kProgramLockFile)));
    QProcess otro;
    ArrancarPrograma(otro, carpeta.path(), carpeta.base());
    EsperarQueTome(otro, carpeta.base());
    const QMap<QString, QByteArray> antes = Contenido(carpeta.base());
    for (QAction *comando : {principal().MCopiaRespaldo, principal().MReparar, principal().MRecuperar}) {
        SCOPED_TRACE(comando->objectName().toStdString());
        msgs.shown.clear();
        comando->trigger();   // a window would block here: none opens
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error);
        EXPECT_EQ(msgs.shown[0].text, Esperado(carpeta.base(), otro.processId()));
        EXPECT_TRUE(dm().TPersonas->isActive()) << "the tables were not closed for it";
    }
    Matar(otro);
    EXPECT_EQ(Contenido(carpeta.base()), antes) << "a refused maintenance writes nothing";
    // The other program is gone: the folder is this program's again.
    EXPECT_NO_THROW(dm().ExigirCarpetaPropia());
    EXPECT_EQ(eng::FolderLock::holderOf(carpeta.base()), -1);
}
