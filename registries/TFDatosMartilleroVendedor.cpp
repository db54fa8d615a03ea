#include "registries/TFDatosMartilleroVendedor.h"
#include "data/TDModulo.h"

TFDatosMartilleroVendedor::TFDatosMartilleroVendedor(QWidget *parent)
    : DialogoDatosPadron(parent, {QStringLiteral("Datos Personales Martilleros / Vendedores"),
                                  TDModulo::instance()->TMartillerosVendedores, QStringLiteral("Cuit_cuil"),
                                  QStringLiteral("Cancela las Modificaciones"),
                                  QStringLiteral("\rDatos del Martillero y/o Vendedor Incompletos.\r\rVerifique.")})
{
    setObjectName(QStringLiteral("TFDatosMartilleroVendedor"));
}
