#include "deeds/TFInmueblesActo.h"
#include "ui_TFInmueblesActo.h"

#include "data/TDModulo.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

namespace {
// The notice when a required field is empty, in the words of the other record dialogs.
const QString kIncompletos = QStringLiteral("\rDatos del Inmueble Incompletos.\r\rVerifique.");
} // namespace

// Edits one real-estate row of the current act. OK first commits the focused edit box. It then
// requires value, identification, fiscal address, locality and province before accepting. Cancel
// only rejects, so posting or cancelling the row is left to the deed editor that opened it.
TFInmueblesActo::TFInmueblesActo(QWidget *parent) : Ventana(parent, true), ui(std::make_unique<Ui::TFInmueblesActo>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BGuardar, this, &TFInmueblesActo::BGuardarClick);
    ConectarClick(ui->BCancelar, this, &TFInmueblesActo::BCancelarClick);
}

TFInmueblesActo::~TFInmueblesActo() = default;

// Focus starts on the economic value, the first required field.
void TFInmueblesActo::FormActivate() { ui->DBEValor->setFocus(Qt::OtherFocusReason); }

void TFInmueblesActo::BGuardarClick()
{
    // A value still being typed must reach its field before the check; if it cannot, the dialog
    // stays open.
    if (!DBEdit::commitFocused(this))
        return;
    // The postal code is optional.
    if (DatosCompletos(TDModulo::instance()->TInmuebles,
                       {{QStringLiteral("Valor_Economico"), ui->DBEValor},
                        {QStringLiteral("Identificacion"), ui->DBEIdentificacion},
                        {QStringLiteral("Domicilio_fiscal"), ui->DBEDomicilio},
                        {QStringLiteral("Localidad_fiscal"), ui->DBCBLocalidad},
                        {QStringLiteral("Provincia_fiscal"), ui->DBCBProvincia}},
                       kIncompletos))
        accept();
}

void TFInmueblesActo::BCancelarClick() { reject(); }
