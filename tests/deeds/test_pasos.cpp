// The deed's multi-table steps of the data module, without windows: what each removes or
// confirms (only the current deed's rows, in the right order, nothing left without its deed or
// act), and that a failure in the middle of one rolls the whole step back and leaves the data
// module usable, so that the same step succeeds once the cause is gone. The failure is a
// statement refused by a trigger of the connection on a table the step writes after others.
#include "tests/data/ModuloFixture.h"

#include <functional>

namespace {

// Every row of the six deed tables, one text per row, with its mark.
const char *const kVolcado[] = {
    "select printf('E %d|%d|%s|%s', Id_escritura, Numero_escritura, Numero_sellado, Nro_escritura_str) from TEscrituras",
    "select printf('A %d|%d|%s', Id_acto, Id_escritura, Marca) from TActos",
    "select printf('P %d|%d|%s', Id_parte, Id_acto, Marca) from TPartes_Acto",
    "select printf('I %d|%d|%s', Id_inmueble, Id_acto, Marca) from TInmuebles",
    "select printf('M %d|%d|%s', Id_martillero, Id_escritura, Marca) from TMartilleros",
    "select printf('V %d|%d|%s', Id_vendedor, Id_escritura, Marca) from TVendedores",
};

class Pasos : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        persona = Agregar(dm->TPersonas, {{"Razon_social", "PARTE"}, {"Cuit_Cuil", "20253334445"}});
        uno = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "UNO"}, {"Cuit_cuil", "1"}});
        dos = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "DOS"}, {"Cuit_cuil", "2"}});
        // Deed 7 and deed 8 each with confirmed rows (an act with a party and real estate, an
        // auctioneer) and rows entered since (an act with a party and real estate, a seller).
        otra = Deed(7);
        actual = Deed(8);
    }

    qint64 Deed(int numero)
    {
        const qint64 id = Escritura(numero, QDate(2011, 3, 5), 100, 1);
        Acto();
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", uno}, {"Importe_retenido", 1.0}});
        const QString actos = QStringLiteral("(select Id_acto from TActos where Id_escritura = %1)").arg(id);
        Sql(QStringLiteral("update TActos set Marca = 'S' where Id_escritura = %1").arg(id));
        Sql(QStringLiteral("update TPartes_Acto set Marca = 'S' where Id_acto in %1").arg(actos));
        Sql(QStringLiteral("update TInmuebles set Marca = 'S' where Id_acto in %1").arg(actos));
        Sql(QStringLiteral("update TMartilleros set Marca = 'S' where Id_escritura = %1").arg(id));
        IrA(dm->TEscrituras, "Id_escritura", id);
        Acto();
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", dos}, {"Importe_retenido", 1.0}});
        dm->TActos->first();
        return id;
    }

    void Acto()
    {
        Agregar(dm->TActos, {{"Id_tipo_acto", 1}, {"Monto_acto", 5.0}});
        Agregar(dm->TPartesActo, {{"Id_persona", persona}, {"Porcentaje_exension", 0.0}});
        Agregar(dm->TInmuebles, {{"Identificacion", "01-1"}});
    }

    // A statement of our own, through the session; the tables then read their rows again.
    void Sql(const QString &sql)
    {
        eng::Query q(dm->Sesion1);
        q.setDatabaseName(TDModulo::kAlias);
        q.setSql(sql);
        q.execSql();
        for (eng::Table *t : dm->Tablas())
            if (t->isActive() && !t->isEditing())
                t->refresh();
    }

    QStringList Volcado()
    {
        QStringList out;
        for (const char *sql : kVolcado)
            for (const QVariant &v : Columna(QString::fromLatin1(sql)))
                out << v.toString();
        return out;
    }

    // The rows of one deed's tables that are not confirmed, and how many rows each deed has.
    qint64 SinConfirmar(qint64 escritura)
    {
        return Contar(QStringLiteral("select (select count(*) from TActos where Id_escritura = %1 and Marca is null)"
                                     " + (select count(*) from TPartes_Acto where Marca is null and Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TInmuebles where Marca is null and Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TMartilleros where Id_escritura = %1 and Marca is null)"
                                     " + (select count(*) from TVendedores where Id_escritura = %1 and Marca is null)")
                          .arg(escritura));
    }
    qint64 Filas(qint64 escritura)
    {
        return Contar(QStringLiteral("select (select count(*) from TActos where Id_escritura = %1)"
                                     " + (select count(*) from TPartes_Acto where Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TInmuebles where Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TMartilleros where Id_escritura = %1)"
                                     " + (select count(*) from TVendedores where Id_escritura = %1)")
                          .arg(escritura));
    }
    qint64 Huerfanas()
    {
        return Contar(QStringLiteral(
            "select (select count(*) from TActos where Id_escritura not in (select Id_escritura from TEscrituras))"
            " + (select count(*) from TPartes_Acto where Id_acto not in (select Id_acto from TActos))"
            " + (select count(*) from TInmuebles where Id_acto not in (select Id_acto from TActos))"
            " + (select count(*) from TMartilleros where Id_escritura not in (select Id_escritura from TEscrituras))"
            " + (select count(*) from TVendedores where Id_escritura not in (select Id_escritura from TEscrituras))"));
    }

    qint64 persona = 0, uno = 0, dos = 0, otra = 0, actual = 0;
};

} // namespace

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
