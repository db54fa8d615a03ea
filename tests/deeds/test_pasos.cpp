// The deed's multi-table steps of the data module, without windows: what each removes or
// confirms (only the current deed's rows, in the right order, nothing left without its deed or
// act), and that a failure in the middle of one rolls the whole step back and leaves the data
// module usable, so that the same step succeeds once the cause is gone. The failure is a
// statement refused by a trigger of the connection on a table the step writes after others.
#include "tests/deeds/Pasos.h"

#include <functional>

TEST_F(Pasos, ConfirmingMarksOnlyTheCurrentDeed)
{
    ASSERT_EQ(SinConfirmar(actual), 4);
    dm->ConfirmarEscritura();
    EXPECT_EQ(SinConfirmar(actual), 0);
    EXPECT_EQ(SinConfirmar(otra), 4);
    EXPECT_EQ(Filas(actual), 8);
}

TEST_F(Pasos, SavingPostsTheHeaderAndConfirmsEverything)
{
    dm->TEscrituras->edit();
    dm->TEscrituras->field(QStringLiteral("Numero_sellado"))->setValue(55);
    dm->GuardarEscritura();
    EXPECT_EQ(dm->TEscrituras->state(), eng::Dataset::State::Browse);
    EXPECT_EQ(Contar(QStringLiteral("select Numero_sellado from TEscrituras where Id_escritura = %1").arg(actual)), 55);
    EXPECT_EQ(SinConfirmar(actual), 0);
    EXPECT_EQ(SinConfirmar(otra), 4);
}

TEST_F(Pasos, CancellingRemovesOnlyTheDeedsUnconfirmedRows)
{
    dm->CancelarEscritura(false);
    EXPECT_EQ(Filas(actual), 4) << "its act with its party and real estate, and its auctioneer";
    EXPECT_EQ(SinConfirmar(actual), 0);
    EXPECT_EQ(Filas(otra), 8);
    EXPECT_EQ(SinConfirmar(otra), 4);
    EXPECT_EQ(Huerfanas(), 0);
    EXPECT_EQ(dm->TActos->recordCount(), 1);
    EXPECT_EQ(dm->TVendedores->recordCount(), 0);
}

TEST_F(Pasos, CancellingANewDeedRemovesIt)
{
    dm->ConfirmarEscritura();   // as if deed 8 had been there before; now one being entered
    const qint64 nueva = Escritura(9, QDate(2011, 3, 6));
    Acto();
    Agregar(dm->TVendedores, {{"Id_martillero_vendedor", uno}});
    dm->CancelarEscritura(true);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TEscrituras where Id_escritura = %1").arg(nueva)), 0);
    EXPECT_EQ(Filas(nueva), 0);
    EXPECT_EQ(Filas(actual), 8);
    EXPECT_EQ(Huerfanas(), 0);
    EXPECT_EQ(dm->TEscrituras->recordCount(), 2);

    // Never stored: the insertion is abandoned, the deed the table stood on stays.
    IrA(dm->TEscrituras, "Id_escritura", actual);
    dm->TEscrituras->insert();
    dm->CancelarEscritura(true);
    EXPECT_EQ(dm->TEscrituras->state(), eng::Dataset::State::Browse);
    EXPECT_EQ(dm->TEscrituras->recordCount(), 2);
    EXPECT_EQ(Filas(actual), 8);
}

TEST_F(Pasos, RemovingTheDeedTakesEverythingThatHangsFromIt)
{
    dm->EliminarEscritura();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TEscrituras where Id_escritura = %1").arg(actual)), 0);
    EXPECT_EQ(Filas(actual), 0);
    EXPECT_EQ(Filas(otra), 8);
    EXPECT_EQ(Huerfanas(), 0);
    EXPECT_EQ(dm->TEscrituras->recordCount(), 1);

    // With no deed listed, a pending insertion is abandoned and nothing else happens.
    dm->EliminarEscritura();
    dm->TEscrituras->insert();
    dm->EliminarEscritura();
    EXPECT_TRUE(dm->TEscrituras->isEmpty());
    EXPECT_EQ(dm->TEscrituras->state(), eng::Dataset::State::Browse);
    EXPECT_EQ(Volcado().filter(QStringLiteral("E ")).size(), 0);
}

