// A broken unique key on post: each table's message, shown once, then the state that table
// is left in; other post failures are not translated.
#include "tests/data/ModuloFixture.h"

#include <functional>

namespace {

// One case per table. fila is posted once to succeed, then again to break the key; mensaje is the
// only message expected.
struct CasoDuplicado {
    const char *nombre;
    std::function<eng::Table *(TDModulo &)> tabla;
    Valores fila;
    QString mensaje;
    // The field that corrects a row kept in editing (a deed, a deed's auctioneer or seller);
    // empty when the row is cancelled (the registries, the declarations).
    const char *correccion;
};

// Lets gtest name a failing case by its table instead of dumping the struct's bytes.
void PrintTo(const CasoDuplicado &c, std::ostream *os) { *os << c.nombre; }

// SetUp gives Martilleros and Vendedores rows a deed and an auctioneer/seller to point to, plus a
// second one, idOtro, to correct a duplicate with.
class Duplicados : public Modulo, public ::testing::WithParamInterface<CasoDuplicado> {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        idOtro = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "OTRO"}, {"Cuit_cuil", "999"}});
        idMartilleroVendedor = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "MARTILLERO"}});
        Escritura(1, QDate(2011, 3, 5));
    }
    qint64 idMartilleroVendedor = 0;
    qint64 idOtro = 0;
};

// Escrituras is corrected by changing the number from 77 to 78. Martilleros and Vendedores are
// corrected by switching to idOtro.
const CasoDuplicado kCasos[] = {
    {"Escrituras", [](TDModulo &m) { return m.TEscrituras; }, {{"Numero_escritura", 77}},
     QStringLiteral("\rLa Escritura a Incorporar ya se Encuentra en la Base de Datos.\r\r"
                    "Verifique, tanto en las Ingresadas como en la ya Declaradas."),
     "Numero_escritura"},
    {"Personas", [](TDModulo &m) { return m.TPersonas; }, {{"Razon_social", "UNO"}, {"Cuit_Cuil", "20123456786"}},
     QStringLiteral("\rLa Persona a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique."), nullptr},
    {"MartillerosVendedores", [](TDModulo &m) { return m.TMartillerosVendedores; },
     {{"Razon_social", "UNO"}, {"Cuit_cuil", "123"}},
     QStringLiteral("\rEl Martillero y/o Vendendor a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique."),
     nullptr},
    {"Martilleros", [](TDModulo &m) { return m.TMartilleros; }, {{"Importe_retenido", 1.0}},
     QStringLiteral("\rEl Martillero a Ingresar ya se Encuentra Asignado a la Escritura.\r\rVerifique."),
     "Id_martillero_vendedor"},
    {"Vendedores", [](TDModulo &m) { return m.TVendedores; }, {{"Importe_retenido", 1.0}},
     QStringLiteral("\rEl Vendedor a Ingresar ya se Encuentra Asignado a la Escritura.\r\rVerifique."),
     "Id_martillero_vendedor"},
    {"Anticipos", [](TDModulo &m) { return m.TAnticipos; }, {{"Anio", 2011}, {"Anticipo", 3}},
     QStringLiteral("\rEl Anticipo a Generar ya se Encuentra en la Base de Datos.\r\rVerifique."), nullptr},
};

} // namespace

TEST_P(Duplicados, MensajeUnaVezYEstadoPosterior)
{
    const CasoDuplicado &c = GetParam();
    eng::Table *t = c.tabla(*dm);
    Valores fila = c.fila;
    // The auctioneer's id exists only after SetUp, so it is added here rather than in kCasos.
    if (t == dm->TMartilleros || t == dm->TVendedores)
        fila.push_back({"Id_martillero_vendedor", idMartilleroVendedor});
    Agregar(t, fila);
    // Counted after the first insert, so a corrected duplicate must raise it by exactly one.
    const int filas = t->recordCount();
    ASSERT_TRUE(msgs.shown.empty());

    t->append();
    for (const auto &[campo, valor] : fila)
        t->field(QLatin1String(campo))->setValue(valor);
    // The post throws Abort, so the rule's message replaces the engine's error.
    EXPECT_THROW(t->post(), eng::Abort);
    UnAviso(c.mensaje);
    if (c.correccion) {
        EXPECT_EQ(t->state(), eng::Dataset::State::Insert) << "kept so that it can be corrected";
        const QString campo = QLatin1String(c.correccion);
        // Changing the one field that breaks the key is enough for the second post to succeed.
        t->field(campo)->setValue(campo == QLatin1String("Id_martillero_vendedor") ? QVariant(idOtro) : QVariant(78));
        t->post();
        EXPECT_EQ(t->recordCount(), filas + 1);
    } else {
        EXPECT_EQ(t->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(t->recordCount(), filas);
    }
    EXPECT_TRUE(msgs.shown.empty());
}

// Test names take the table's name, for example Duplicados/MensajeUnaVezYEstadoPosterior/Personas.
INSTANTIATE_TEST_SUITE_P(SeisTablas, Duplicados, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nombre); });

// An edit that runs into another row's key is dropped: the row shows its stored values again.
TEST_F(Modulo, EdicionDuplicadaSeDescarta)
{
    Agregar(dm->TPersonas, {{"Razon_social", "UNO"}, {"Cuit_Cuil", "20123456786"}});
    Agregar(dm->TPersonas, {{"Razon_social", "DOS"}, {"Cuit_Cuil", "20000000010"}});
    // DOS takes UNO's CUIT. After the refusal the edit is dropped and DOS shows its stored CUIT
    // and name again.
    dm->TPersonas->edit();
    dm->TPersonas->field(QStringLiteral("Cuit_Cuil"))->setValue(QStringLiteral("20123456786"));
    EXPECT_THROW(dm->TPersonas->post(), eng::Abort);
    UnAviso(QStringLiteral("\rLa Persona a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique."));
    EXPECT_EQ(dm->TPersonas->state(), eng::Dataset::State::Browse);
    EXPECT_EQ(dm->TPersonas->field(QStringLiteral("Cuit_Cuil"))->asString(), "20000000010");
    EXPECT_EQ(dm->TPersonas->field(QStringLiteral("Razon_social"))->asString(), "DOS");
}

// Only a broken key is translated: any other failure goes on to the default error box.
TEST_F(Modulo, OtroErrorAlGuardarNoSeTraduce)
{
    for (eng::Table *t : {dm->TEscrituras, dm->TPersonas, dm->TMartillerosVendedores, dm->TMartilleros,
                          dm->TVendedores, dm->TAnticipos}) {
        SCOPED_TRACE(t->objectName().toStdString());
        // Each table must have a post-error handler; it is called directly with a general error
        // instead of forcing a real failure.
        ASSERT_TRUE(t->onPostError);
        t->append();
        eng::PostErrorAction accion = eng::PostErrorAction::Fail;
        t->onPostError(*t, eng::EngineError(eng::ErrGeneral, QStringLiteral("El disco está lleno.")), accion);
        // The action stays Fail and no message is shown, so the engine's own error box would
        // report it. The row stays in Insert until cancelled.
        EXPECT_EQ(accion, eng::PostErrorAction::Fail);
        EXPECT_EQ(t->state(), eng::Dataset::State::Insert);
        EXPECT_TRUE(msgs.shown.empty());
        t->cancel();
    }
}
