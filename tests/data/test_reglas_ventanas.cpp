// The two rules that reach into windows, tried with stand-in windows: the deeds filter of
// the declared-deeds browser and the party/real-estate buttons of the deed editor. Each acts
// only while its window exists and is active.
#include "tests/data/ModuloFixture.h"


namespace {

const QString kSinDeclarar = QStringLiteral("ANIO IS NULL AND ANTICIPO IS NULL");

class VentanaAnticipos : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        Escritura(1, QDate(2011, 3, 5), 0, 0, 2011, 3);
        Escritura(2, QDate(2011, 3, 6), 0, 0, 2011, 3);
        Escritura(3, QDate(2011, 4, 6), 0, 0, 2011, 4);
        Escritura(4, QDate(2011, 5, 6));
        Agregar(dm->TAnticipos, {{"Anio", 2011}, {"Anticipo", 3}});
        Agregar(dm->TAnticipos, {{"Anio", 2011}, {"Anticipo", 4}});
        // As the deeds administration leaves it.
        dm->TEscrituras->setFilter(kSinDeclarar);
        dm->TEscrituras->setFiltered(true);
        dm->VentanaEscriturasporAnticipo.activa = [this] { return activa; };
        dm->VentanaEscriturasporAnticipo.redibujarEscrituras = [this] { ++redibujos; };
    }

    QStringList Numeros()
    {
        QStringList out;
        for (dm->TEscrituras->first(); !dm->TEscrituras->eof(); dm->TEscrituras->next())
            out << dm->TEscrituras->field(QStringLiteral("Nro_escritura_str"))->asString();
        return out;
    }

    bool activa = true;
    int redibujos = 0;
};

class VentanaEditor : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        const qint64 persona = Agregar(dm->TPersonas, {{"Razon_social", "PARTE"}});
        Escritura(1, QDate(2011, 3, 5));
        conPartes = Agregar(dm->TActos, {{"Id_tipo_acto", 1}});
        Agregar(dm->TPartesActo, {{"Id_persona", persona}});
        conInmueble = Agregar(dm->TActos, {{"Id_tipo_acto", 2}});
        Agregar(dm->TInmuebles, {{"Identificacion", "01-1"}});
        auto &v = dm->VentanaEscrituras;
        v.activa = [this] { return activa; };
        v.habilitarBotonesActo = [this](bool partes, bool inmuebles) {
            estado = {partes, partes, inmuebles, inmuebles};
        };
    }

    // Modify and delete of the parties, then of the real estate, as the rule last left them.
    std::vector<bool> habilitados() const { return estado; }

    std::vector<bool> estado = {true, true, true, true};
    bool activa = true;
    qint64 conPartes = 0, conInmueble = 0;
};

} // namespace

TEST_F(VentanaAnticipos, MoverseFiltraLasEscriturasDelAnticipo)
{
    dm->TAnticipos->first();
    EXPECT_EQ(dm->TEscrituras->filter(), "Anio = 2011 and anticipo = 3");
    EXPECT_TRUE(dm->TEscrituras->filtered());
    EXPECT_EQ(Numeros(), QStringList({"1", "2"}));
    EXPECT_EQ(redibujos, 1);

    dm->TAnticipos->next();
    EXPECT_EQ(dm->TEscrituras->filter(), "Anio = 2011 and anticipo = 4");
    EXPECT_EQ(Numeros(), QStringList({"3"}));
    EXPECT_EQ(redibujos, 2);
}

TEST_F(VentanaAnticipos, SinLaVentanaActivaElFiltroNoCambia)
{
    activa = false;
    dm->TAnticipos->first();
    dm->TAnticipos->next();
    EXPECT_EQ(dm->TEscrituras->filter(), kSinDeclarar);
    EXPECT_EQ(Numeros(), QStringList({"4"}));

    // A window that is gone (its link emptied) is not reached.
    dm->VentanaEscriturasporAnticipo.activa = nullptr;
    dm->TAnticipos->first();
    EXPECT_EQ(dm->TEscrituras->filter(), kSinDeclarar);
    EXPECT_EQ(redibujos, 0);
}

TEST_F(VentanaEditor, BotonesSiguenAlActo)
{
    dm->TActos->first();
    EXPECT_EQ(habilitados(), std::vector<bool>({true, true, false, false}));
    dm->TActos->next();
    EXPECT_EQ(habilitados(), std::vector<bool>({false, false, true, true}));

    // Following the deed: a deed without acts has no parties and no real estate.
    Escritura(2, QDate(2011, 3, 6));
    EXPECT_EQ(habilitados(), std::vector<bool>({false, false, false, false}));
}

TEST_F(VentanaEditor, SinLaVentanaActivaLosBotonesNoCambian)
{
    activa = false;
    dm->TActos->first();
    EXPECT_EQ(habilitados(), std::vector<bool>({true, true, true, true}));
    dm->TActos->next();
    EXPECT_EQ(habilitados(), std::vector<bool>({true, true, true, true}));
}
