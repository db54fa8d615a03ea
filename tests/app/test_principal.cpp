// The main window's start-up check and command states, on real folders.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "tests/support/Conductor.h"
#include "data/Esquema.h"
#include "data/TDModulo.h"
#include "tests/support/Cajas.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The notice expected whenever a table file is missing at start-up; every test that expects it
// pairs it with the title "  Atención", leading spaces included.
const QString kFaltan = QStringLiteral(
    "\rNo se ha/n Encontrado el/los Archivo/s de la Base de Datos.\r\r"
    "Se habilitará solo la opción de Recuperación de Copia de Respaldo.");

// One flag per group of commands that the tests check together: the notary menu, the deeds menu,
// the four toolbar buttons, maintenance (repair and backup), and the commands that must stay
// enabled in every state.
struct Estado {
    bool escribano, escrituras, botones, mantenimiento, siempre;
};

// Reads the window's enabled states into an Estado and checks two groupings on the way. The four
// toolbar buttons must be all on or all off, so their AND must equal their OR. Repair and backup
// must agree. siempre is the AND of recover, exit (menu and button) and about, so one of them
// disabled makes it false.
Estado estado(TFPrincipal &p)
{
    const bool botones = p.SBPadronPersonas->isEnabled() && p.SBPadronMartilleroVendedor->isEnabled()
                         && p.SBAdmEscrituras->isEnabled() && p.SBAdmddjj->isEnabled();
    const bool algunBoton = p.SBPadronPersonas->isEnabled() || p.SBPadronMartilleroVendedor->isEnabled()
                            || p.SBAdmEscrituras->isEnabled() || p.SBAdmddjj->isEnabled();
    EXPECT_EQ(botones, algunBoton) << "the four toolbar buttons go together";
    EXPECT_EQ(p.MReparar->isEnabled(), p.MCopiaRespaldo->isEnabled());
    return {p.MEscribano->isEnabled(), p.MEscrituras->isEnabled(), botones, p.MReparar->isEnabled(),
            p.MRecuperar->isEnabled() && p.MSalir->isEnabled() && p.SBSalir->isEnabled() && p.MAcercaDe->isEnabled()};
}

// Compares every field but siempre with e; siempre must be true whatever e holds, so the last
// field of each constant below is always true.
void esperarEstado(TFPrincipal &p, Estado e)
{
    const Estado s = estado(p);
    EXPECT_EQ(s.escribano, e.escribano);
    EXPECT_EQ(s.escrituras, e.escrituras);
    EXPECT_EQ(s.botones, e.botones);
    EXPECT_EQ(s.mantenimiento, e.mantenimiento);
    EXPECT_TRUE(s.siempre) << "recovery, exit and the about box are always available";
}

// Files missing: notary, deeds, toolbar and maintenance are off, and only the always-on group is
// left.
const Estado kBaseFaltante{false, false, false, false, true};
// Files present but no notary row: the notary command and maintenance are on, deeds and the
// toolbar are off.
const Estado kSinEscribano{true, false, false, true, true};
const Estado kListo{true, true, true, true, true};

} // namespace

