/*
 * The read-only deed view binds its controls, and its only button, Volver, rejects the dialog.
 */
#include "deeds/TFVerEscritura.h"
#include "ui_TFVerEscritura.h"

#include "ui/Enlazador.h"
#include "ui/Guard.h"

TFVerEscritura::TFVerEscritura(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFVerEscritura>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BVolver, this, &TFVerEscritura::BVolverClick);
}

TFVerEscritura::~TFVerEscritura() = default;

void TFVerEscritura::BVolverClick() { reject(); }
