// The deed editor, opened from the deeds administration as the notary does: the completeness
// check and where each of its codes sends the focus, the buttons on opening, the confirmation of
// rows left unconfirmed, the close box, cancelling new deeds, deleting acts and parties with
// their two questions, the Enter key, and an engine failure while saving.
#include "tests/deeds/Escrituras.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kIncompleta = QStringLiteral("\rDatos de la Escritura Incompletos.\r\rVerifique.");
const QString kSinActos =
    QStringLiteral("\rPara Confirmar los Datos de la Escritura.\rDebe Incorporar al Menos Un Acto.\r\rVerifique.");
const QString kSinPartes = QStringLiteral(
    "\rPara Confirmar los Datos de la Escritura.\rDebe Incorporar al Menos una Parte por Acto Generado.\r\rVerifique.");
const QString kNoCerrar = QStringLiteral("\rNo es posible Cerrar la Ventana.\r\rDebe presionar los Botones de GUARDAR o "
                                         "CANCELAR,\rpara salir de la Misma.");
const QString kBajaActo =
    QStringLiteral("\rSe Procederá a la Baja del Acto Seleccionado, con el mismo\rse Eliminarán tanto las Partes de "
                   "Actos, como los Inmuebles Asociados.\r\r¿Está Seguro de Realizar esta Operación?");
const QString kBajaParte =
    QStringLiteral("\rSe Procederá a Eliminar la Parte Seleccionada.\r\r¿Está Seguro de Confirmar la Operación?");

QString Borrar(const char *falta)
{
    return QStringLiteral("\rAl Cancelar y como la Escritura no Posee %1.\rSe procederá a Borrar la Escritura.\r\r"
                          "¿Confirma la Operación?")
        .arg(QString::fromUtf8(falta));
}

struct CasoCodigo {
    const char *nombre;
    const char *vaciar;        // the header box emptied (none: the deed's rows decide)
    QString aviso;             // notice of "&Guardar"
    const char *focoGuardar;
    QString pregunta;          // question of "&Cancelar"
    const char *focoCancelar;
};

void PrintTo(const CasoCodigo &c, std::ostream *os) { *os << c.nombre; }

const CasoCodigo kCodigos[] = {
    {"Numero", "DBENumero", kIncompleta, "DBENumero", Borrar("los Datos para el Número de Escritura"), "DBENumero"},
    {"Fecha", "DBEFecha", kIncompleta, "DBENumero", Borrar("los Datos para Fecha de la Escritura"), "DBEFecha"},
    {"Sellado", "DBESellado", kIncompleta, "DBESellado", Borrar("los Datos para el Número de Sellado de la Escritura"),
     "DBESellado"},
    {"MontoTotal", "DBEMontoTotal", kIncompleta, "DBEMontoTotal",
     Borrar("los Datos para el Monto Total de la Escritura"), "DBEMontoTotal"},
    {"ImporteRetenido", "DBEImporteRetenido", kIncompleta, "DBEMontoTotal",
     Borrar("los Datos para el Importe Retenido de la Escritura"), "DBEImporteRetenido"},
    {"SinActos", nullptr, kSinActos, "BNuevoActo", Borrar("Actos de la Escritura"), "BNuevoActo"},
    {"ActoSinParte", nullptr, kSinPartes, "BNuevaParte", Borrar("Partes de la Escritura"), "BNuevaParte"},
};

class EditorEscritura : public Escrituras {
protected:
    bool habilitado(QDialog &w, const char *boton) { return Control(&w, boton)->isEnabled(); }
    qint64 filas(const char *tabla) { return Id(QStringLiteral("select count(*) from %1").arg(tabla)); }
    // An act written straight into the deed (test data), confirmed, without parties.
    void ActoSinParte(qint64 escritura)
    {
        AgregarFila("TActos.DB", {{"Id_escritura", escritura}, {"Id_tipo_acto", 2}, {"Monto_acto", 1.0}, {"Marca", "S"}});
        dm().TActos->refresh();
    }
};

class Codigos : public EditorEscritura, public ::testing::WithParamInterface<CasoCodigo> {};

} // namespace

