// Field and row rules acting through the real tables: the CUIT/CUIL checks, the derived
// date, number and year-month texts, and the month totals that follow a new declaration.
#include "tests/data/ModuloFixture.h"

namespace {

// UnAviso compares the whole text, \r breaks included, and the two tables name the number
// differently: CUIT/CUIL for a person, C.U.I.T. for the notary.
const QString kCuitPersona = QStringLiteral("\rEl Número de CUIT/CUIL es Inválido.\r\rVerifique, por favor.");
const QString kCuitEscribano = QStringLiteral("\rEl Número de C.U.I.T. es Inválido.\r\rVerifique, por favor.");

} // namespace

TEST_F(Modulo, CuitInvalidoSeRechazaYElCampoConservaSuValor)
{
    struct Caso {
        eng::Table *tabla;
        const char *campo;
        QString mensaje;
    };
    const Caso casos[] = {{dm->TPersonas, "Cuit_Cuil", kCuitPersona}, {dm->TEscribano, "Cuit", kCuitEscribano}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        // Only the persons table gets a row here; for TEscribano the check that the field still
        // reads 20123456786 relies on the row the fixture already holds.
        if (c.tabla == dm->TPersonas)
            Agregar(dm->TPersonas, {{"Razon_social", "PERSONA"}, {"Cuit_Cuil", "20123456786"}});
        eng::Field *f = c.tabla->field(QLatin1String(c.campo));
        c.tabla->edit();
        // A wrong check digit (5 where 6 belongs), ten digits, and eleven characters with a
        // leading zero are each refused with the same message.
        for (const char *malo : {"20123456785", "2012345678", "02012345678"}) {
            EXPECT_THROW(f->setValue(QString::fromLatin1(malo)), eng::Abort) << malo;
            UnAviso(c.mensaje);
            EXPECT_EQ(f->asString(), "20123456786");
        }
        EXPECT_FALSE(c.tabla->modified()) << "a refused value changes nothing";
        // With the weights 5,4,3,2,7,6,5,4,3,2 over 2000000001 the sum is 2·5 + 1·2 = 12, and 12
        // mod 11 = 1. For 20123456786 the sum is 148, 148 mod 11 = 5, and 11 − 5 = 6 is its last
        // digit.
        f->setValue(QStringLiteral("20000000010"));   // remainder 1: check digit 0
        EXPECT_EQ(f->asString(), "20000000010");
        f->setValue(QString());                         // empty is accepted
        EXPECT_TRUE(f->isNull());
        // Each refusal's message was already taken by UnAviso, so anything left here would come
        // from the accepted values.
        EXPECT_TRUE(msgs.shown.empty());
        // Cancel so the next case's edit starts from the stored row.
        c.tabla->cancel();
    }
}

TEST_F(Modulo, CuitQueNoEsNumeroDaElErrorDeConversion)
{
    Agregar(dm->TPersonas, {{"Razon_social", "PERSONA"}, {"Cuit_Cuil", "20123456786"}});
    dm->TPersonas->edit();
    try {
        // The text is not an integer, so the engine's conversion fails before the CUIT rule runs.
        dm->TPersonas->field(QStringLiteral("Cuit_Cuil"))->setValue(QStringLiteral("20-1234567"));
        FAIL() << "the value was accepted";
    } catch (const eng::EngineError &e) {
        EXPECT_EQ(e.code(), eng::ErrConversion);
        EXPECT_EQ(e.message(), "'20-1234567' is not a valid integer value");
    }
    EXPECT_TRUE(msgs.shown.empty()) << "the rule's own message is not shown";
    EXPECT_EQ(dm->TPersonas->field(QStringLiteral("Cuit_Cuil"))->asString(), "20123456786");
}

// This table has no check-digit rule: 20123456785, refused above, is stored as typed and no
// message is shown.
TEST_F(Modulo, MartillerosVendedoresGuardanElCuitComoSeEscribe)
{
    Agregar(dm->TMartillerosVendedores, {{"Razon_social", "MARTILLERO"}, {"Cuit_cuil", "20123456785"}});
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(Columna("select cuit_cuil from TMartillerosVendedores"), QVariantList{"20123456785"});
}

// The text field follows the date at once, in dd/MM/yyyy. A cleared date gives 30/12/1899 rather
// than an empty text.
TEST_F(Modulo, FechaDeLaEscrituraComoTexto)
{
    eng::Table *t = dm->TEscrituras;
    t->append();
    t->field(QStringLiteral("Fecha_escritura"))->setValue(QDate(2011, 3, 5));
    EXPECT_EQ(t->field(QStringLiteral("Fecha_escri_str"))->asString(), "05/03/2011");
    t->field(QStringLiteral("Fecha_escritura"))->setAsString(QStringLiteral("31/12/2010"));
    EXPECT_EQ(t->field(QStringLiteral("Fecha_escri_str"))->asString(), "31/12/2010");
    t->field(QStringLiteral("Fecha_escritura"))->clear();
    EXPECT_EQ(t->field(QStringLiteral("Fecha_escri_str"))->asString(), "30/12/1899");
}

