// The program installed by the package: the executable in <prefix>/bin, the delivered database
// read-only in <prefix>/share/ddjj-escribanos/Base. On a first start it works on a copy in the
// user's data folder ($XDG_DATA_HOME/ddjj-escribanos/Base), named by the alias; later starts use
// that copy. Installed is told by where the delivered database lies, so the tests hold as root.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/Esquema.h"
#include "data/TDModulo.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Lectura.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kTablas = ddjj::ArchivosTablas();

// Every file under a folder with a digest of its bytes, and every folder.
QStringList Arbol(const QString &raiz)
{
    QStringList a;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString linea = QDir(raiz).relativeFilePath(it.filePath());
        QFile f(it.filePath());
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            linea += QLatin1Char(' ') + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        a << linea;
    }
    a.sort();
    return a;
}

void SoloLectura(const QString &raiz)
{
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile::setPermissions(it.filePath(), it.fileInfo().isDir() ? QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                                                   : QFile::ReadOwner | QFile::ReadOther);
    }
    QFile::setPermissions(raiz, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
}

void Escribible(const QString &raiz)
{
    QFile::setPermissions(raiz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile::setPermissions(it.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A system installation under a temporary prefix, and a user whose data folder is empty.
class Instalado : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(bin));
        Carpeta::copiarCarpeta(QStringLiteral(DDJJ_BASE_ENTREGADA), instalada);
        QDir(QDir(instalada).filePath(eng::kSessionFolder)).removeRecursively();
        SoloLectura(QDir(raiz.path()).filePath("usr/share"));
        antes = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(datosUsuario));
        entregada = Arbol(instalada);
    }
    void TearDown() override
    {
        app.reset();
        qputenv("XDG_DATA_HOME", antes);
        Escribible(QDir(raiz.path()).filePath("usr/share"));
    }

    // The program started as installed; `activar`: its main window's start-up check too.
    void Iniciar(bool activar = true)
    {
        app.reset();
        app = std::make_unique<Aplicacion>(bin, config);
        if (activar)
            app->principal->FormActivate();
    }
    QString Alias() const { return app->modulo->Sesion1->aliasPath(TDModulo::kAlias); }

    QTemporaryDir raiz;
    const QString bin = QDir(raiz.path()).filePath("usr/bin");
    const QString instalada = QDir(raiz.path()).filePath("usr/share/ddjj-escribanos/Base");
    const QString datosUsuario = QDir(raiz.path()).filePath("home/.local/share");
    const QString copia = QDir(datosUsuario).filePath("ddjj-escribanos/Base");
    const QString config = QDir(raiz.path()).filePath("home/.config/ddjj-escribanos-motor");
    QByteArray antes;
    QStringList entregada;
    FakeMessages msgs;
    std::unique_ptr<Aplicacion> app;
};

} // namespace

TEST_F(Instalado, TheFirstStartCopiesTheDeliveredDatabaseAndLaterStartsUseTheCopy)
{
    Iniciar();
    EXPECT_EQ(Alias(), copia);
    EXPECT_TRUE(msgs.shown.empty()) << "every table is found";
    EXPECT_TRUE(app->principal->MEscribano->isEnabled());
    EXPECT_TRUE(app->principal->MReparar->isEnabled());
    // The delivered tables and folders, and no session folder brought from the installation.
    for (const QString &t : kTablas)
        EXPECT_EQ(Sqlite3(copia, t, QStringLiteral("SELECT * FROM \"%1\"").arg(QFileInfo(t).completeBaseName())),
                  Sqlite3(instalada, t, QStringLiteral("SELECT * FROM \"%1\"").arg(QFileInfo(t).completeBaseName())))
            << t.toStdString();
    for (const char *sub : {"ddjj", "Respaldo", "back"})
        EXPECT_TRUE(QFileInfo(QDir(copia).filePath(QLatin1String(sub))).isDir()) << sub;
    EXPECT_FALSE(QFileInfo::exists(copia + ".copiando"));
    // The notary's work lands in the copy; the installation never changes.
    eng::Table *tipos = app->modulo->TTiposActos;
    tipos->append();
    tipos->field(QStringLiteral("Descripcion"))->setValue(QStringLiteral("CESION DE PRUEBA"));
    tipos->post();
    EXPECT_EQ(Arbol(instalada), entregada);
    const QStringList guardado = Sqlite3(copia, "TTipos_Actos.DB", "SELECT Descripcion FROM TTipos_Actos WHERE Descripcion = 'CESION DE PRUEBA'");
    EXPECT_EQ(guardado, QStringList{"CESION DE PRUEBA"});

    // A later start: the alias is read, nothing is copied again.
    Iniciar();
    EXPECT_EQ(Alias(), copia);
    EXPECT_EQ(Sqlite3(copia, "TTipos_Actos.DB", "SELECT Descripcion FROM TTipos_Actos WHERE Descripcion = 'CESION DE PRUEBA'"),
              guardado);
    EXPECT_EQ(Arbol(instalada), entregada);
}

