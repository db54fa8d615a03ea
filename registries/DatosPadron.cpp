/*
 * Holds the shared handlers of the registry edit dialogs. Armar stores the controls of the
 * subclass's form, binds them and wires the buttons. "Guardar" commits the focused edit, checks
 * the required fields in order, and accepts only when all of them are filled.
 */
#include "registries/DatosPadron.h"
#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

#include <QPushButton>

DialogoDatosPadron::DialogoDatosPadron(QWidget *parent, const QString &incompletos)
    : Ventana(parent, true), incompletos_(incompletos)
{
}

void DialogoDatosPadron::Armar(const ControlesDatos &c)
{
    // The controls are kept because the activation and save handlers reach them later.
    c_ = c;
    EnlazarControles(this);
    ConectarClick(c_.guardar, this, &DialogoDatosPadron::BGuardarClick);
    ConectarClick(c_.cancelar, this, &DialogoDatosPadron::BCancelarClick);
}

void DialogoDatosPadron::FormActivate()
{
    // No entry of the pick lists is selected; the record keeps its values.
    c_.localidad->clearSelection();
    c_.provincia->clearSelection();
    c_.razonSocial->setFocus(Qt::OtherFocusReason);
}

void DialogoDatosPadron::BGuardarClick()
{
    // The value being typed is written to its field first; if that fails, the dialog stays open.
    if (!DBEdit::commitFocused(this))
        return;
    const bool completo = DatosCompletos(c_.razonSocial->dataset(),
                                         {{QStringLiteral("Razon_social"), c_.razonSocial},
                                          {c_.cuitCuil->field()->name(), c_.cuitCuil},
                                          {QStringLiteral("Domicilio"), c_.domicilio},
                                          {QStringLiteral("Localidad"), c_.localidad},
                                          {QStringLiteral("Provincia"), c_.provincia}},
                                         incompletos_);
    if (completo)
        accept();
}

void DialogoDatosPadron::BCancelarClick() { reject(); }