// Nro_escritura_str is derived on post, not on change. A cleared number posts as a null text.
TEST_F(Modulo, NumeroDeEscrituraComoTextoAntesDeCadaPost)
{
    const qint64 id = Escritura(42, QDate(2011, 3, 5));
    EXPECT_EQ(Columna(QStringLiteral("select nro_escritura_str from TEscrituras where id_escritura = %1").arg(id)),
              QVariantList{"42"});
    dm->TEscrituras->edit();
    dm->TEscrituras->field(QStringLiteral("Numero_escritura"))->setValue(7);
    EXPECT_EQ(dm->TEscrituras->field(QStringLiteral("Nro_escritura_str"))->asString(), "42") << "only when posting";
    dm->TEscrituras->post();
    EXPECT_EQ(dm->TEscrituras->field(QStringLiteral("Nro_escritura_str"))->asString(), "7");
    dm->TEscrituras->edit();
    dm->TEscrituras->field(QStringLiteral("Numero_escritura"))->clear();
    dm->TEscrituras->post();
    EXPECT_TRUE(dm->TEscrituras->field(QStringLiteral("Nro_escritura_str"))->isNull());
}

// AnioAnticipo joins the year and a two-digit month: 2011 and 3 give "201103".
TEST_F(Modulo, AnioAnticipoAntesDelPostSoloSiEstaVacio)
{
    struct Caso {
        int anio, anticipo;
        const char *esperado;
    };
    for (const Caso &c : {Caso{2011, 3, "201103"}, Caso{2011, 12, "201112"}}) {
        Agregar(dm->TAnticipos, {{"Anio", c.anio}, {"Anticipo", c.anticipo}});
        EXPECT_EQ(dm->TAnticipos->field(QStringLiteral("AnioAnticipo"))->asString(), c.esperado);
    }
    // A stored value is never rewritten.
    dm->TAnticipos->edit();
    // The row already holds "201112", so posting month 11 leaves it unchanged.
    dm->TAnticipos->field(QStringLiteral("Anticipo"))->setValue(11);
    dm->TAnticipos->post();
    EXPECT_EQ(dm->TAnticipos->field(QStringLiteral("AnioAnticipo"))->asString(), "201112");
}

TEST_F(Modulo, TotalesDelMesSiguenAlAnioYAlAnticipo)
{
    Escritura(1, QDate(2011, 3, 5), 1000, 10);
    Escritura(2, QDate(2011, 4, 5), 400, 4);
    QStringList redibujos;
    // The callback logs each query's name and the display text of its first field, once per query
    // run.
    dm->VentanaAltaDeclaraciones.redibujarTotales = [&](eng::Query *q) {
        // Redrawn after the query has run with the new month.
        redibujos << q->objectName() + "=" + q->fields().first()->displayText();
    };
    eng::Field *total = dm->QTotalesddjjSinPresentar->field(QStringLiteral("total_escritura"));

    dm->TAnticipos->append();
    dm->TAnticipos->field(QStringLiteral("Anticipo"))->setValue(3);
    // Without a year no query runs, so nothing is redrawn.
    EXPECT_TRUE(redibujos.isEmpty()) << "nothing runs without a year";
    dm->TAnticipos->field(QStringLiteral("Anio"))->setValue(2011);
    // One recalculation runs three queries in this order. Only the deeds of month 3 have a total;
    // the other two show an empty text.
    EXPECT_EQ(redibujos, QStringList({"QTotalesddjjSinPresentar=$ 1 000.00", "QTotalesMartillerosDj=",
                                      "QTotalesVendedoresDj="}));
    // Parameters are passed as text, with the month zero-padded: 3 becomes "03".
    EXPECT_EQ(dm->QTotalesddjjSinPresentar->param(QStringLiteral("p_anticipo")).value, QVariant("03"));
    EXPECT_EQ(dm->QTotalesddjjSinPresentar->param(QStringLiteral("p_anio")).value, QVariant("2011"));

    dm->TAnticipos->field(QStringLiteral("Anticipo"))->setValue(4);
    EXPECT_EQ(total->asFloat(), 400.0);
    dm->TAnticipos->field(QStringLiteral("Anio"))->setValue(2012);
    EXPECT_TRUE(total->isNull());
    // Nine redraws: three recalculations (2011/3, 2011/4, 2012/4), each running three queries.
    EXPECT_EQ(redibujos.size(), 9);

    // Clearing the month leaves the last totals in place.
    dm->TAnticipos->field(QStringLiteral("Anticipo"))->clear();
    EXPECT_EQ(redibujos.size(), 9);
    dm->TAnticipos->cancel();

    // The dialog's year box runs the same totals from its text; without the dialog there
    // is nothing to redraw.
    dm->VentanaAltaDeclaraciones = {};
    // An emptied window struct has no redraw callback, but the totals query still runs.
    dm->CalcularTotalesMes(QStringLiteral("2011"), 3);
    EXPECT_EQ(total->asFloat(), 1000.0);
    // An empty year text runs nothing, so the total from month 3 stays.
    dm->CalcularTotalesMes(QString(), 4);
    EXPECT_EQ(total->asFloat(), 1000.0);
    EXPECT_EQ(redibujos.size(), 9);
}
