// The month totals, declaring and undeclaring a month, and the printed form's dataset.
#include "tests/data/ModuloFixture.h"

namespace {

// Fixture with six deeds over several months and one registry row that serves as both auctioneer
// and seller. The auctioneer and seller rows added after a deed count toward that deed, as the
// March totals show.
class Declaraciones : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        const qint64 mv = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "MARTILLERO"}});
        // March 2011, undeclared.
        d1 = Escritura(1, QDate(2011, 3, 5), 1000, 10);
        Martillero(mv, 100, 1);
        Vendedor(mv, 300, 3);
        d2 = Escritura(2, QDate(2011, 3, 31), 500.5, 5);
        Martillero(mv, 200, 2);
        // March 2011, already declared by another declaration.
        d3 = Escritura(3, QDate(2011, 3, 10), 7000, 70, 2011, 2);
        Martillero(mv, 999, 9);
        Vendedor(mv, 888, 8);
        // Other months: April 2011, March 2012, and 3 May 2011 (whose day reads "03").
        d4 = Escritura(4, QDate(2011, 4, 5), 40, 4);
        Martillero(mv, 50, 0.5);
        d5 = Escritura(5, QDate(2012, 3, 5), 50, 5);
        // The day of this deed is 03. Asking for month "03" of 2011 must not pick it up, so the
        // filter reads the month and not the day.
        d6 = Escritura(6, QDate(2011, 5, 3), 60, 6);
        Vendedor(mv, 77, 7);
    }

    // Adds an auctioneer row to the current deed through the open table. Vendedor below does the
    // same for sellers.
    void Martillero(qint64 mv, double sujeto, double retenido)
    {
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", mv}, {"Importe_sujeto_retencion", sujeto},
                                   {"Importe_retenido", retenido}});
    }
    void Vendedor(qint64 mv, double sujeto, double retenido)
    {
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", mv}, {"Importe_sujeto_retencion", sujeto},
                                  {"Importe_retenido", retenido}});
    }

    // The six totals of a month, in the order escrituras, retenido, martilleros (retenido,
    // sujeto), vendedores (retenido, sujeto); an empty sum is a null value.
    QVariantList Totales(const char *mes, const char *anio)
    {
        QVariantList out;
        // The three total queries take the same two text parameters. Each must return exactly one
        // row even when nothing matches, and then its sums are null.
        eng::Query *q = Abrir(dm->QTotalesddjjSinPresentar, {{"p_anticipo", mes}, {"p_anio", anio}});
        EXPECT_EQ(q->recordCount(), 1);
        out << q->field(QStringLiteral("total_escritura"))->value() << q->field(QStringLiteral("total_retenido"))->value();
        for (eng::Query *d : {dm->QTotalesMartillerosDj, dm->QTotalesVendedoresDj}) {
            Abrir(d, {{"p_anticipo", mes}, {"p_anio", anio}});
            EXPECT_EQ(d->recordCount(), 1);
            out << d->field(QStringLiteral("total_retenido"))->value()
                << d->field(QStringLiteral("total_sujeto_retencion"))->value();
        }
        return out;
    }

    QVariantList Sello(qint64 escritura)
    {
        // The stamp is read directly from the database rather than from the open table. value(0)
        // yields a null QVariant if there is no row.
        const QVariantList anio = Columna(QStringLiteral("select anio from TEscrituras where id_escritura = %1").arg(escritura));
        const QVariantList mes = Columna(QStringLiteral("select anticipo from TEscrituras where id_escritura = %1").arg(escritura));
        return {anio.value(0), mes.value(0)};
    }

    // Declaring takes the year and advance as numbers to write the stamp, and as texts to select
    // the month. The result is the number of deeds stamped. TEscrituras is handed to Ejecutar so
    // that the open table shows the change afterwards.
    int Marcar(int anio, int anticipo, const char *mes, const char *anioTexto)
    {
        eng::Query *q = dm->QMarcoddjjaPresentar;
        q->setParam(QStringLiteral("p_anio"), anio);
        q->setParam(QStringLiteral("p_anticipo"), anticipo);
        q->setParam(QStringLiteral("p_anticipoS"), mes);
        q->setParam(QStringLiteral("p_anioS"), anioTexto);
        return dm->Ejecutar(q, {dm->TEscrituras});
    }

    // Undeclaring needs only the numeric year and advance. Deeds stamped with any other pair are
    // left alone.
    int Desmarcar(int anio, int anticipo)
    {
        dm->QDesmarcoDDJJ->setParam(QStringLiteral("p_anio"), anio);
        dm->QDesmarcoDDJJ->setParam(QStringLiteral("p_anticipo"), anticipo);
        return dm->Ejecutar(dm->QDesmarcoDDJJ, {dm->TEscrituras});
    }

    qint64 d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0;
};

// A default QVariant stands for a sum over no rows, which must stay distinct from 0.
const QVariant kNulo;
const QVariantList kNoStamp = {kNulo, kNulo};

} // namespace

