/*
 * Builds the declared-deeds window: it binds its controls and its two buttons, and registers
 * itself with the data module's link so that moving in the declarations redraws the deeds box.
 * Each activation filters the deeds to the selected declaration, and each close puts back the
 * undeclared-deeds filter.
 */
#include "deeds/TFEscriturasporAnticipo.h"
#include "ui_TFEscriturasporAnticipo.h"

#include "data/TDModulo.h"
#include "deeds/TFVerEscritura.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"

#include <QPointer>
#include <stdexcept>

TFEscriturasporAnticipo::TFEscriturasporAnticipo(QWidget *parent)
    : Ventana(parent), ui(std::make_unique<Ui::TFEscriturasporAnticipo>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BVerEscritura, this, &TFEscriturasporAnticipo::BVerEscrituraClick);
    ConectarClick(ui->BVolver, this, &TFEscriturasporAnticipo::BVolverClick);
    // Moving in the declarations re-filters the deeds while this window is the active one.
    EnlaceEscriturasporAnticipo &enlace = TDModulo::instance()->VentanaEscriturasporAnticipo;
    EnlazarVentana(enlace, this);
    // A QPointer, because the data module keeps the lambda: once the box is destroyed the pointer
    // is null and the redraw is skipped.
    QPointer<QWidget> escrituras(ui->GBEscrituras);
    enlace.redibujarEscrituras = [escrituras] {
        if (escrituras)
            escrituras->update();
    };
}

TFEscriturasporAnticipo::~TFEscriturasporAnticipo() = default;

void TFEscriturasporAnticipo::FormActivate() { TDModulo::instance()->FiltrarEscriturasDelAnticipo(); }

void TFEscriturasporAnticipo::BVerEscrituraClick()
{
    // Reported as a programming error rather than dereferencing a view the program never set.
    if (!FVerEscritura)
        throw std::logic_error("La ventana TFVerEscritura no fue creada.");
    FVerEscritura->exec();
}

void TFEscriturasporAnticipo::BVolverClick() { reject(); }

void TFEscriturasporAnticipo::done(int r)
{
    // The deeds administration finds its list of undeclared deeds again.
    Guarded([] { TDModulo::instance()->FiltrarEscriturasSinDeclarar(); });
    // The filter is put back before the base class finishes closing.
    Ventana::done(r);
}
