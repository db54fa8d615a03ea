// The two rules that reach into windows, tried with stand-in windows: the deeds filter of
// the declared-deeds browser and the party/real-estate buttons of the deed editor. Each acts
// only while its window exists and is active.
#include "tests/data/ModuloFixture.h"

#include <QPushButton>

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
        dm->VentanaEscriturasporAnticipo.ventana = ventana.get();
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

    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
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
        for (QPushButton *b : botones())
            b->setEnabled(true);
        auto &v = dm->VentanaEscrituras;
        v.ventana = &ventana;
        v.activa = [this] { return activa; };
        v.BModifParte = &modifParte;
        v.BBajaParte = &bajaParte;
        v.BModifInmueble = &modifInmueble;
        v.BBajaInmueble = &bajaInmueble;
    }

    std::vector<QPushButton *> botones() { return {&modifParte, &bajaParte, &modifInmueble, &bajaInmueble}; }
    std::vector<bool> habilitados()
    {
        std::vector<bool> out;
        for (QPushButton *b : botones())
            out.push_back(b->isEnabled());
        return out;
    }

    QWidget ventana;
    QPushButton modifParte{&ventana}, bajaParte{&ventana}, modifInmueble{&ventana}, bajaInmueble{&ventana};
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

    // A window that no longer exists is not reached, whatever its last state.
    activa = true;
    ventana.reset();
    dm->TAnticipos->first();
    EXPECT_EQ(dm->TEscrituras->filter(), kSinDeclarar);
    EXPECT_EQ(redibujos, 0);

    // Without a test of its own, the window acts only when it is the application's active
    // window: one never shown is not.
    auto otra = std::make_unique<QWidget>();
    dm->VentanaEscriturasporAnticipo.ventana = otra.get();
    dm->VentanaEscriturasporAnticipo.activa = nullptr;
    dm->TAnticipos->next();
    EXPECT_EQ(dm->TEscrituras->filter(), kSinDeclarar);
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
