#include "registries/TFEscribano.h"
#include "ui/Guard.h"
#include "ui/DBEdit.h"
#include "data/TDModulo.h"
#include "ui/Formulario.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFEscribano::TFEscribano(QWidget *parent) : Ventana(parent, true)
{
    setObjectName(QStringLiteral("TFEscribano"));
    setWindowTitle(QStringLiteral("Datos del Escribano"));
    eng::Table *t = TDModulo::instance()->TEscribano;

    PanelRegistro p = NuevoPanelRegistro(this);
    auto edit = [&](const QString &name, const QString &field, int width, bool upper) {
        return NuevoEdit(p.panel, name, t, field, width, upper);
    };
    EApellidoNombre = edit(QStringLiteral("EApellidoNombre"), QStringLiteral("Apellido_Nombre"), 360, true);
    ECuit = edit(QStringLiteral("ECuit"), QStringLiteral("Cuit"), 120, false);
    EDomicilio = edit(QStringLiteral("EDomicilio"), QStringLiteral("Domicilio"), 360, true);
    ELocalidad = edit(QStringLiteral("ELocalidad"), QStringLiteral("Localidad"), 260, true);
    EProvincia = edit(QStringLiteral("EProvincia"), QStringLiteral("Provincia"), 260, false);
    ECodigoPostal = edit(QStringLiteral("ECodigoPostal"), QStringLiteral("Codigo_Postal"), 80, false);
    EEmail = edit(QStringLiteral("EEmail"), QStringLiteral("E_mail"), 360, false);
    // The province is shown, never edited, and the Tab key passes it by.
    EProvincia->setReadOnly(true);
    EProvincia->setFocusPolicy(Qt::ClickFocus);

    AgregarFila(p.filas, QStringLiteral("LApellidoNombre"), QStringLiteral("Apellido y Nombre:"), EApellidoNombre);
    AgregarFila(p.filas, QStringLiteral("LCuit"), QStringLiteral("C.U.I.T.:"), ECuit);
    AgregarFila(p.filas, QStringLiteral("LDomicilio"), QStringLiteral("Domicilio:"), EDomicilio);
    AgregarFila(p.filas, QStringLiteral("LLocalidad"), QStringLiteral("Localidad:"), ELocalidad);
    AgregarFila(p.filas, QStringLiteral("LProvincia"), QStringLiteral("Provincia"), EProvincia);
    AgregarFila(p.filas, QStringLiteral("LCodigoPostal"), QStringLiteral("Código Postal:"), ECodigoPostal);
    AgregarFila(p.filas, QStringLiteral("LEmail"), QStringLiteral("Correo Electrónico:"), EEmail);
    TerminarPanelRegistro(this, p, QStringLiteral("Cancela las Modificaciones"));
    BGuardar = p.guardar;
    BCancelar = p.cancelar;
    OrdenTab({EApellidoNombre, ECuit, EDomicilio, ELocalidad, ECodigoPostal, EEmail, BGuardar, BCancelar});

    ConectarClick(BGuardar, this, &TFEscribano::BGuardarClick);
    ConectarClick(BCancelar, this, &TFEscribano::BCancelarClick);
}

void TFEscribano::FormActivate() { EApellidoNombre->setFocus(Qt::OtherFocusReason); }

void TFEscribano::BGuardarClick()
{
    if (!DBEdit::commitFocused(this))
        return;
    // The province cannot be typed here: when it is missing the focus stays where it was.
    const bool completo = DatosCompletos(TDModulo::instance()->TEscribano,
                                         {{QStringLiteral("Apellido_Nombre"), EApellidoNombre},
                                          {QStringLiteral("Cuit"), ECuit},
                                          {QStringLiteral("Domicilio"), EDomicilio},
                                          {QStringLiteral("Localidad"), ELocalidad},
                                          {QStringLiteral("Provincia"), nullptr}},
                                         QStringLiteral("\rDatos del Escribano Incompletos.\r\rVerifique."));
    if (completo)
        accept();
}

void TFEscribano::BCancelarClick() { reject(); }
