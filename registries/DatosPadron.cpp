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
    ERazonSocial = c.razonSocial;
    ECuitCuil = c.cuitCuil;
    EDomicilio = c.domicilio;
    CBLocalidad = c.localidad;
    CBProvincia = c.provincia;
    ECodigoPostal = c.codigoPostal;
    EEmail = c.email;
    BGuardar = c.guardar;
    BCancelar = c.cancelar;
    EnlazarControles(this);
    ConectarClick(BGuardar, this, &DialogoDatosPadron::BGuardarClick);
    ConectarClick(BCancelar, this, &DialogoDatosPadron::BCancelarClick);
}

void DialogoDatosPadron::FormActivate()
{
    // No entry of the pick lists is selected; the record keeps its values.
    CBLocalidad->clearSelection();
    CBProvincia->clearSelection();
    ERazonSocial->setFocus(Qt::OtherFocusReason);
}

void DialogoDatosPadron::BGuardarClick()
{
    if (!DBEdit::commitFocused(this))
        return;
    const bool completo = DatosCompletos(ERazonSocial->dataset(),
                                         {{QStringLiteral("Razon_social"), ERazonSocial},
                                          {ECuitCuil->field()->name(), ECuitCuil},
                                          {QStringLiteral("Domicilio"), EDomicilio},
                                          {QStringLiteral("Localidad"), CBLocalidad},
                                          {QStringLiteral("Provincia"), CBProvincia}},
                                         incompletos_);
    if (completo)
        accept();
}

void DialogoDatosPadron::BCancelarClick() { reject(); }