TEST_F(Declaraciones, TotalesDelMes)
{
    struct Caso {
        const char *mes, *anio;
        QVariantList totales;
    };
    // March 2011 worked through: deeds 1000 + 500.5 = 1500.5, retained 10 + 5 = 15. Auctioneers
    // give 1 + 2 = 3 retained on 100 + 200 = 300. The seller gives 3 on 300. d3's 7000 is left out
    // because it is stamped.
    const Caso casos[] = {
        {"03", "2011", {1500.5, 15.0, 3.0, 300.0, 3.0, 300.0}},   // the declared deed stays out
        {"04", "2011", {40.0, 4.0, 0.5, 50.0, kNulo, kNulo}},      // no seller: empty, not 0
        {"05", "2011", {60.0, 6.0, kNulo, kNulo, 7.0, 77.0}},
        {"03", "2012", {50.0, 5.0, kNulo, kNulo, kNulo, kNulo}},
        {"06", "2011", {kNulo, kNulo, kNulo, kNulo, kNulo, kNulo}}, // no deed at all
        {"3", "2011", {kNulo, kNulo, kNulo, kNulo, kNulo, kNulo}},  // the month is always two digits
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.anio);
        EXPECT_EQ(Totales(c.mes, c.anio), c.totales);
    }
    // The last case in the loop left null sums, which display as empty text. Reopening March shows
    // the "$ #,##0.00" display format with a space as the thousands separator.
    EXPECT_EQ(dm->QTotalesddjjSinPresentar->field(QStringLiteral("total_escritura"))->displayText(), "");
    Totales("03", "2011");
    EXPECT_EQ(dm->QTotalesddjjSinPresentar->field(QStringLiteral("total_escritura"))->displayText(), "$ 1 500.50");
}

TEST_F(Declaraciones, DeclararYDesdeclararUnMes)
{
    // Only d1 and d2 are stamped. d3 keeps its earlier stamp, and deeds of other months are not
    // touched.
    EXPECT_EQ(Marcar(2011, 3, "03", "2011"), 2);
    EXPECT_EQ(Sello(d1), QVariantList({2011, 3}));
    EXPECT_EQ(Sello(d2), QVariantList({2011, 3}));
    EXPECT_EQ(Sello(d3), QVariantList({2011, 2})) << "a declared deed keeps its declaration";
    for (qint64 d : {d4, d5, d6})
        EXPECT_EQ(Sello(d), kNoStamp);
    // Once every March deed carries a stamp, all six sums are null again.
    EXPECT_EQ(Totales("03", "2011"), QVariantList(6, kNulo)) << "nothing of the month is left undeclared";

    // The refreshed deeds table shows the stamp.
    IrA(dm->TEscrituras, "Id_escritura", d1);
    EXPECT_EQ(dm->TEscrituras->field(QStringLiteral("Anio"))->asInteger(), 2011);

    // Undeclaring 2011/3 clears exactly the two deeds that Marcar stamped. d3 keeps its 2011/2
    // stamp because it does not match.
    EXPECT_EQ(Desmarcar(2011, 3), 2);
    EXPECT_EQ(Sello(d1), kNoStamp);
    EXPECT_EQ(Sello(d2), kNoStamp);
    EXPECT_EQ(Sello(d3), QVariantList({2011, 2}));
    // The table is still on d1, and after the refresh it shows the cleared stamp.
    EXPECT_EQ(dm->TEscrituras->field(QStringLiteral("Anio"))->value(), kNulo);

    // The month can be declared again, and a deed entered since joins it.
    const qint64 nueva = Escritura(7, QDate(2011, 3, 20), 1, 1);
    // Three deeds now: d1, d2, and the deed entered after undeclaring.
    EXPECT_EQ(Marcar(2011, 3, "03", "2011"), 3);
    EXPECT_EQ(Sello(nueva), QVariantList({2011, 3}));
    // No deed carries the stamp 2011/4, so nothing changes and the count is 0.
    EXPECT_EQ(Desmarcar(2011, 4), 0);
}

TEST_F(Declaraciones, DatosDelFormulario)
{
    // Two advance rows of the same year, so that the report query must filter by the advance as
    // well as the year.
    Agregar(dm->TAnticipos, {{"Anio", 2011}, {"Anticipo", 3}});
    Agregar(dm->TAnticipos, {{"Anio", 2011}, {"Anticipo", 4}});
    eng::Query *q = Abrir(dm->QRepDdjj, {{"p_anio", 2011}, {"p_anticipo", 4}});
    ASSERT_EQ(q->recordCount(), 1);
    // The report returns year and advance as 64-bit integers, so the comparison uses qlonglong.
    EXPECT_EQ(q->field(QStringLiteral("anio"))->value(), QVariant(qlonglong(2011)));
    EXPECT_EQ(q->field(QStringLiteral("anticipo"))->value(), QVariant(qlonglong(4)));
    EXPECT_TRUE(Abrir(dm->QRepDdjj, {{"p_anio", 2012}, {"p_anticipo", 4}})->isEmpty());
}