TEST_F(Pasos, RemovingAnActTakesItsPartiesAndRealEstate)
{
    const qint64 acto = dm->TActos->field(QStringLiteral("Id_acto"))->asInteger();
    dm->EliminarActo();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TPartes_Acto where Id_acto = %1").arg(acto)), 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from TInmuebles where Id_acto = %1").arg(acto)), 0);
    EXPECT_EQ(Filas(actual), 5);
    EXPECT_EQ(Huerfanas(), 0);
    EXPECT_EQ(dm->TActos->recordCount(), 1);
    EXPECT_EQ(dm->TPartesActo->recordCount(), 1) << "the other act is current, with its party";
}

namespace {

struct CasoFalla {
    const char *nombre;
    const char *disparador;   // what the trigger refuses: a statement late in the step
    std::function<void(TDModulo &)> paso;
};

void PrintTo(const CasoFalla &c, std::ostream *os) { *os << c.nombre; }

const CasoFalla kFallas[] = {
    {"Confirmar", "BEFORE UPDATE ON TVendedores", [](TDModulo &m) { m.ConfirmarEscritura(); }},
    {"Guardar", "BEFORE UPDATE ON TVendedores",
     [](TDModulo &m) {
         m.TEscrituras->edit();
         m.TEscrituras->field(QStringLiteral("Numero_sellado"))->setValue(55);
         m.GuardarEscritura();
     }},
    {"Cancelar", "BEFORE DELETE ON TVendedores", [](TDModulo &m) { m.CancelarEscritura(false); }},
    {"CancelarNueva", "BEFORE DELETE ON TEscrituras", [](TDModulo &m) { m.CancelarEscritura(true); }},
    {"EliminarEscritura", "BEFORE DELETE ON TEscrituras", [](TDModulo &m) { m.EliminarEscritura(); }},
    {"EliminarActo", "BEFORE DELETE ON TActos", [](TDModulo &m) { m.EliminarActo(); }},
};

class FallaEnMedio : public Pasos, public ::testing::WithParamInterface<CasoFalla> {};

} // namespace

TEST_P(FallaEnMedio, RollsTheWholeStepBack)
{
    const CasoFalla &c = GetParam();
    const QStringList antes = Volcado();
    const QList<int> filas = [&] {
        QList<int> n;
        for (eng::Table *t : dm->Tablas())
            n << t->recordCount();
        return n;
    }();
    Sql(QStringLiteral("CREATE TEMP TRIGGER falla %1 BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")
            .arg(QLatin1String(c.disparador)));

    EXPECT_THROW(c.paso(*dm), eng::EngineError);
    EXPECT_EQ(Volcado(), antes) << "nothing of the step is on disk";
    QList<int> despues;
    for (eng::Table *t : dm->Tablas())
        despues << t->recordCount();
    EXPECT_EQ(despues, filas) << "the tables list what is on disk";
    if (QLatin1String(c.nombre) == QLatin1String("Guardar")) {
        EXPECT_EQ(dm->TEscrituras->state(), eng::Dataset::State::Edit) << "the typed header is kept";
        EXPECT_EQ(dm->TEscrituras->field(QStringLiteral("Numero_sellado"))->asInteger(), 55);
    }
    EXPECT_TRUE(msgs.shown.empty());

    // The cause gone, the same step goes through.
    Sql(QStringLiteral("DROP TRIGGER temp.falla"));
    c.paso(*dm);
    EXPECT_NE(Volcado(), antes);
}

INSTANTIATE_TEST_SUITE_P(Pasos, FallaEnMedio, ::testing::ValuesIn(kFallas),
                         [](const auto &info) { return std::string(info.param.nombre); });
