/*
 * Each test gets a copy of one generated year and a running program on it, with the main window
 * shown. The helpers drive the maintenance windows from the program's menu actions and click their
 * controls by object name. The window-driving helpers hand ConVentana an action that opens a
 * window and a handler for that window. Table rows are read through a separate sqlite3 process and
 * file bytes are read directly, so checks don't depend on the program's own reading. Detener and
 * Iniciar can be called mid-test to restart the program on the same folder; TearDown stops it.
 */
#include "tests/maintenance/Mantenimiento.h"
#include "bench/generador/GeneradorBase.h"
#include "data/Respaldo.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>

namespace {

// One generated year, made once per test program and copied into each test's folder.
QString BaseGenerada()
{
    // The static directory lives until the program exits, so the generated base stays on disk for
    // every test, and the lambda below runs only on the first call.
    static QTemporaryDir dir;
    static const QString base = [] {
        const QString b = QDir(dir.path()).filePath(QStringLiteral("Base"));
        generador::Opciones op;
        op.anios = 1;
        op.semilla = 7;
        generador::GenerarCarpeta(b, op);
        // The session folder made along with the data is removed, so no copy starts with one.
        QDir(QDir(b).filePath(eng::kSessionFolder)).removeRecursively();
        return b;
    }();
    return base;
}

} // namespace

QStringList FilasDe(const QString &archivo)
{
    // completeBaseName drops only the last suffix, so "TPersonas.DB" names the table "TPersonas"
    // inside its own file.
    const QString tabla = QFileInfo(archivo).completeBaseName();
    QProcess p;
    // Opened read-only so the check cannot change the file; ordering by rowid gives stored order,
    // so two folders compare row for row.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-batch"), archivo,
                                        QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid;").arg(tabla)});
    // A failed or missing file shows up as a nonzero exit, reported with sqlite3's own error text.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << archivo.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QMap<QString, QStringList> Filas(const QString &carpeta)
{
    QMap<QString, QStringList> filas;
    // One entry per table of the set, keyed by table name.
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        filas.insert(g.tabla, FilasDe(QDir(carpeta).filePath(g.tabla + QStringLiteral(".DB"))));
    return filas;
}

QMap<QString, QByteArray> Contenidos(const QString &carpeta)
{
    QMap<QString, QByteArray> c;
    // Only the files ArchivosComunes lists for the folder are read; one that cannot be opened
    // counts as a test failure.
    for (const QString &a : respaldo::ArchivosComunes(carpeta)) {
        QFile f(QDir(carpeta).filePath(a));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
        c.insert(a, f.readAll());
    }
    return c;
}

void Daniar(const QString &archivo, qint64 n)
{
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Half the size, rounded down to a multiple of 4096: a 10000-byte file gives 5000, then 4096.
    // Any file under 8192 bytes is damaged from offset 0.
    const qint64 medio = (f.size() / 2 / 4096) * 4096;
    f.seek(medio);
    f.write(QByteArray(n, char(0x5a)));
}

void Mantenimiento::SetUp()
{
    // A fresh copy for every test, so no test sees another's changes.
    Carpeta::copiarCarpeta(BaseGenerada(), carpeta.base());
    Iniciar();
}

void Mantenimiento::TearDown() { Detener(); }

void Mantenimiento::Iniciar()
{
    app = std::make_unique<Aplicacion>(carpeta.path(), carpeta.config());
    principal().FormActivate();
    principal().show();
}

void Mantenimiento::Detener() { app.reset(); }

QString Mantenimiento::Juego() const
{
    // The name depends on today's date, so it matches the set that HacerCopia writes on the same
    // day.
    return QDir(QDir(carpeta.base()).filePath(QStringLiteral("Respaldo"))).filePath(respaldo::NombreJuego(QDate::currentDate()));
}

void Mantenimiento::ElegirCarpeta(QDialog &w, const QString &carpeta)
{
    // The list's model is taken to be a QFileSystemModel, whose index() accepts a path.
    auto *lista = Control<QTreeView>(&w, QStringLiteral("DirectoryListBox1"));
    auto *modelo = qobject_cast<QFileSystemModel *>(lista->model());
    const QModelIndex i = modelo->index(QDir(carpeta).absolutePath());
    ASSERT_TRUE(i.isValid()) << carpeta.toStdString();
    // Every ancestor is expanded before scrolling and selecting, so the item is visible and
    // current, as after a click.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        lista->expand(p);
    lista->scrollTo(i);
    lista->setCurrentIndex(i);
}

QString Mantenimiento::HacerCopia()
{
    ConVentana([&] { principal().MCopiaRespaldo->trigger(); },
               [&](QDialog &w) {
                   Clic(Control(&w, QStringLiteral("BitBtn1")));
                   Clic(Control(&w, QStringLiteral("BitBtn2")));
               });
    return Juego();
}

void Mantenimiento::Recuperar(const QString &origen)
{
    ConVentana([&] { principal().MRecuperar->trigger(); },
               [&](QDialog &w) {
                   // The origin is picked before BitBtn1 so the run uses it.
                   ElegirCarpeta(w, origen);
                   Clic(Control(&w, QStringLiteral("BitBtn1")));
                   Clic(Control(&w, QStringLiteral("BitBtn3")));
               });
}

void Mantenimiento::RecuperarArchivo(const QString &zip, const QString &carpeta)
{
    ConVentana([&] { principal().MRecuperar->trigger(); },
               [&](QDialog &w) {
                   // BitBtn2 opens a file dialog; the path typed into its name box and Return
                   // accept it.
                   ConVentana([&] { Clic(Control(&w, QStringLiteral("BitBtn2"))); },
                              [&](QDialog &d) {
                                  auto *nombre = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                                  ASSERT_NE(nombre, nullptr);
                                  nombre->setFocus();
                                  nombre->setText(zip);
                                  Tecla(Qt::Key_Return);
                              });
                   // Picked after the archive, so the folder is what gets restored.
                   if (!carpeta.isEmpty())
                       ElegirCarpeta(w, carpeta);
                   Clic(Control(&w, QStringLiteral("BitBtn1")));
                   Clic(Control(&w, QStringLiteral("BitBtn3")));
               });
}

QString Mantenimiento::Reparar()
{
    QString memo;
    ConVentana([&] { principal().MReparar->trigger(); },
               [&](QDialog &w) {
                   EXPECT_TRUE(Control(&w, QStringLiteral("MPanel"))->isVisible());
                   Clic(Control(&w, QStringLiteral("BitBtn1")));
                   // The names of the panels visible after the run, joined in this fixed order,
                   // e.g. "MPrimeraMSegunda".
                   for (const char *m : {"MPanel", "MPrimera", "MSegunda", "MError"})
                       if (Control(&w, QString::fromLatin1(m))->isVisible())
                           memo += QString::fromLatin1(m);
                   // After a run the start button stays disabled.
                   EXPECT_FALSE(Control(&w, QStringLiteral("BitBtn1"))->isEnabled());
                   Clic(Control(&w, QStringLiteral("BitBtn2")));
               });
    return memo;
}
