/*
 * The notary's record dialog: it binds its form's controls and, on "Guardar", commits the focused
 * edit, then accepts only when name, CUIT, address, locality and province are all filled.
 */
#include "registries/TFEscribano.h"
#include "ui_TFEscribano.h"

#include "data/TDModulo.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

TFEscribano::TFEscribano(QWidget *parent) : Ventana(parent, true), ui(std::make_unique<Ui::TFEscribano>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BGuardar, this, &TFEscribano::BGuardarClick);
    ConectarClick(ui->BCancelar, this, &TFEscribano::BCancelarClick);
}

TFEscribano::~TFEscribano() = default;

void TFEscribano::FormActivate() { ui->EApellidoNombre->setFocus(Qt::OtherFocusReason); }

void TFEscribano::BGuardarClick()
{
    // If the typed value cannot be written to its field, the dialog stays open and nothing is
    // checked.
    if (!DBEdit::commitFocused(this))
        return;
    // The province cannot be typed here: when it is missing the focus stays where it was.
    const bool completo = DatosCompletos(TDModulo::instance()->TEscribano,
                                         {{QStringLiteral("Apellido_Nombre"), ui->EApellidoNombre},
                                          {QStringLiteral("Cuit"), ui->ECuit},
                                          {QStringLiteral("Domicilio"), ui->EDomicilio},
                                          {QStringLiteral("Localidad"), ui->ELocalidad},
                                          {QStringLiteral("Provincia"), nullptr}},
                                         QStringLiteral("\rDatos del Escribano Incompletos.\r\rVerifique."));
    if (completo)
        accept();
}

void TFEscribano::BCancelarClick() { reject(); }