// FormActivate is never called here, so the start-up check does not run; the & in the menu texts
// marks each menu's mnemonic letter.
TEST(Principal, TitleMenusAndToolbar)
{
    Carpeta c;
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    TFPrincipal &p = *app.principal;
    EXPECT_EQ(p.windowTitle(), "Escribanos - Declaraciones Juradas");
    EXPECT_EQ(p.MEscribano->text(), "&Escribano");
    EXPECT_EQ(p.MEscrituras->text(), "E&scrituras");
    EXPECT_EQ(p.MRecuperar->text(), "R&ecuperar desde Copia de Respaldo");
    EXPECT_EQ(p.SBPadronPersonas->toolTip(), "Padrón de Personas (Partes)");
    EXPECT_EQ(p.SBAdmddjj->toolTip(), "Adm. de Declaraciones Juradas");
    EXPECT_EQ(p.SBAdmEscrituras->cursor().shape(), Qt::PointingHandCursor);
    p.show();
    // The toolbar in order, each of the first four with its own greyed picture for when it is
    // disabled.
    const QList<QPair<QToolButton *, QString>> barra = {{p.SBPadronPersonas, "personas"},
                                                        {p.SBPadronMartilleroVendedor, "martilleros"},
                                                        {p.SBAdmEscrituras, "escrituras"},
                                                        {p.SBAdmddjj, "ddjj"}};
    // Starting at -1 lets the first button, at x 0 or more, pass the strictly-greater check; each
    // later button must lie strictly to the right of the previous one, and exit must lie after all
    // four.
    int x = -1;
    for (const auto &[boton, dibujo] : barra) {
        EXPECT_GT(boton->x(), x) << dibujo.toStdString();
        x = boton->x();
        // Both images are brought to the same premultiplied format, so the test compares pixels
        // and not two encodings of the same picture.
        const QImage gris =
            QPixmap(":/" + dibujo + "_gris.png").toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(gris.isNull()) << dibujo.toStdString();
        // The disabled-mode pixmap, taken at the picture's own size, must match the greyed picture
        // file exactly.
        const QImage mostrado = boton->icon().pixmap(gris.size(), QIcon::Disabled).toImage();
        EXPECT_TRUE(mostrado.convertToFormat(QImage::Format_ARGB32_Premultiplied) == gris) << dibujo.toStdString();
    }
    EXPECT_GT(p.SBSalir->x(), x);
    esperarEstado(p, kListo);   // everything enabled until the check runs
    EXPECT_TRUE(msgs.shown.empty());
}

// The data folder exists but is empty. The start-up check shows exactly one notice, and the notary
// table stays closed.
TEST(Principal, EmptyDataFolderLeavesOnlyRecovery)
{
    Carpeta c;
    QDir().mkpath(c.base());
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    // The start-up check runs in FormActivate, not in the constructor, which is why
    // TitleMenusAndToolbar sees no box.
    app.principal->FormActivate();
    ComprobarCajas(msgs, {AvisoEsperado(kFaltan, "  Atención")});
    esperarEstado(*app.principal, kBaseFaltante);
    EXPECT_FALSE(app.modulo->TEscribano->isActive());
}

// With the delivered database every table of the module opens and no box is shown, yet the
// commands stay in the no-notary state.
TEST(Principal, DeliveredDatabaseStartsWithoutNotary)
{
    Carpeta c;
    c.copiarBaseEntregada();
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    app.principal->FormActivate();
    EXPECT_TRUE(msgs.shown.empty());
    esperarEstado(*app.principal, kSinEscribano);
    for (eng::Table *t : app.modulo->Tablas())
        EXPECT_TRUE(t->isActive()) << t->objectName().toStdString();
}

TEST(Principal, OneMissingTableFileCountsAsMissingDatabase)
{
    Carpeta c;
    c.copiarBaseEntregada();
    // Removing any one of the table files is enough: ArchivosPresentes turns false and the result
    // matches an empty folder.
    ASSERT_TRUE(QFile::remove(QDir(c.base()).filePath("TVendedores.DB")));
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    EXPECT_FALSE(app.modulo->ArchivosPresentes());
    app.modulo->AbrirTablas();   // does nothing
    EXPECT_FALSE(app.modulo->TEscribano->isActive());
    app.principal->FormActivate();
    ComprobarCajas(msgs, {AvisoEsperado(kFaltan, "  Atención")});
    esperarEstado(*app.principal, kBaseFaltante);
}

