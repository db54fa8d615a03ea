/*
 * Runs the report chooser's buttons. "Informe en Disco" restricts the deeds to the selected
 * declaration and opens the disk window. A scope guard lifts that restriction however the command
 * ends.
 */
#include "declarations/TFGenerar_Informes.h"
#include "ui_TFGenerar_Informes.h"

#include "data/TDModulo.h"
#include "declarations/TFProgresoDisco.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"

#include <QScopeGuard>

#include <stdexcept>

TFGenerar_Informes::TFGenerar_Informes(QWidget *parent)
    : Ventana(parent), ui(std::make_unique<Ui::TFGenerar_Informes>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BitBtn4, this, &TFGenerar_Informes::BitBtn4Click);
    ConectarClick(ui->BitBtn2, this, &TFGenerar_Informes::BitBtn2Click);
}

TFGenerar_Informes::~TFGenerar_Informes() = default;

// The focus starts on the close button.
void TFGenerar_Informes::FormActivate() { ui->BitBtn2->setFocus(Qt::OtherFocusReason); }

void TFGenerar_Informes::BitBtn4Click()
{
    TDModulo *dm = TDModulo::instance();
    // Whatever ends the disk window (or stops it from opening), the deeds are shown whole again.
    const auto sinFiltro = qScopeGuard([dm] { Guarded([dm] { dm->QuitarFiltroEscrituras(); }); });
    dm->FiltrarEscriturasDelAnticipo();
    dm->AbrirRepDdjj();
    // This check comes after the filter, so a window that was never set still unwinds through the
    // guard.
    if (!FProgresoDisco)
        throw std::logic_error("La ventana TFProgresoDisco no fue creada.");
    FProgresoDisco->exec();
}

void TFGenerar_Informes::BitBtn2Click() { reject(); }
