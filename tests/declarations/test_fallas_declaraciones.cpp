// Creating and deleting a monthly declaration under injected file faults (tests/support/
// Barrido): the Nth read, write, sync, truncate, lock or delete fails, for every N until the
// operation no longer meets the fault. Every failure reaches the user as a Spanish box, leaves
// every table file sound and the month wholly declared or wholly undeclared: all rows of all
// thirteen tables exactly as before the operation or exactly as after it.
#include "tests/data/ModuloFixture.h"
#include "tests/support/Barrido.h"

#include <QDir>

#include <functional>
#include <iostream>

namespace {

struct CasoDeclaracion {
    const char *nombre;
    std::function<void(TDModulo &)> preparar;
    std::function<void(TDModulo &)> operacion;
};

void PrintTo(const CasoDeclaracion &c, std::ostream *os) { *os << c.nombre; }

const CasoDeclaracion kCasos[] = {
    // March 2011, undeclared, as the new-declaration dialog leaves it before "&Aceptar".
    {"CrearDeclaracion",
     [](TDModulo &m) {
         m.TAnticipos->insert();
         m.TAnticipos->field(QStringLiteral("Anio"))->setValue(2011);
         m.TAnticipos->field(QStringLiteral("Anticipo"))->setValue(3);
     },
     [](TDModulo &m) { m.CrearDeclaracion(); }},
    // February 2011, declared, selected in the administration.
    {"EliminarDeclaracion",
     [](TDModulo &m) {
         ASSERT_TRUE(m.TAnticipos->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2011, 2}));
     },
     [](TDModulo &m) { m.EliminarDeclaracion(); }},
};

class FallasEnDeclaracion : public Modulo, public ::testing::WithParamInterface<CasoDeclaracion> {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        const qint64 martillero = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "MARTILLERO"}, {"Cuit_cuil", "1"}});
        // Six deeds in February and six in March 2011, each with an auctioneer; February declared.
        for (int mes : {2, 3})
            for (int k = 0; k < 6; ++k) {
                Escritura(mes * 100 + k, QDate(2011, mes, 1 + k), 1000.5 + k, 10.25 + k);
                Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", martillero},
                                           {"Importe_sujeto_retencion", 100.0 + k},
                                           {"Importe_retenido", 1.5}});
            }
        dm->TAnticipos->insert();
        dm->TAnticipos->field(QStringLiteral("Anio"))->setValue(2011);
        dm->TAnticipos->field(QStringLiteral("Anticipo"))->setValue(2);
        dm->CrearDeclaracion();
        GuardarPlantilla();
    }

    void Preparar()
    {
        CancelarEdiciones();
        GetParam().preparar(*dm);
    }
};

} // namespace

TEST_P(FallasEnDeclaracion, EveryFaultLeavesTheMonthWhollyDeclaredOrUndeclared)
{
    barrido::Operacion op;
    op.nombre = QString::fromLatin1(GetParam().nombre);
    op.carpeta = carpeta.base();
    op.reiniciar = [&] { Reiniciar(); };
    op.preparar = [&] { Preparar(); };
    op.ejecutar = [&] { return barrido::Mostrado([&] { GetParam().operacion(*dm); }); };
    barrido::BarrerTodas(op);
}

INSTANTIATE_TEST_SUITE_P(Declaraciones, FallasEnDeclaracion, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nombre); });
