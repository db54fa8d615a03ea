// The queries behind the deed editor and the registries: confirmation marks, removal of
// unconfirmed rows, removal by act and by deed, acts without parties and usage counts.
#include "tests/data/ModuloFixture.h"

namespace {

// Two deeds with one act each (one party, one real estate), one auctioneer and one seller.
class DetallesEscritura : public Modulo {
protected:
    // Two complete deeds with the same shape, so every test can check that work on e1 leaves e2's
    // rows untouched.
    void SetUp() override
    {
        Modulo::SetUp();
        persona = Agregar(dm->TPersonas, {{"Razon_social", "PARTE"}});
        otraPersona = Agregar(dm->TPersonas, {{"Razon_social", "OTRA PARTE"}});
        martillero = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "MARTILLERO"}});
        vendedor = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "VENDEDOR"}});
        e1 = EscrituraCompleta(1);
        e2 = EscrituraCompleta(2);
    }

    // Adds a deed and then, in order, its act, an auctioneer and a seller. Each later row goes to
    // the deed just added. Every detail table ends up with exactly one row per deed.
    qint64 EscrituraCompleta(int numero)
    {
        const qint64 e = Escritura(numero, QDate(2011, 3, 5), 1000, 10);
        Acto(persona);
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", martillero}, {"Importe_retenido", 1.0}});
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", vendedor}, {"Importe_retenido", 2.0}});
        return e;
    }

    // An act of the current deed with a party of that person and one real estate.
    qint64 Acto(qint64 idPersona)
    {
        // The act is added first, and the party and real estate rows then belong to it; Filas
        // finds them through their id_acto. The act is left unconfirmed, with a null mark.
        const qint64 a = Agregar(dm->TActos, {{"Id_tipo_acto", 1}, {"Monto_acto", 1000.0}});
        Agregar(dm->TPartesActo, {{"Id_persona", idPersona}});
        Agregar(dm->TInmuebles, {{"Identificacion", "01-1234"}});
        return a;
    }

    // The ids of a table's rows for one deed, by mark: "S" or "" (unmarked).
    QVariantList Filas(const char *tabla, qint64 escritura, const char *marca)
    {
        // Subquery listing the acts of the deed. Parties and real estate are tied to a deed only
        // through their act.
        const QString ids = QStringLiteral("(select id_acto from TActos where id_escritura = %1)").arg(escritura);
        // Party and real estate tables are filtered through the deed's acts. The act, auctioneer
        // and seller tables are filtered by id_escritura directly.
        const QString cond = QString::fromLatin1(tabla) == "TPartes_Acto" || QString::fromLatin1(tabla) == "TInmuebles"
                                 ? QStringLiteral("id_acto in ") + ids
                                 : QStringLiteral("id_escritura = %1").arg(escritura);
        // An empty mark selects rows whose mark is null. Any other text selects rows with that
        // exact mark.
        const QString m = *marca ? QStringLiteral("marca = '%1'").arg(QLatin1String(marca)) : QStringLiteral("marca is null");
        // Rows are ordered by rowid, so that two calls over the same rows give equal lists.
        return Columna(QStringLiteral("select rowid from %1 where %2 and %3 order by rowid").arg(QLatin1String(tabla), cond, m));
    }

    qint64 persona = 0, otraPersona = 0, martillero = 0, vendedor = 0, e1 = 0, e2 = 0;
};

// Table names exactly as Filas expects them, including the special spellings that switch it to
// filtering through acts.
const char *const kDetalles[] = {"TActos", "TPartes_Acto", "TInmuebles", "TMartilleros", "TVendedores"};

} // namespace

TEST_F(DetallesEscritura, MarcarConfirmaSoloLaEscritura)
{
    const QList<eng::Query *> marcas = {dm->QMarcaActos, dm->QMarcaPartes, dm->QMarcaInmuebles, dm->QMarcaMartilleros,
                                        dm->QMarcaVendedores};
    // Each mark query on e1 stamps one row, because each detail table holds one row per deed at
    // this point.
    for (eng::Query *q : marcas) {
        q->setParam(QStringLiteral("p_id_escritura"), e1);
        EXPECT_EQ(dm->Ejecutar(q), 1) << q->objectName().toStdString();
    }
    for (const char *tabla : kDetalles) {
        SCOPED_TRACE(tabla);
        EXPECT_EQ(Filas(tabla, e1, "").size(), 0);
        EXPECT_EQ(Filas(tabla, e1, "S").size(), 1);
        EXPECT_EQ(Filas(tabla, e2, "").size(), 1) << "the other deed stays unconfirmed";
    }
    // Marking again changes nothing.
    for (eng::Query *q : marcas)
        EXPECT_EQ(dm->Ejecutar(q), 0) << q->objectName().toStdString();
}

