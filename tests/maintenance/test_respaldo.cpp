// Backup and recovery through the real windows, on a generated year: the set's contents, a
// restore over an emptied or damaged data folder, refused sets and folders, declined questions,
// and copies that fail midway (an unreadable source file, a full destination) leaving the
// database as it was. What the tables hold is read back with the sqlite3 command line.
#include "tests/maintenance/Mantenimiento.h"
#include "data/Respaldo.h"
#include "maintenance/TFRecuperar_Backup.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

// The notice each case of IncompleteSetsAreRefusedBeforeAnythingIsCopied expects; "\r" breaks the
// lines of the box's text, as in every expected text here.
const QString kIncompleta = QStringLiteral("\rLa Carpeta Seleccionada no Posee la Totalidad de los Archivos \r\rVerifique.");
// The notice expected as the recovery window closes with a table file gone, shown under the title
// "  Atención" rather than kTitulo.
const QString kFaltan = QStringLiteral(
    "\rNo se ha/n Encontrado el/los Archivo/s de la Base de Datos.\r\r"
    "Se habilitará solo la opción de Recuperación de Copia de Respaldo.");

// Each group's table file named with an upper-case ".DB", sorted without regard to case; the
// emptied-folder restore removes exactly these files.
QStringList Tablas()
{
    QStringList t;
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        t << g.tabla + QStringLiteral(".DB");
    t.sort(Qt::CaseInsensitive);
    return t;
}

// True only when all five commands are enabled, the state the main window keeps while the tables
// are open; with a table file missing, only recovery stays enabled.
bool Listo(TFPrincipal &p)
{
    return p.MEscribano->isEnabled() && p.MEscrituras->isEnabled() && p.SBAdmEscrituras->isEnabled()
           && p.MReparar->isEnabled() && p.MCopiaRespaldo->isEnabled();
}

// The one box of a failure: the designed words first, then why, then what became of the data.
void ComprobarFracaso(FakeMessages &msgs, const QString &consecuencia)
{
    // Being an ASSERT inside a void helper, a wrong count returns from this helper only, leaving
    // msgs uncleared for the caller's later checks.
    ASSERT_EQ(msgs.shown.size(), 1u);
    const Messages::Shown &c = msgs.shown.front();
    EXPECT_EQ(c.title, kTitulo);
    EXPECT_EQ(int(c.buttons), int(Messages::Buttons::Ok));
    EXPECT_TRUE(c.text.startsWith(kFracaso)) << c.text.toStdString();
    // The consequence follows a blank line ("\r\r"), so a text ending in the same words without
    // that break does not pass.
    EXPECT_TRUE(c.text.endsWith(QStringLiteral("\r\r") + consecuencia)) << c.text.toStdString();
    // The extra 10 characters require a reason between the designed words and the consequence:
    // with a 40-character kFracaso and a 41-character consequence, the text must exceed 91
    // characters.
    EXPECT_GT(c.text.size(), kFracaso.size() + consecuencia.size() + 10) << "it says why";
    // Cleared so that the caller's next ComprobarCajas starts from an empty list.
    msgs.shown.clear();
}

// A file nobody can read, root included: reading the process's own memory at address 0 fails.
void Ilegible(const QString &ruta)
{
    // Removed first because QFile::link does not replace an existing file at the link's path.
    QFile::remove(ruta);
    // Reading the link starts at offset 0 of the process's memory, which is unmapped, so the read
    // fails whatever the file permissions are.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), ruta));
}

// Files larger than `bytes` cannot be written while it lives (a full destination).
struct LimiteArchivos {
    // The limits in force before, restored by the destructor.
    rlimit antes{};
    explicit LimiteArchivos(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &antes);
        rlimit r = antes;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit back.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteArchivos() { setrlimit(RLIMIT_FSIZE, &antes); }
};

} // namespace

