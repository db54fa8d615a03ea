/*
 * Holds what the two retention dialogs share. The constructor keeps the deed's table and the
 * dialog's notice. Conectar, called by the subclass once its .ui is set up, stores the controls
 * and wires the three buttons. "&Guardar" accepts only when the three required fields are filled
 * in, and posting the row is left to the deed editor.
 */
#include "deeds/DialogoMartilleroVendedor.h"

#include "data/engine/Table.h"
#include "ui/DBEdit.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

DialogoMartilleroVendedor::DialogoMartilleroVendedor(QWidget *parent, eng::Table *tabla, const QString &incompletos)
    : Ventana(parent, true), tabla_(tabla), incompletos_(incompletos)
{
}

void DialogoMartilleroVendedor::Conectar(const Controles &c)
{
    // c_ has to be set before the dialog is shown, since FormActivate uses razonSocial without
    // checking it.
    c_ = c;
    ConectarClick(c_.padron, this, &DialogoMartilleroVendedor::BPadronMartillerosClick);
    ConectarClick(c_.guardar, this, &DialogoMartilleroVendedor::BGuardarClick);
    ConectarClick(c_.cancelar, this, &DialogoMartilleroVendedor::BCancelarClick);
}

// The focus goes to the registry entry, the first of the checks.
void DialogoMartilleroVendedor::FormActivate() { c_.razonSocial->setFocus(Qt::OtherFocusReason); }

void DialogoMartilleroVendedor::BPadronMartillerosClick()
{
    MostrarVentana(FPadronMartillerosVendedores, "TFPadronMartillerosVendedores");
}

void DialogoMartilleroVendedor::BGuardarClick()
{
    // If the focused editor's text cannot be committed, the save stops there and the dialog stays
    // open.
    if (!DBEdit::commitFocused(this))
        return;
    // Amounts of zero are amounts; the two are not compared with each other.
    if (DatosCompletos(tabla_,
                       {{QStringLiteral("Id_martillero_vendedor"), c_.razonSocial},
                        {QStringLiteral("Importe_sujeto_retencion"), c_.importeSujeto},
                        {QStringLiteral("Importe_retenido"), c_.importeRetenido}},
                       incompletos_))
        accept();
}

void DialogoMartilleroVendedor::BCancelarClick() { reject(); }