TEST_F(DetallesEscritura, CancelarBorraSoloLasFilasSinConfirmar)
{
    // All of e1's details are confirmed first, so that the cancel queries have confirmed rows to
    // keep.
    for (eng::Query *q : {dm->QMarcaActos, dm->QMarcaPartes, dm->QMarcaInmuebles, dm->QMarcaMartilleros,
                          dm->QMarcaVendedores}) {
        q->setParam(QStringLiteral("p_id_escritura"), e1);
        dm->Ejecutar(q);
    }
    // Entered since: a second act with its party and real estate, a second party of the
    // confirmed act, a second auctioneer and seller.
    IrA(dm->TEscrituras, "Id_escritura", e1);
    // A new act of e1 with its own party and real estate, all unconfirmed.
    Acto(otraPersona);
    // Back to the first act, the confirmed one as the comment above says, so the next party
    // attaches to it.
    dm->TActos->first();
    Agregar(dm->TPartesActo, {{"Id_persona", otraPersona}});
    Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", vendedor}});
    Agregar(dm->TVendedores, {{"Id_martillero_vendedor", martillero}});
    // The confirmed rowids are saved here, so that afterwards the test can prove the very same
    // rows survived.
    const QVariantList confirmadas[] = {Filas("TActos", e1, "S"), Filas("TPartes_Acto", e1, "S"),
                                        Filas("TInmuebles", e1, "S"), Filas("TMartilleros", e1, "S"),
                                        Filas("TVendedores", e1, "S")};

    // Real estate and parties before the acts they hang on.
    const std::pair<eng::Query *, eng::Table *> bajas[] = {
        {dm->QBajaInmuebles, dm->TInmuebles}, {dm->QBajaPartes, dm->TPartesActo}, {dm->QBajaActos, dm->TActos},
        {dm->QBajaMartilleros, dm->TMartilleros}, {dm->QBajaVendedores, dm->TVendedores}};
    // Unconfirmed rows per table for e1. One real estate of the new act. Two parties: the new
    // act's party and the extra party of the confirmed act. Then one act, one auctioneer and one
    // seller.
    const int esperadas[] = {1, 2, 1, 1, 1};
    int i = 0;
    // The order of the pairs matters. Parties and real estate go before acts, and each query
    // refreshes the table paired with it.
    for (const auto &[q, t] : bajas) {
        q->setParam(QStringLiteral("p_id_escritura"), e1);
        EXPECT_EQ(dm->Ejecutar(q, {t}), esperadas[i++]) << q->objectName().toStdString();
    }
    int k = 0;
    for (const char *tabla : kDetalles) {
        SCOPED_TRACE(tabla);
        EXPECT_TRUE(Filas(tabla, e1, "").isEmpty());
        EXPECT_EQ(Filas(tabla, e1, "S"), confirmadas[k++]) << "confirmed rows stay";
        EXPECT_EQ(Filas(tabla, e2, "").size(), 1) << "the other deed is untouched";
    }
    // The removed act's party went too (the confirmed one and the other deed's remain).
    EXPECT_EQ(Contar("select count(*) from TPartes_Acto"), 2);
    // The open tables were refreshed: the deed shows its confirmed rows only.
    EXPECT_EQ(dm->TActos->recordCount(), 1);
    // These counts come from the open tables refreshed by Ejecutar, not from a fresh count in the
    // database.
    EXPECT_EQ(dm->TMartilleros->recordCount(), 1);
    EXPECT_EQ(dm->TVendedores->recordCount(), 1);
}

TEST_F(DetallesEscritura, BajaPorActo)
{
    IrA(dm->TEscrituras, "Id_escritura", e1);
    // A second act of e1, so that removing by act must pick one act out of two.
    const qint64 segundo = Acto(otraPersona);
    // The lowest id_acto of e1 is the act made in SetUp, because the new act was added after it.
    const qint64 primero = Columna(QStringLiteral("select id_acto from TActos where id_escritura = %1 order by id_acto").arg(e1))
                               .first()
                               .toLongLong();
    dm->QBajaPartesxActo->setParam(QStringLiteral("p_id_acto"), primero);
    // Only the party of the chosen act goes; the second act's party must remain.
    EXPECT_EQ(dm->Ejecutar(dm->QBajaPartesxActo, {dm->TPartesActo}), 1);
    dm->QBajaInmueblesxActo->setParam(QStringLiteral("p_id_acto"), primero);
    EXPECT_EQ(dm->Ejecutar(dm->QBajaInmueblesxActo, {dm->TInmuebles}), 1);

    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TPartes_Acto where id_acto = %1").arg(primero)), 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TInmuebles where id_acto = %1").arg(primero)), 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TPartes_Acto where id_acto = %1").arg(segundo)), 1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TInmuebles where id_acto = %1").arg(segundo)), 1);
    // What remains is the second act's party and e2's party.
    EXPECT_EQ(Contar("select count(*) from TPartes_Acto"), 2);
    // e1's two acts and e2's act remain, because these queries never delete the act itself.
    EXPECT_EQ(Contar("select count(*) from TActos"), 3) << "the act itself is deleted by its window";
}

