#include "registries/TFPadronPersonas.h"
#include "data/TDModulo.h"

namespace {
DescripcionPadron Personas()
{
    TDModulo *dm = TDModulo::instance();
    return {
        QStringLiteral("Padron de Personas - Partes"),
        QStringLiteral("DBGPersonas"),
        dm->TPersonas,
        QStringLiteral("Id_persona"),
        {{QStringLiteral("Razon_social"), QStringLiteral("Apellido Nombre / Razón Social"), 260},
         {QStringLiteral("Cuit_Cuil"), QStringLiteral("Cuit/Cuil"), 100},
         {QStringLiteral("Domicilio"), QStringLiteral("Domicilio"), 220},
         {QStringLiteral("Localidad"), QStringLiteral("Localidad"), 150},
         {QStringLiteral("Provincia"), QStringLiteral("Provincia"), 130},
         {QStringLiteral("Codigo_postal"), QStringLiteral("Código Postal"), 90},
         {QStringLiteral("E_mail"), QStringLiteral("Correo Electrónico"), 200}},
        dm->QBuscoPersona,
        {dm->QPersonaEnPartesActos},
        QStringLiteral("\rNo es Posible Eliminar la Persona, ya que la Misma\rse Encuentra como Parte en una "
                       "Escritura.\r\rVerifique."),
        QStringLiteral("\rSe Procederá a la Baja del Padrón a la Persona Seleccionada.\r\r"
                       "¿Está Seguro de Realizar esta Operación?"),
    };
}
} // namespace

TFPadronPersonas::TFPadronPersonas(QWidget *parent) : VentanaPadron(parent, Personas())
{
    setObjectName(QStringLiteral("TFPadronPersonas"));
}
