#include "registries/TFEscribano.h"
#include "app/Guard.h"
#include "app/controls/DBEdit.h"
#include "data/TDModulo.h"
#include "registries/Formulario.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFEscribano::TFEscribano(QWidget *parent) : Ventana(parent, true)
{
    setWindowTitle(QStringLiteral("Datos del Escribano"));
    eng::Table *t = TDModulo::instance()->TEscribano;

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *grid = new QGridLayout;

    auto edit = [&](const QString &name, const QString &field, int width, bool upper) {
        auto *e = new DBEdit(panel);
        e->setObjectName(name);
        e->bind(t, field);
        e->setUpperCase(upper);
        e->setMinimumWidth(width);
        return e;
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

    AgregarFila(grid, QStringLiteral("LApellidoNombre"), QStringLiteral("Apellido y Nombre:"), EApellidoNombre);
    AgregarFila(grid, QStringLiteral("LCuit"), QStringLiteral("C.U.I.T.:"), ECuit);
    AgregarFila(grid, QStringLiteral("LDomicilio"), QStringLiteral("Domicilio:"), EDomicilio);
    AgregarFila(grid, QStringLiteral("LLocalidad"), QStringLiteral("Localidad:"), ELocalidad);
    AgregarFila(grid, QStringLiteral("LProvincia"), QStringLiteral("Provincia"), EProvincia);
    AgregarFila(grid, QStringLiteral("LCodigoPostal"), QStringLiteral("Código Postal:"), ECodigoPostal);
    AgregarFila(grid, QStringLiteral("LEmail"), QStringLiteral("Correo Electrónico:"), EEmail);

    BGuardar = NuevoBoton(panel, QStringLiteral("BGuardar"), QStringLiteral("&Guardar"),
                          QStringLiteral("Acepta los Datos Incorporados"));
    BCancelar = NuevoBoton(panel, QStringLiteral("BCancelar"), QStringLiteral("&Cancelar"),
                           QStringLiteral("Cancela las Modificaciones"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BGuardar);
    botones->addWidget(BCancelar);
    botones->addStretch();

    auto *panelLay = new QVBoxLayout(panel);
    panelLay->addLayout(grid);
    panelLay->addLayout(botones);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(panel);

    QWidget::setTabOrder(EApellidoNombre, ECuit);
    QWidget::setTabOrder(ECuit, EDomicilio);
    QWidget::setTabOrder(EDomicilio, ELocalidad);
    QWidget::setTabOrder(ELocalidad, ECodigoPostal);
    QWidget::setTabOrder(ECodigoPostal, EEmail);
    QWidget::setTabOrder(EEmail, BGuardar);
    QWidget::setTabOrder(BGuardar, BCancelar);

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