// Each incomplete deed: the notice of "&Guardar" and its focus, then the question of
// "&Cancelar": No keeps the window with its focus, Yes removes the deed with all its rows.
TEST_P(Codigos, SaveRefusesAndCancelOffersToRemove)
{
    const CasoCodigo &c = GetParam();
    const qint64 deed = QLatin1String(c.nombre) == QLatin1String("SinActos") ? EscrituraCargada(10, QDate(2011, 3, 9))
                                                                              : EscrituraCompleta(10);
    if (QLatin1String(c.nombre) == QLatin1String("ActoSinParte"))
        ActoSinParte(deed);
    Editor(10, [&](QDialog &ed) {
        if (c.vaciar)
            Escribir(Control(&ed, c.vaciar), QString());
        Clic(Control(&ed, "BGuardar"));
        ComprobarCajas(msgs, {AvisoEsperado(c.aviso)});
        EXPECT_EQ(Foco(), c.focoGuardar);
        msgs.answer(false);
        Clic(Control(&ed, "BCancelar"));
        ComprobarCajas(msgs, {PreguntaEsperada(c.pregunta)});
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(Foco(), c.focoCancelar);
        msgs.answer(true);
        Clic(Control(&ed, "BCancelar"));
        ComprobarCajas(msgs, {PreguntaEsperada(c.pregunta)});
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(filas("TEscrituras"), 0);
    for (const char *t : {"TActos", "TPartes_Acto", "TInmuebles", "TMartilleros", "TVendedores"})
        EXPECT_EQ(filas(t), 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Editor, Codigos, ::testing::ValuesIn(kCodigos),
                         [](const auto &info) { return std::string(info.param.nombre); });

// An amount of zero is an amount: the deed is complete and saved.
TEST_F(EditorEscritura, ZeroWithheldIsComplete)
{
    EscrituraCompleta(10);
    EXPECT_EQ(Editor(10,
                     [&](QDialog &ed) {
                         Escribir(Control(&ed, "DBEImporteRetenido"), "0");
                         Clic(Control(&ed, "BGuardar"));
                     }),
              QDialog::Accepted);
    ComprobarCajas(msgs, {});
    EXPECT_EQ(FilasArchivo("TEscrituras.DB", "select printf('%.2f', Importe_retenido) from TEscrituras"),
              QStringList{"0.00"});
}

// On opening, each list's buttons follow its rows, whatever an earlier showing left.
TEST_F(EditorEscritura, OpeningSetsTheButtonsByTheRows)
{
    const qint64 completa = EscrituraCompleta(10);
    AgregarFila("TInmuebles.DB", {{"Id_acto", Id("select min(Id_acto) from TActos")}, {"Marca", "S"}});
    AgregarFila("TMartilleros.DB", {{"Id_escritura", completa}, {"Id_martillero_vendedor", 1}, {"Marca", "S"}});
    AgregarFila("TVendedores.DB", {{"Id_escritura", completa}, {"Id_martillero_vendedor", 1}, {"Marca", "S"}});
    const qint64 sinActos = EscrituraCargada(11, QDate(2011, 3, 9));
    AgregarFila("TMartilleros.DB", {{"Id_escritura", sinActos}, {"Id_martillero_vendedor", 1}, {"Marca", "S"}});
    for (eng::Table *t : dm().Tablas())
        t->refresh();

    const QStringList botones = {"BModifActo",       "BBajaActo",        "BNuevaParte",     "BModifParte",
                                 "BBajaParte",       "BNuevoInmueble",   "BModifInmueble",  "BBajaInmueble",
                                 "BNuevoMartillero", "BModifMartillero", "BBajaMartillero", "BNuevoVendedor",
                                 "BModifVendedor",   "BBajaVendedor",    "BNuevoActo",      "BGuardar",
                                 "BCancelar"};
    auto estado = [&](QDialog &ed) {
        QStringList on;
        for (const QString &b : botones)
            if (Control(&ed, b)->isEnabled())
                on << b;
        return on;
    };
    Editor(10, [&](QDialog &ed) {
        EXPECT_EQ(estado(ed), botones);
        Clic(Control(&ed, "BCancelar"));
    });
    msgs.answer(true);   // deed 11 has no acts: "&Cancelar" offers to remove it
    Editor(11, [&](QDialog &ed) {
        EXPECT_EQ(estado(ed), QStringList({"BNuevoMartillero", "BModifMartillero", "BBajaMartillero", "BNuevoActo",
                                           "BGuardar", "BCancelar"}));
        Clic(Control(&ed, "BCancelar"));
    });
    ComprobarCajas(msgs, {PreguntaEsperada(Borrar("Actos de la Escritura"))});
}

// Rows an interrupted run left unconfirmed are confirmed when the deed is opened, so that a
// "&Cancelar" keeps them.
TEST_F(EditorEscritura, OpeningConfirmsRowsLeftUnconfirmed)
{
    const qint64 deed = EscrituraCargada(10, QDate(2011, 3, 9));
    AgregarFila("TActos.DB", {{"Id_escritura", deed}, {"Id_tipo_acto", 1}, {"Monto_acto", 1.0}});
    const qint64 acto = Id("select max(Id_acto) from TActos");
    AgregarFila("TPartes_Acto.DB", {{"Id_acto", acto}, {"Id_persona", 1}, {"Id_Caracter", 1}, {"Porcentaje_exension", 0.0}});
    AgregarFila("TInmuebles.DB", {{"Id_acto", acto}, {"Identificacion", "01-1"}});
    AgregarFila("TMartilleros.DB", {{"Id_escritura", deed}, {"Id_martillero_vendedor", 1}});
    AgregarFila("TVendedores.DB", {{"Id_escritura", deed}, {"Id_martillero_vendedor", 1}});
    for (eng::Table *t : dm().Tablas())
        t->refresh();
    Editor(10, [&](QDialog &ed) { Clic(Control(&ed, "BCancelar")); });
    ComprobarCajas(msgs, {});
    for (const auto &[archivo, tabla] : {std::pair{"TActos.DB", "TActos"}, std::pair{"TPartes_Acto.DB", "TPartes_Acto"},
                                         std::pair{"TInmuebles.DB", "TInmuebles"},
                                         std::pair{"TMartilleros.DB", "TMartilleros"},
                                         std::pair{"TVendedores.DB", "TVendedores"}})
        Tabla(archivo, QStringLiteral("select printf('%s', Marca) from %1").arg(tabla), {"S"});
}

// The close box (and Escape): an untouched new deed leaves nothing behind; a typed one and an
// existing one are refused with the notice.
TEST_F(EditorEscritura, CloseBox)
{
    EscrituraCompleta(10);
    Administracion([&](QDialog &adm) {
        EXPECT_EQ(Abrir(adm, "BNueva", [&](QDialog &ed) { ed.close(); }), QDialog::Rejected);
        ComprobarCajas(msgs, {});
        EXPECT_EQ(dm().TEscrituras->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(dm().TEscrituras->recordCount(), 1);

        Abrir(adm, "BNueva", [&](QDialog &ed) {
            Teclear("12");
            Tecla(Qt::Key_Tab);
            ed.close();
            Tecla(Qt::Key_Escape);
            ComprobarCajas(msgs, {AvisoEsperado(kNoCerrar), AvisoEsperado(kNoCerrar)});
            EXPECT_TRUE(ed.isVisible());
            EXPECT_EQ(Control<QLineEdit>(&ed, "DBENumero")->text(), "12") << "what was typed stays";
            // "&Cancelar" abandons it: another deed is listed, so nothing is asked.
            Clic(Control(&ed, "BCancelar"));
        });
        ComprobarCajas(msgs, {});
        EXPECT_EQ(dm().TEscrituras->recordCount(), 1);

        Abrir(adm, "BModificar", [&](QDialog &ed) {
            ed.close();
            ComprobarCajas(msgs, {AvisoEsperado(kNoCerrar)});
            EXPECT_TRUE(ed.isVisible()) << "an existing deed, even untouched";
            Clic(Control(&ed, "BCancelar"));
        });
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    EXPECT_EQ(filas("TEscrituras"), 1);
}

// "&Cancelar" of a new deed already stored with rows removes it with all its rows and closes
// without a question; the deed that becomes current, even an incomplete one, is not touched.
TEST_F(EditorEscritura, CancellingANewDeedLeavesTheOthers)
{
    EscrituraCargada(11, QDate(2011, 3, 9));   // no acts: incomplete
    Administracion([&](QDialog &adm) {
        Abrir(adm, "BNueva", [&](QDialog &ed) {
            Teclear("12");
            Abrir(ed, "BNuevoActo", [&](QDialog &d) {
                Elegir(Control(&d, "DBLCBTipoActo"), "DONACION");
                Escribir(Control(&d, "DBEMonto"), "1");
                Clic(Control(&d, "BGuardar"));
            });
            Abrir(ed, "BNuevoMartillero", [&](QDialog &d) {
                Elegir(Control(&d, "DBLCBRazonSocial"), kMartilleroUno);
                Escribir(Control(&d, "DBEImporteSujeto"), "1");
                Escribir(Control(&d, "DBEImporteRetenido"), "1");
                Clic(Control(&d, "BGuardar"));
            });
            EXPECT_EQ(filas("TEscrituras"), 2);
            Clic(Control(&ed, "BCancelar"));
        });
        ComprobarCajas(msgs, {});
        EXPECT_EQ(dm().TEscrituras->recordCount(), 1);
        EXPECT_TRUE(habilitado(adm, "BModificar"));
        Clic(Control(&adm, "BVolver"));
    });
    Tabla("TEscrituras.DB", "select printf('%d', Numero_escritura) from TEscrituras", {"11"});
    for (const char *t : {"TActos", "TMartilleros"})
        EXPECT_EQ(filas(t), 0) << t;
}

// Deleting an act takes its parties and real estate; the buttons follow the act now current,
// and when none is left the act's buttons go off (the auctioneers' and sellers' stay).
TEST_F(EditorEscritura, DeletingActs)
{
    const qint64 deed = EscrituraCompleta(10);
    AgregarFila("TInmuebles.DB", {{"Id_acto", Id("select min(Id_acto) from TActos")}, {"Marca", "S"}});
    ActoSinParte(deed);
    msgs.answer(false);
    msgs.answer(true);
    msgs.answer(false);
    for (int i = 0; i < 4; ++i)
        msgs.answer(true);
    msgs.answer(true);   // the question of "&Cancelar": no act left
    Editor(10, [&](QDialog &ed) {
        ClicFila(Control<QTableView>(&ed, "DBGActos"), 0);
        EXPECT_TRUE(habilitado(ed, "BModifParte"));
        Clic(Control(&ed, "BBajaActo"));   // No
        Clic(Control(&ed, "BBajaActo"));   // Yes, No
        EXPECT_EQ(dm().TActos->recordCount(), 2);
        Clic(Control(&ed, "BBajaActo"));   // Yes, Yes
        ComprobarCajas(msgs, {PreguntaEsperada(kBajaActo), PreguntaEsperada(kBajaActo), PreguntaEsperada(kSinVueltaAtras),
                              PreguntaEsperada(kBajaActo), PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_EQ(filas("TPartes_Acto"), 0);
        EXPECT_EQ(filas("TInmuebles"), 0);
        EXPECT_EQ(dm().TActos->recordCount(), 1);
        EXPECT_FALSE(habilitado(ed, "BModifParte")) << "the act now current has no party";
        EXPECT_FALSE(habilitado(ed, "BModifInmueble"));
        EXPECT_TRUE(habilitado(ed, "BNuevaParte"));

        Clic(Control(&ed, "BBajaActo"));   // the act without parties
        ComprobarCajas(msgs, {PreguntaEsperada(kBajaActo), PreguntaEsperada(kSinVueltaAtras)});
        for (const char *b : {"BModifActo", "BBajaActo", "BNuevaParte", "BModifParte", "BBajaParte", "BNuevoInmueble",
                              "BModifInmueble", "BBajaInmueble"})
            EXPECT_FALSE(habilitado(ed, b)) << b;
        EXPECT_TRUE(habilitado(ed, "BNuevoMartillero"));
        EXPECT_TRUE(habilitado(ed, "BNuevoVendedor"));
        Clic(Control(&ed, "BCancelar"));
    });
    ComprobarCajas(msgs, {PreguntaEsperada(Borrar("Actos de la Escritura"))});
    EXPECT_EQ(filas("TEscrituras"), 0);
}

// A party goes after two questions; the last one gone, its Modify and Delete go off.
TEST_F(EditorEscritura, DeletingAParty)
{
    EscrituraCompleta(10);
    msgs.answer(false);
    msgs.answer(true);
    msgs.answer(false);
    msgs.answer(true);
    msgs.answer(true);
    Editor(10, [&](QDialog &ed) {
        for (int i = 0; i < 3; ++i)
            Clic(Control(&ed, "BBajaParte"));
        ComprobarCajas(msgs, {PreguntaEsperada(kBajaParte), PreguntaEsperada(kBajaParte), PreguntaEsperada(kSinVueltaAtras),
                              PreguntaEsperada(kBajaParte), PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_EQ(filas("TPartes_Acto"), 0);
        EXPECT_FALSE(habilitado(ed, "BModifParte"));
        EXPECT_FALSE(habilitado(ed, "BBajaParte"));
        EXPECT_TRUE(habilitado(ed, "BNuevaParte"));
        Clic(Control(&ed, "BGuardar"));
        ComprobarCajas(msgs, {AvisoEsperado(kSinPartes)});
        msgs.answer(true);
        Clic(Control(&ed, "BCancelar"));
        ComprobarCajas(msgs, {PreguntaEsperada(Borrar("Partes de la Escritura"))});
    });
    EXPECT_EQ(filas("TEscrituras"), 0);
}

// With the keyboard alone: Enter walks the whole window in its tab order.
TEST_F(EditorEscritura, EnterWalksTheWindow)
{
    const qint64 deed = EscrituraCompleta(10);
    AgregarFila("TInmuebles.DB", {{"Id_acto", Id("select min(Id_acto) from TActos")}, {"Marca", "S"}});
    AgregarFila("TMartilleros.DB", {{"Id_escritura", deed}, {"Id_martillero_vendedor", 1}, {"Marca", "S"}});
    AgregarFila("TVendedores.DB", {{"Id_escritura", deed}, {"Id_martillero_vendedor", 1}, {"Marca", "S"}});
    for (eng::Table *t : dm().Tablas())
        t->refresh();
    Editor(10, [&](QDialog &ed) {
        const QStringList orden = {
            "DBEFecha",         "DBESellado",     "DBEMontoTotal",    "DBEImporteRetenido", "DBGActos",
            "BNuevoActo",       "BModifActo",     "BBajaActo",        "DBGPartesActo",      "BNuevaParte",
            "BModifParte",      "BBajaParte",     "DBGInmuebles",     "BNuevoInmueble",     "BModifInmueble",
            "BBajaInmueble",    "DBGMartilleros", "BNuevoMartillero", "BModifMartillero",   "BBajaMartillero",
            "DBGVendedores",    "BNuevoVendedor", "BModifVendedor",   "BBajaVendedor",      "BGuardar",
            "BCancelar",        "DBENumero"};
        EXPECT_EQ(Foco(), "DBENumero");
        for (const QString &siguiente : orden) {
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), siguiente);
        }
        EXPECT_TRUE(ed.isVisible()) << "Enter pressed no button";
        Clic(Control(&ed, "BCancelar"));
    });
    ComprobarCajas(msgs, {});
}

// An engine failure in the middle of "&Guardar" rolls it back whole: the error box, nothing
// written, the window open with what was typed; once the cause is gone the deed is saved.
TEST_F(EditorEscritura, FailureWhileSavingLeavesTheWindowUsable)
{
    EscrituraCompleta(10);
    const QString falla = QStringLiteral("CREATE TEMP TRIGGER falla BEFORE UPDATE ON TVendedores "
                                         "BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END");
    Editor(10, [&](QDialog &ed) {
        // A seller entered now: saving confirms it last, and that is refused.
        Abrir(ed, "BNuevoVendedor", [&](QDialog &d) {
            Elegir(Control(&d, "DBLCBRazonSocial"), kMartilleroUno);
            Escribir(Control(&d, "DBEImporteSujeto"), "1");
            Escribir(Control(&d, "DBEImporteRetenido"), "1");
            Clic(Control(&d, "BGuardar"));
        });
        Sql(falla);
        Escribir(Control(&ed, "DBESellado"), "4321");
        Clic(Control(&ed, "BGuardar"));
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error);
        EXPECT_EQ(msgs.shown[0].buttons, Messages::Buttons::Ok);
        msgs.shown.clear();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(Control<QLineEdit>(&ed, "DBESellado")->text(), "4321");
        EXPECT_EQ(FilasArchivo("TEscrituras.DB", "select Numero_sellado from TEscrituras"), QStringList{"1"});
        EXPECT_EQ(FilasArchivo("TVendedores.DB", "select count(*) from TVendedores where Marca is null"),
                  QStringList{"1"});
        Sql(QStringLiteral("DROP TRIGGER temp.falla"));
        Clic(Control(&ed, "BGuardar"));
    });
    ComprobarCajas(msgs, {});
    Tabla("TEscrituras.DB", "select printf('%d', Numero_sellado) from TEscrituras", {"4321"});
    Tabla("TVendedores.DB", "select printf('%s', Marca) from TVendedores", {"S"});
}
