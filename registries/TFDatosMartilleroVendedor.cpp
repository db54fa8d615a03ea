/*
 * The edit dialog for auctioneers and sellers: it builds its form and hands the controls, in the
 * order ControlesDatos requires, to the shared handlers.
 */
#include "registries/TFDatosMartilleroVendedor.h"
#include "ui_TFDatosMartilleroVendedor.h"

TFDatosMartilleroVendedor::TFDatosMartilleroVendedor(QWidget *parent)
    : DialogoDatosPadron(parent, QStringLiteral("\rDatos del Martillero y/o Vendedor Incompletos.\r\rVerifique.")), ui(std::make_unique<Ui::TFDatosMartilleroVendedor>())
{
    ui->setupUi(this);
    Armar({ui->ERazonSocial, ui->ECuitCuil, ui->EDomicilio, ui->CBLocalidad, ui->CBProvincia, ui->ECodigoPostal,
           ui->EEmail, ui->BGuardar, ui->BCancelar});
}

TFDatosMartilleroVendedor::~TFDatosMartilleroVendedor() = default;
