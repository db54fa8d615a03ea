/*
 * Supplies the rules of the auctioneers and sellers registry to the shared browse window: its key,
 * its name search, and its deletion texts. An entry counts as used when it appears in a deed as
 * either an auctioneer or a seller.
 */
#include "registries/TFPadronMartillerosVendedores.h"
#include "data/TDModulo.h"
#include "ui_TFPadronMartillerosVendedores.h"

namespace {
DescripcionPadron MartillerosVendedores()
{
    TDModulo *dm = TDModulo::instance();
    // The fields follow the declaration order of DescripcionPadron: key, search query, usage
    // queries, refusal text, then the first question.
    return {
        QStringLiteral("Id_martillero_vendedor"),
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
    : VentanaPadron(parent, MartillerosVendedores()), ui(std::make_unique<Ui::TFPadronMartillerosVendedores>())
{
    ui->setupUi(this);
    Armar({ui->DBGMartillerosVendedores, ui->BNueva, ui->BModificar, ui->BEliminar, ui->EBuscar, ui->BBuscar,
           ui->BVolver});
}

TFPadronMartillerosVendedores::~TFPadronMartillerosVendedores() = default;
