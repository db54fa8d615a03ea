#include "registries/TFPadronMartillerosVendedores.h"
#include "data/TDModulo.h"

namespace {
DescripcionPadron MartillerosVendedores()
{
    TDModulo *dm = TDModulo::instance();
    return {
        QStringLiteral("Padrón de Martilleros /  Vendedores"),
        QStringLiteral("DBGMartillerosVendedores"),
        dm->TMartillerosVendedores,
        QStringLiteral("Id_martillero_vendedor"),
        {{QStringLiteral("Razon_social"), QStringLiteral("Razón Social"), 260},
         {QStringLiteral("Cuit_cuil"), QStringLiteral("Cuit / Cuil"), 100},
         {QStringLiteral("Domicilio"), QStringLiteral("Domicilio"), 220},
         {QStringLiteral("Localidad"), QStringLiteral("Localidad"), 150},
         {QStringLiteral("Provincia"), QStringLiteral("Provincia"), 130},
         {QStringLiteral("Codigo_postal"), QStringLiteral("Código Postal"), 90},
         {QStringLiteral("E_mail"), QStringLiteral("Correo Electrónico"), 200}},
        dm->QBuscoMartilleroVendedor,
        // Used as an auctioneer or as a seller of any deed.
        {dm->QMartilleroenEscritura, dm->QVendedorenEscritura},
        QStringLiteral("\rNo es Posible Eliminar Martillero y/o Vendedor, ya que el Mismo\rse Encuentra en una "
                       "Escritura.\r\rVerifique."),
        QStringLiteral("\rSe Procederá a la Baja del Padrón al Martillero y/o Vendedor Seleccionado.\r\r"
                       "¿Está Seguro de Realizar esta Operación?"),
    };
}
} // namespace

TFPadronMartillerosVendedores::TFPadronMartillerosVendedores(QWidget *parent)
    : VentanaPadron(parent, MartillerosVendedores())
{
    setObjectName(QStringLiteral("TFPadronMartillerosVendedores"));
}
