/*
 * The edit dialog for persons: it builds its form and hands its controls to the shared registry
 * handlers.
 */
#include "registries/TFDatosPersonas.h"
#include "ui_TFDatosPersonas.h"

TFDatosPersonas::TFDatosPersonas(QWidget *parent)
    : DialogoDatosPadron(parent, QStringLiteral("\rDatos de la Persona Incompletos.\r\rVerifique.")), ui(std::make_unique<Ui::TFDatosPersonas>())
{
    ui->setupUi(this);
    Armar({ui->ERazonSocial, ui->ECuitCuil, ui->EDomicilio, ui->CBLocalidad, ui->CBProvincia, ui->ECodigoPostal,
           ui->EEmail, ui->BGuardar, ui->BCancelar});
}

TFDatosPersonas::~TFDatosPersonas() = default;
