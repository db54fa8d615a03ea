#include "registries/TFDatosPersonas.h"
#include "data/TDModulo.h"

TFDatosPersonas::TFDatosPersonas(QWidget *parent)
    : DialogoDatosPadron(parent, {QStringLiteral("Datos Personales - Partes"), TDModulo::instance()->TPersonas,
                                  QStringLiteral("Cuit_Cuil"), QStringLiteral("Cancela los Datos Incorporados"),
                                  QStringLiteral("\rDatos de la Persona Incompletos.\r\rVerifique.")})
{
    setObjectName(QStringLiteral("TFDatosPersonas"));
}