TEST_F(Instalado, AnExistingAliasOrUserFolderIsKept)
{
    // An alias of the user's, to a folder anywhere: kept, nothing copied.
    const QString otra = QDir(raiz.path()).filePath("datos/Base");
    Carpeta::copiarCarpeta(QStringLiteral(DDJJ_BASE_ENTREGADA), otra);
    {
        eng::Session s(QStringLiteral("Prueba"), config);
        s.addStandardAlias(TDModulo::kAlias, otra, QStringLiteral("PARADOX"));
        s.saveConfig();
    }
    Iniciar();
    EXPECT_EQ(Alias(), otra);
    EXPECT_FALSE(QFileInfo::exists(copia));
    app.reset();

    // The configuration lost, the user's folder still there: it is taken as it stands, never
    // overwritten by the delivered database.
    QDir(config).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(copia));
    Carpeta::copiarCarpeta(otra, copia);
    QFile marca(QDir(copia).filePath("notas.txt"));
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.write("del escribano");
    marca.close();
    {
        eng::Session s(QStringLiteral("Prueba"), QDir(raiz.path()).filePath("otra-config"));
        s.addStandardAlias(QStringLiteral("b"), copia, QStringLiteral("STANDARD"));
        s.addPassword(ddjj::kClaveTablas);
        eng::Table t(&s);
        t.setDatabaseName(QStringLiteral("b"));
        t.setTableName(QStringLiteral("TTipos_Actos.DB"));
        t.open();
        t.append();
        t.field(QStringLiteral("Descripcion"))->setValue(QStringLiteral("SOLO EN LA COPIA"));
        t.post();
    }
    const QStringList delUsuario = Arbol(copia);
    Iniciar();
    EXPECT_EQ(Alias(), copia);
    app.reset();
    QStringList ahora = Arbol(copia);
    ahora = ahora.filter(QRegularExpression(QStringLiteral("^(?!Sesiones)")));
    EXPECT_EQ(ahora, QStringList(delUsuario).filter(QRegularExpression(QStringLiteral("^(?!Sesiones)"))));
}

TEST_F(Instalado, ACopyThatCannotBeMadeIsToldAndLeavesNoAlias)
{
    // A data folder nobody can create, root included.
    qputenv("XDG_DATA_HOME", "/proc/self/ddjj");
    Iniciar(false);
    ASSERT_GE(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, QStringLiteral("Error creando el Alias: ddjj_escribanos"));
    EXPECT_FALSE(app->modulo->Sesion1->aliasExists(TDModulo::kAlias));
    app.reset();
    QFile ini(QDir(config).filePath("motor.ini"));
    EXPECT_FALSE(ini.open(QIODevice::ReadOnly) && ini.readAll().contains("ddjj_Escribanos"));
    EXPECT_EQ(Arbol(instalada), entregada);
}
