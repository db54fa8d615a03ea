/*
 * Supplies the rules of the persons registry to the shared browse window. A person counts as used
 * when named as a party in a deed.
 */
#include "registries/TFPadronPersonas.h"
#include "data/TDModulo.h"
#include "ui_TFPadronPersonas.h"

namespace {
DescripcionPadron Personas()
{
    TDModulo *dm = TDModulo::instance();
    // The fields follow the declaration order of DescripcionPadron, and a single usage query
    // counts appearances as a party.
    return {
        QStringLiteral("Id_persona"),
        dm->QBuscoPersona,
        {dm->QPersonaEnPartesActos},
        QStringLiteral("\rNo es Posible Eliminar la Persona, ya que la Misma\rse Encuentra como Parte en una "
                       "Escritura.\r\rVerifique."),
        QStringLiteral("\rSe Procederá a la Baja del Padrón a la Persona Seleccionada.\r\r"
                       "¿Está Seguro de Realizar esta Operación?"),
    };
}
} // namespace

TFPadronPersonas::TFPadronPersonas(QWidget *parent)
    : VentanaPadron(parent, Personas()), ui(std::make_unique<Ui::TFPadronPersonas>())
{
    ui->setupUi(this);
    Armar({ui->DBGPersonas, ui->BNueva, ui->BModificar, ui->BEliminar, ui->EBuscar, ui->BBuscar, ui->BVolver});
}

TFPadronPersonas::~TFPadronPersonas() = default;
