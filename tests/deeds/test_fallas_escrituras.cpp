// The deed's multi-table steps under injected file faults (tests/support/Barrido): each step is
// run with the Nth read, write, sync, truncate, lock or delete failing (an I/O error, a full
// disk, a busy lock), for every N until the step no longer meets the fault. Every failure must
// reach the user as a Spanish box through the handler guard, leave every table file sound and
// the rows of all thirteen tables exactly as before the step or exactly as after it.
// DDJJ_BARRIDO_PASO sets the stride over the calls (`make test` takes every 10th, `make stress`
// every one).
#include "tests/deeds/Pasos.h"
#include "tests/support/Barrido.h"

#include <QDir>

#include <functional>
#include <iostream>

namespace {

struct CasoPaso {
    const char *nombre;
    bool nueva;   // on deed 9, entered in this session and never confirmed
    std::function<void(TDModulo &)> preparar;
    std::function<void(TDModulo &)> paso;
};

void PrintTo(const CasoPaso &c, std::ostream *os) { *os << c.nombre; }

const CasoPaso kPasos[] = {
    {"Guardar", false,
     [](TDModulo &m) {
         m.TEscrituras->edit();
         m.TEscrituras->field(QStringLiteral("Numero_sellado"))->setValue(55);
     },
     [](TDModulo &m) { m.GuardarEscritura(); }},
    {"Cancelar", false, {}, [](TDModulo &m) { m.CancelarEscritura(false); }},
    {"CancelarNueva", true, {}, [](TDModulo &m) { m.CancelarEscritura(true); }},
    {"EliminarEscritura", false, {}, [](TDModulo &m) { m.EliminarEscritura(); }},
    {"EliminarActo", false, {}, [](TDModulo &m) { m.EliminarActo(); }},
    {"Confirmar", false, {}, [](TDModulo &m) { m.ConfirmarEscritura(); }},
};

class FallasEnPaso : public Pasos, public ::testing::WithParamInterface<CasoPaso> {
protected:
    void SetUp() override
    {
        Pasos::SetUp();
        // Deed 9, entered with an act and a seller and never confirmed: the one a cancelled
        // new deed removes.
        nueva = Escritura(9, QDate(2011, 3, 6));
        Acto();
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", uno}});
        GuardarPlantilla();
    }

    // The deed in the editor as the step finds it.
    void Preparar()
    {
        CancelarEdiciones();
        IrA(dm->TEscrituras, "Id_escritura", GetParam().nueva ? nueva : actual);
        dm->TActos->first();
        if (GetParam().preparar)
            GetParam().preparar(*dm);
    }

    qint64 nueva = 0;
};

} // namespace

TEST_P(FallasEnPaso, EveryFaultLeavesTheDeedWhollyBeforeOrAfterTheStep)
{
    barrido::Operacion op;
    op.nombre = QString::fromLatin1(GetParam().nombre);
    op.carpeta = carpeta.base();
    op.reiniciar = [&] { Reiniciar(); };
    op.preparar = [&] { Preparar(); };
    op.ejecutar = [&] { return barrido::Mostrado([&] { GetParam().paso(*dm); }); };
    barrido::BarrerTodas(op);
}

INSTANTIATE_TEST_SUITE_P(Pasos, FallasEnPaso, ::testing::ValuesIn(kPasos),
                         [](const auto &info) { return std::string(info.param.nombre); });