TEST_F(DetallesEscritura, BajaDeTodosLosDetallesDeUnaEscritura)
{
    IrA(dm->TEscrituras, "Id_escritura", e1);
    Acto(otraPersona);
    // With two acts on e1, parties, real estate and acts each lose two rows, while the auctioneer
    // and seller lose one. Parties and real estate are listed before the acts they hang on.
    const std::pair<eng::Query *, int> bajas[] = {
        {dm->QBajaPartesxEscritura, 2},    {dm->QBajaInmueblesxEscritura, 2}, {dm->QBajaActosxEscritura, 2},
        {dm->QBajaMartillerosxEscritura, 1}, {dm->QBajaVendedoresxEscritura, 1}};
    for (const auto &[q, filas] : bajas) {
        q->setParam(QStringLiteral("p_id_escritura"), e1);
        // No table is passed here, so the open tables are not refreshed. Only database counts are
        // checked below.
        EXPECT_EQ(dm->Ejecutar(q), filas) << q->objectName().toStdString();
    }
    for (const char *tabla : kDetalles) {
        SCOPED_TRACE(tabla);
        EXPECT_TRUE(Filas(tabla, e1, "").isEmpty());
        EXPECT_EQ(Filas(tabla, e2, "").size(), 1);
    }
    EXPECT_EQ(Contar("select count(*) from TEscrituras"), 2) << "the deed row is deleted by its window";
}

TEST_F(DetallesEscritura, ActosSinPartes)
{
    // Opens the check for one deed and reads how many of its acts have no party. The query returns
    // one row even for a deed with no acts.
    auto sinPartes = [&](qint64 escritura) {
        return Abrir(dm->QControlPartesxActosxEscritura, {{"p_id_escritura", escritura}})
            ->field(QStringLiteral("Cantidad"))
            ->asInteger();
    };
    EXPECT_EQ(sinPartes(e1), 0);
    IrA(dm->TEscrituras, "Id_escritura", e1);
    Agregar(dm->TActos, {{"Id_tipo_acto", 2}});
    Agregar(dm->TActos, {{"Id_tipo_acto", 3}});
    // The two acts added without parties count. The SetUp act has a party, so it does not.
    EXPECT_EQ(sinPartes(e1), 2);
    EXPECT_EQ(sinPartes(e2), 0) << "acts of another deed do not count";
    // The party goes to the current act, the last one added, which leaves one act without a party.
    Agregar(dm->TPartesActo, {{"Id_persona", persona}});
    EXPECT_EQ(sinPartes(e1), 1);
    const qint64 sinActos = Escritura(99, QDate(2011, 3, 6));
    // A deed with no acts at all counts 0.
    EXPECT_EQ(sinPartes(sinActos), 0);
}

TEST_F(DetallesEscritura, CantidadDeUsos)
{
    // Opens a usage query for one registry or person id and reads its count.
    auto cantidad = [&](eng::Query *q, qint64 id) {
        return Abrir(q, {{"p_id_persona", id}})->field(QStringLiteral("cantidad"))->asInteger();
    };
    const qint64 libre = Agregar(dm->TPersonas, {{"Razon_social", "SIN USO"}});
    // persona is the party of the act of both deeds, so the count is 2.
    EXPECT_EQ(cantidad(dm->QPersonaEnPartesActos, persona), 2);
    EXPECT_EQ(cantidad(dm->QPersonaEnPartesActos, libre), 0);

    // The same registry row as auctioneer of both deeds and seller of one.
    IrA(dm->TEscrituras, "Id_escritura", e2);
    // The auctioneer's registry row becomes a seller of e2 as well. The two usage queries must
    // count only their own table.
    Agregar(dm->TVendedores, {{"Id_martillero_vendedor", martillero}});
    EXPECT_EQ(cantidad(dm->QMartilleroenEscritura, martillero), 2);
    EXPECT_EQ(cantidad(dm->QVendedorenEscritura, martillero), 1);
    EXPECT_EQ(cantidad(dm->QMartilleroenEscritura, vendedor), 0);
    // vendedor is the seller of both deeds and the auctioneer of neither.
    EXPECT_EQ(cantidad(dm->QVendedorenEscritura, vendedor), 2);
}
