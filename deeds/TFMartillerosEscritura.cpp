/*
 * Binds the auctioneers' dialog to the auctioneers table and its own incomplete-data notice. It
 * then hands the base the name box, both amounts, the registry button, and the OK and Cancel
 * buttons.
 */
#include "deeds/TFMartillerosEscritura.h"
#include "ui_TFMartillerosEscritura.h"

#include "data/TDModulo.h"
#include "ui/Enlazador.h"

TFMartillerosEscritura::TFMartillerosEscritura(QWidget *parent)
    : DialogoMartilleroVendedor(parent, TDModulo::instance()->TMartilleros,
                                QStringLiteral("\rDatos del Martillero Incompletos.\r\rVerifique.")),
      ui(std::make_unique<Ui::TFMartillerosEscritura>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    Conectar({ui->DBLCBRazonSocial, ui->DBEImporteSujeto, ui->DBEImporteRetenido, ui->BPadronMartilleros,
              ui->BGuardar, ui->BCancelar});
}

TFMartillerosEscritura::~TFMartillerosEscritura() = default;
