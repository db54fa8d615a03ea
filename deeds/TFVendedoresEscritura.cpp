/*
 * The same wiring as the auctioneers' dialog, but on the sellers table with the sellers' notice
 * and the sellers' generated form.
 */
#include "deeds/TFVendedoresEscritura.h"
#include "ui_TFVendedoresEscritura.h"

#include "data/TDModulo.h"
#include "ui/Enlazador.h"

TFVendedoresEscritura::TFVendedoresEscritura(QWidget *parent)
    : DialogoMartilleroVendedor(parent, TDModulo::instance()->TVendedores,
                                QStringLiteral("\rDatos del Vendedor Incompletos.\r\rVerifique.")),
      ui(std::make_unique<Ui::TFVendedoresEscritura>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    Conectar({ui->DBLCBRazonSocial, ui->DBEImporteSujeto, ui->DBEImporteRetenido, ui->BPadronMartilleros,
              ui->BGuardar, ui->BCancelar});
}

TFVendedoresEscritura::~TFVendedoresEscritura() = default;