// Two kinds of damage: TPersonas.DB replaced by 4096 bytes of 'x', and TEscribano.DB cut to zero
// bytes. Either one gives one engine error box, and the state is kSinEscribano, not kBaseFaltante,
// because every file is present.
TEST(Principal, ADamagedTableIsReportedAndItsCommandsStayOff)
{
    struct Caso {
        const char *file;
        QByteArray contents;
    };
    for (const Caso &c : {Caso{"TPersonas.DB", QByteArray(4096, 'x')}, Caso{"TEscribano.DB", QByteArray()}}) {
        Carpeta carpeta;
        carpeta.copiarBaseEntregada();
        QFile f(QDir(carpeta.base()).filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contents);
        f.close();
        FakeMessages msgs;
        Aplicacion app(carpeta.path(), carpeta.config());
        app.principal->FormActivate();
        // ASSERT ends the whole test before shown[0] is read if the count is not one.
        ASSERT_EQ(msgs.shown.size(), 1u) << c.file;
        // The engine's own report in the default error box: the application's title, OK.
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error) << c.file;
        EXPECT_EQ(msgs.shown[0].title, "Declaraciones Juradas - Escribanos");
        EXPECT_EQ(msgs.shown[0].buttons, Messages::Buttons::Ok);
        EXPECT_FALSE(msgs.shown[0].text.isEmpty());
        esperarEstado(*app.principal, kSinEscribano);
    }
}

TEST(Principal, RecoveryThatRestoresTheFilesEnablesCommandsWithoutRestart)
{
    Carpeta c;
    QDir().mkpath(c.base());
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    app.principal->FormActivate();
    ComprobarCajas(msgs, {AvisoEsperado(kFaltan, "  Atención")});
    esperarEstado(*app.principal, kBaseFaltante);

    // What a restore leaves in the data folder, put there while the recovery window is open
    // and closed without restoring.
    c.copiarBaseEntregada();
    // The rejected recovery window still triggers the check again. The files are already back, so
    // the commands turn on without a notice.
    ConVentana([&] { app.principal->MRecuperarClick(); }, [](QDialog &w) { w.reject(); });
    esperarEstado(*app.principal, kSinEscribano);   // the restored data has no notary
    ComprobarCajas(msgs, {});

    // Removing a file and recovering again turns the commands back off and brings the notice back,
    // so the check runs after every recovery, in both directions.
    QFile::remove(QDir(c.base()).filePath("TActos.DB"));
    ConVentana([&] { app.principal->MRecuperarClick(); }, [](QDialog &w) { w.reject(); });
    esperarEstado(*app.principal, kBaseFaltante);
    ComprobarCajas(msgs, {AvisoEsperado(kFaltan, "  Atención")});
}

TEST(Principal, NotaryCommandCancelledLeavesTheTableEmpty)
{
    Carpeta c;
    c.copiarBaseEntregada();
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    app.principal->FormActivate();
    app.principal->show();
    ConVentana([&] { app.principal->MEscribano->trigger(); },
               [](QDialog &w) {
                   // A typed name followed by Cancel must leave no row and the table in Browse,
                   // not stuck in Insert.
                   Escribir(Control(&w, "EApellidoNombre"), "GARCIA");
                   Clic(Control(&w, "BCancelar"));
               });
    EXPECT_TRUE(app.modulo->TEscribano->isEmpty());
    EXPECT_EQ(app.modulo->TEscribano->state(), eng::Dataset::State::Browse);
    esperarEstado(*app.principal, kSinEscribano);
}

TEST(Principal, ExitWritesAndClosesTheTables)
{
    Carpeta c;
    c.copiarBaseEntregada();
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    app.principal->show();
    app.principal->FormActivate();
    // Exit must hide the window and leave every table of the module inactive.
    app.principal->MSalirClick();
    EXPECT_FALSE(app.principal->isVisible());
    for (eng::Table *t : app.modulo->Tablas())
        EXPECT_FALSE(t->isActive());
}

