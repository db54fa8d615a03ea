/*
 * Dialog for one act of a deed. Its controls are bound by EnlazarControles. "&Guardar" commits the
 * focused editor and accepts only when the act type and the amount are filled in; "&Cancelar"
 * rejects. Posting or cancelling the row is left to the caller.
 */
#include "deeds/TFActos.h"
#include "ui_TFActos.h"

#include "data/TDModulo.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

TFActos::TFActos(QWidget *parent) : Ventana(parent, true), ui(std::make_unique<Ui::TFActos>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BGuardar, this, &TFActos::BGuardarClick);
    ConectarClick(ui->BCancelar, this, &TFActos::BCancelarClick);
}

TFActos::~TFActos() = default;

void TFActos::FormActivate() { ui->DBLCBTipoActo->setFocus(Qt::OtherFocusReason); }

void TFActos::BGuardarClick()
{
    // If the focused editor's text cannot be committed, nothing is checked and the dialog stays
    // open.
    if (!DBEdit::commitFocused(this))
        return;
    // An amount of zero is an amount.
    if (DatosCompletos(TDModulo::instance()->TActos,
                       {{QStringLiteral("Id_tipo_acto"), ui->DBLCBTipoActo}, {QStringLiteral("Monto_acto"), ui->DBEMonto}},
                       QStringLiteral("\rInformación Obligatoria Incompleta.\r\rVerifique.")))
        accept();
}

void TFActos::BCancelarClick() { reject(); }