TEST_F(Mantenimiento, BackupCopiesTheTopOfTheDataFolderIntoTodaysSet)
{
    // A file that is no table, to show the set takes every ordinary file of the data folder, not
    // only the tables.
    QFile nota(QDir(carpeta.base()).filePath("notas.txt"));
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write("otro archivo de la carpeta");
    nota.close();
    const QString juego = HacerCopia();
    // The success box names the set's folder with native separators inside quotes.
    ComprobarCajas(msgs, {AvisoEsperado(kExito + "\r\rSe Recomienda Compactar la Carpeta\r\r\"" + QDir::toNativeSeparators(juego)
                                            + "\"\r\ry Colocar la Copia de Respaldo en un Lugar Seguro.",
                                        kTitulo)});
    // The set is named after today's date, so two backups on one day share a folder.
    EXPECT_TRUE(juego.endsWith("ESCRDB-" + QDate::currentDate().toString("dd-MM-yyyy")));
    // Every ordinary file, byte for byte; no subfolder (Respaldo, back, ddjj, Sesiones).
    EXPECT_EQ(Contenidos(juego), Contenidos(carpeta.base()));
    // Subfolders of the data folder are left out of the set.
    EXPECT_EQ(QDir(juego).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // An empty result means every table's group in the set is complete.
    EXPECT_EQ(respaldo::GrupoIncompleto(juego), QString());
    EXPECT_TRUE(Listo(principal())) << "the tables are open again";
    EXPECT_TRUE(dm().TEscrituras->isActive());

    // A second backup the same day replaces the set's copies.
    nota.open(QIODevice::WriteOnly);
    nota.write("cambiado");
    nota.close();
    HacerCopia();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(msgs.shown[0].text.startsWith(kExito));
    msgs.shown.clear();
    // The same-day backup wrote into the same folder, replacing the earlier copy.
    EXPECT_EQ(Contenidos(juego)["notas.txt"], QByteArray("cambiado"));
}

TEST_F(Mantenimiento, RestoreOverAnEmptiedOrDamagedDataFolderBringsBackEveryRow)
{
    const QMap<QString, QStringList> antes = Filas(carpeta.base());
    // Over 1000 rows, so comparing every row after the restore covers a sizable table.
    ASSERT_GT(antes["TPartes_Acto"].size(), 1000);
    const QString juego = HacerCopia();
    msgs.shown.clear();
    // The first round removes every table file; the second damages TPartes_Acto and removes
    // TMeses. Both restore from the one set made before the loop.
    for (const bool vaciada : {true, false}) {
        SCOPED_TRACE(vaciada ? "emptied" : "damaged");
        // The tables are closed before their files are touched and reopened after, as on a start
        // with a damaged folder.
        Detener();
        if (vaciada) {
            for (const QString &t : Tablas())
                QFile::remove(QDir(carpeta.base()).filePath(t));
        } else {
            Daniar(QDir(carpeta.base()).filePath("TPartes_Acto.DB"), 20000);
            QFile::remove(QDir(carpeta.base()).filePath("TMeses.DB"));
        }
        Iniciar();
        msgs.shown.clear();
        // Two yes answers, taken in order by the question and then by the confirmation.
        msgs.answer(true);
        msgs.answer(true);
        Recuperar(juego);
        // No notice of missing files as the window closes: every file is back.
        ComprobarCajas(msgs, {PreguntaEsperada(kPregunta, kTitulo), PreguntaEsperada(kConfirma, "  Atención"),
                              AvisoEsperado(kExito, kTitulo)});
        // Every table holds exactly its rows from before the backup.
        EXPECT_EQ(Filas(carpeta.base()), antes);
        EXPECT_TRUE(Listo(principal()));
        EXPECT_GT(dm().TEscrituras->recordCount(), 0);
        // No staging folder is left behind.
        EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion"));
        EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion-Lista"));
    }
}

TEST_F(Mantenimiento, IncompleteSetsAreRefusedBeforeAnythingIsCopied)
{
    const QString juego = HacerCopia();
    msgs.shown.clear();
    const QMap<QString, QByteArray> base = Contenidos(carpeta.base());
    struct Caso {
        const char *nombre;
        std::function<void(const QString &)> estropear;
    };
    const Caso casos[] = {
        {"one extra file in a table's group",
         [](const QString &j) { QFile::copy(QDir(j).filePath("TActos.DB"), QDir(j).filePath("TActos.bak")); }},
        {"no TMeses", [](const QString &j) { QFile::remove(QDir(j).filePath("TMeses.DB")); }},
        {"a table's file twice, in another case",
         [](const QString &j) { QFile::copy(QDir(j).filePath("TMeses.DB"), QDir(j).filePath("TMESES.DB")); }},
        {"a leftover journal", [](const QString &j) { QFile::copy(QDir(j).filePath("TActos.DB"), QDir(j).filePath("TActos.DB-journal")); }},
        {"a table's one file under another name",
         [](const QString &j) { QFile::rename(QDir(j).filePath("TActos.DB"), QDir(j).filePath("TActos.bak")); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case damages a fresh copy of the set, so no case inherits another's damage.
        const QString copia = carpeta.path() + "/copia";
        QDir(copia).removeRecursively();
        Carpeta::copiarCarpeta(juego, copia);
        c.estropear(copia);
        Recuperar(copia);
        ComprobarCajas(msgs, {AvisoEsperado(kIncompleta, kTitulo)});
        // No answer was queued, so any question would have run the fake dry.
        EXPECT_FALSE(msgs.ranDry) << "no question was asked";
        // The data folder is unchanged byte for byte.
        EXPECT_EQ(Contenidos(carpeta.base()), base);
        EXPECT_TRUE(Listo(principal()));
        EXPECT_TRUE(dm().TEscrituras->isActive());
    }
}

TEST_F(Mantenimiento, DecliningEitherQuestionChangesNothing)
{
    const QString juego = HacerCopia();
    msgs.shown.clear();
    // The set differs from the data folder, so a restore would show.
    dm().TPersonas->first();
    dm().TPersonas->deleteRecord();
    const QMap<QString, QByteArray> base = Contenidos(carpeta.base());
    for (const bool primera : {false, true}) {
        SCOPED_TRACE(primera ? "No to the second question" : "No to the first question");
        // The first round queues only No, for the first question; the second queues Yes then No,
        // reaching the confirmation.
        msgs.answer(primera);
        if (primera)
            msgs.answer(false);
        Recuperar(juego);
        if (primera)
            ComprobarCajas(msgs, {PreguntaEsperada(kPregunta, kTitulo), PreguntaEsperada(kConfirma, "  Atención")});
        else
            ComprobarCajas(msgs, {PreguntaEsperada(kPregunta, kTitulo)});
        EXPECT_EQ(Contenidos(carpeta.base()), base);
        EXPECT_TRUE(Listo(principal()));
        EXPECT_TRUE(dm().TPersonas->isActive()) << "the tables stay open and usable";
        // Moving to the last row shows the table still navigable after the window.
        dm().TPersonas->last();
    }
}

TEST_F(Mantenimiento, TheDataFolderAndItsWorkFoldersAreNoSource)
{
    HacerCopia();
    msgs.shown.clear();
    const QMap<QString, QByteArray> base = Contenidos(carpeta.base());
    struct Caso {
        QString carpeta, texto;
    };
    // The data folder itself and its Respaldo work folder, each refused with its own notice.
    const Caso casos[] = {
        {carpeta.base(), "\rLa Carpeta Seleccionada es la Carpeta de la Base de Datos.\r\r"
                         "Seleccione la Carpeta de una Copia de Respaldo."},
        {QDir(carpeta.base()).filePath("Respaldo"),
         "\rLa Carpeta Seleccionada es una Carpeta de Trabajo de la Base de Datos, no una Copia de Respaldo.\r\r"
         "Seleccione la Carpeta de una Copia de Respaldo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.carpeta.toStdString());
        Recuperar(c.carpeta);
        ComprobarCajas(msgs, {AvisoEsperado(c.texto, kTitulo)});
        EXPECT_FALSE(msgs.ranDry) << "no question was asked";
    }
    // Neither refusal changed any file of the data folder.
    EXPECT_EQ(Contenidos(carpeta.base()), base);
}

// A copy that fails midway, for any reason, leaves the database as it was and says so; the
// tables open again when the window closes.
TEST_F(Mantenimiento, ARestoreThatFailsMidwayLeavesTheDatabaseIntact)
{
    const QString juego = HacerCopia();
    msgs.shown.clear();
    dm().TPersonas->first();
    dm().TPersonas->deleteRecord();   // the database now differs from the set
    const QMap<QString, QByteArray> base = Contenidos(carpeta.base());
    const QMap<QString, QStringList> filas = Filas(carpeta.base());
    struct Caso {
        const char *nombre;
        std::function<void(const QString &)> preparar;
        // A limit is set only when nonzero; 150 * 1024 is 153600 bytes.
        rlim_t limite;   // largest file the process may write (0: none)
    };
    const Caso casos[] = {
        {"a table's file in the set cannot be read", [](const QString &j) { Ilegible(QDir(j).filePath("TPersonas.DB")); }, 0},
        {"the disk fills up", [](const QString &) {}, 150 * 1024},
        {"a staged table does not open", [](const QString &j) {
             // The set's TVendedores.DB replaced with 8192 'x' bytes: it copies but does not open
             // as a table.
             QFile f(QDir(j).filePath("TVendedores.DB"));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(8192, 'x'));
         }, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString copia = carpeta.path() + "/copia";
        QDir(copia).removeRecursively();
        Carpeta::copiarCarpeta(juego, copia);
        c.preparar(copia);
        // Yes to the question and to the confirmation, so the copy starts.
        msgs.answer(true);
        msgs.answer(true);
        ConVentana([&] { principal().MRecuperar->trigger(); },
                   [&](QDialog &w) {
                       ElegirCarpeta(w, copia);
                       {
                           // The limit lives only for the click on BitBtn1; leaving the block
                           // restores it before the checks and the close.
                           std::unique_ptr<LimiteArchivos> limite;
                           if (c.limite)
                               limite = std::make_unique<LimiteArchivos>(c.limite);
                           Clic(Control(&w, "BitBtn1"));
                       }
                       // The question, the confirmation and the failure box; the first two are
                       // erased so ComprobarFracaso sees only the failure.
                       ASSERT_EQ(msgs.shown.size(), 3u);
                       msgs.shown.erase(msgs.shown.begin(), msgs.shown.begin() + 2);
                       ComprobarFracaso(msgs, "La Base de Datos Actual no fue Modificada.");
                       // BitBtn3 closes the window, as it does when only looking.
                       Clic(Control(&w, "BitBtn3"));
                   });
        // No missing-files notice, so every table file is in place.
        ComprobarCajas(msgs, {});   // every file is still there: no notice as the window closes
        EXPECT_EQ(Contenidos(carpeta.base()), base);
        EXPECT_EQ(Filas(carpeta.base()), filas);
        EXPECT_TRUE(Listo(principal()));
        EXPECT_TRUE(dm().TPersonas->isActive());
        // The staging folder is removed on failure too.
        EXPECT_FALSE(QFileInfo::exists(carpeta.base() + "-Restauracion"));
    }
}

TEST_F(Mantenimiento, ABackupThatFailsMidwaySaysSoAndLeavesNoSet)
{
    struct Caso {
        const char *nombre;
        bool ilegible;
        rlim_t limite;
    };
    const Caso casos[] = {{"a file of the data folder cannot be read", true, 0}, {"the destination fills up", false, 150 * 1024}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Made unreadable only in the first case; in the second the file is never created and
        // removing it does nothing.
        const QString raro = QDir(carpeta.base()).filePath("zz-ilegible.txt");
        if (c.ilegible)
            Ilegible(raro);
        ConVentana([&] { principal().MCopiaRespaldo->trigger(); },
                   [&](QDialog &w) {
                       {
                           std::unique_ptr<LimiteArchivos> limite;
                           if (c.limite)
                               limite = std::make_unique<LimiteArchivos>(c.limite);
                           Clic(Control(&w, "BitBtn1"));
                       }
                       ComprobarFracaso(msgs, "La Copia de Respaldo no fue Generada.");
                       Clic(Control(&w, "BitBtn2"));
                   });
        // Juego() is the path of today's set; a failed backup leaves no folder there.
        EXPECT_FALSE(QFileInfo::exists(Juego())) << "no set is left half made";
        EXPECT_TRUE(Listo(principal()));
        QFile::remove(raro);
    }
    // An earlier set of the same day is kept as it was when a later backup fails.
    HacerCopia();
    msgs.shown.clear();
    const QMap<QString, QByteArray> anterior = Contenidos(Juego());
    Ilegible(QDir(carpeta.base()).filePath("zz-ilegible.txt"));
    HacerCopia();
    ComprobarFracaso(msgs, "La Copia de Respaldo no fue Generada.");
    // The failed backup left the earlier set's contents as they were.
    EXPECT_EQ(Contenidos(Juego()), anterior);
}

TEST_F(Mantenimiento, ClosingTheRecoveryWindowSetsTheCommandsFromTheFiles)
{
    // Closing after only looking: the session is active again and the commands stay.
    ConVentana([&] { principal().MRecuperar->trigger(); }, [](QDialog &w) { Clic(Control(&w, "BitBtn3")); });
    ComprobarCajas(msgs, {});
    EXPECT_TRUE(dm().Sesion1->isActive());
    EXPECT_TRUE(Listo(principal()));
    // A table file gone while the window was open: the notice as it closes, then only recovery.
    ConVentana([&] { principal().MRecuperar->trigger(); },
               [&](QDialog &w) {
                   // The file disappears while the window is open, so the check runs as the window
                   // closes.
                   QFile::remove(QDir(carpeta.base()).filePath("TActos.DB"));
                   // Closing through reject, as the close box does, runs the same check as
                   // BitBtn3.
                   w.reject();   // the close box
               });
    ComprobarCajas(msgs, {AvisoEsperado(kFaltan, "  Atención")});
    // With a table missing, the commands needing the tables are disabled and only recovery stays.
    EXPECT_FALSE(principal().MEscribano->isEnabled());
    EXPECT_FALSE(principal().MReparar->isEnabled());
    EXPECT_TRUE(principal().MRecuperar->isEnabled());
}

TEST_F(Mantenimiento, AbrirOffersTheSetArchivesAndKeepsTheChosenOne)
{
    // A zip named to match the dialog's filter, in the data folder's Respaldo folder.
    const QString zip = QDir(QDir(carpeta.base()).filePath("Respaldo")).filePath("ESCRDB-08-12-2026.zip");
    QDir().mkpath(QFileInfo(zip).path());
    // Opening for writing creates it empty; the test only needs it to exist.
    QFile(zip).open(QIODevice::WriteOnly);
    ConVentana([&] { principal().MRecuperar->trigger(); },
               [&](QDialog &w) {
                   auto &ventana = static_cast<TFRecuperar_Backup &>(w);
                   EXPECT_TRUE(Control(&w, "BitBtn1")->isEnabled()) << "\"&Recupera Copia\" is enabled from the start";
                   // BitBtn2 has the focus as the window opens.
                   EXPECT_EQ(Foco(), "BitBtn2");
                   // BitBtn2 opens a file dialog, handled by the nested ConVentana.
                   ConVentana([&] { Clic(Control(&w, "BitBtn2")); },
                              [&](QDialog &d) {
                                  auto &dialogo = static_cast<QFileDialog &>(d);
                                  EXPECT_EQ(dialogo.nameFilters(), QStringList{"DJ ESCR DB (ESCRDB-*.zip)"});
                                  EXPECT_EQ(dialogo.defaultSuffix(), "zip");
                                  // The file's name typed in its box, then Enter.
                                  auto *nombre = d.findChild<QLineEdit *>("fileNameEdit");
                                  ASSERT_NE(nombre, nullptr);
                                  nombre->setFocus();
                                  nombre->setText(zip);
                                  Tecla(Qt::Key_Return);
                              });
                   // Canonical paths compare equal even when the chosen path differs in separators
                   // or links.
                   EXPECT_EQ(QFileInfo(ventana.ArchivoElegido).canonicalFilePath(), QFileInfo(zip).canonicalFilePath());
                   EXPECT_TRUE(Control(&w, "BitBtn1")->isEnabled());
                   Clic(Control(&w, "BitBtn3"));
               });
    ComprobarCajas(msgs, {});
}