// The first module sets the alias to its data folder. A second module started from another folder,
// with the same configuration folder, keeps that first path instead of pointing the alias at its
// own folder.
TEST(Modulo, FirstRunCreatesTheAliasAndLaterRunsKeepIt)
{
    Carpeta c;
    QString first;
    {
        TDModulo dm(c.path(), c.config());
        first = dm.Sesion1->aliasPath(TDModulo::kAlias);
        EXPECT_EQ(QDir(first), QDir(c.base()));
    }
    Carpeta moved;
    TDModulo again(moved.path(), c.config());   // the program now runs elsewhere
    EXPECT_EQ(again.Sesion1->aliasPath(TDModulo::kAlias), first);
}

TEST(Modulo, AliasFailureShowsTheErrorBoxAndTheProgramGoesOn)
{
    Carpeta c;
    // A plain file where the configuration folder should be, so the alias cannot be created.
    const QString notAFolder = QDir(c.path()).filePath("config-archivo");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    c.copiarBaseEntregada();
    FakeMessages msgs;
    TDModulo dm(c.path(), notAFolder);
    ComprobarCajas(msgs, {{Messages::Kind::Error, "Declaraciones Juradas - Escribanos",
                           "Error creando el Alias: ddjj_escribanos", Messages::Buttons::Ok}});
    // Opening then fails with the engine's own readable error, never a crash.
    try {
        dm.AbrirTablas();
        // Reached only if AbrirTablas returned without throwing.
        FAIL() << "tables opened without a usable engine configuration";
    } catch (const eng::EngineError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(BaseEntregada, ThirteenProtectedTablesAndTheFolders)
{
    const QDir base(QStringLiteral(DDJJ_BASE_ENTREGADA));
    for (const QString &file : ddjj::ArchivosTablas())
        EXPECT_TRUE(eng::Session::fileExists(base.path(), file)) << file.toStdString();
    // entryList(QDir::Files) counts files only, so the three subfolders are not counted, and any
    // extra file breaks this count.
    EXPECT_EQ(base.entryList(QDir::Files).size(), 13);
    for (const char *sub : {"ddjj", "Respaldo", "back"})
        EXPECT_TRUE(base.exists(sub)) << sub;

    Carpeta c;
    c.copiarBaseEntregada();
    // A bare session with only a standard alias to the copy must fail to open every table, while
    // the module's own AbrirTablas opens them in the other tests.
    eng::Session s("SinClave", c.config());
    s.addStandardAlias("b", c.base(), "STANDARD");
    for (const QString &file : ddjj::ArchivosTablas()) {
        eng::Table t(&s);
        t.setDatabaseName("b");
        t.setTableName(file);
        EXPECT_THROW(t.open(), eng::EngineError) << file.toStdString();
    }
}

TEST(BaseEntregada, ReferenceRowsAndTheNotarysProvince)
{
    Carpeta c;
    c.copiarBaseEntregada();
    FakeMessages msgs;
    TDModulo dm(c.path(), c.config());
    dm.AbrirTablas();
    ASSERT_EQ(dm.TMeses->recordCount(), 12);
    QStringList meses;
    int n = 1;
    // n moves forward with next(), so the k-th row must hold Nro_mes k: the twelve months come
    // back in order.
    for (dm.TMeses->first(); !dm.TMeses->eof(); dm.TMeses->next(), ++n) {
        EXPECT_EQ(dm.TMeses->field("Nro_mes")->asInteger(), n);
        meses << dm.TMeses->field("Mes")->asString();
    }
    EXPECT_EQ(meses.first(), "ENERO");
    EXPECT_EQ(meses.last(), "DICIEMBRE");
    EXPECT_GT(dm.TTiposActos->recordCount(), 5);
    EXPECT_GT(dm.TCaracterPartes->recordCount(), 5);
    // Inserting fills Provincia with kProvinciaEscribano as its default; cancel discards the row,
    // so nothing is written.
    dm.TEscribano->insert();
    EXPECT_EQ(dm.TEscribano->field("Provincia")->asString(), ddjj::kProvinciaEscribano);
    dm.TEscribano->cancel();
}
