#include "registries/DatosPadron.h"
#include "app/Guard.h"
#include "app/controls/DBCombos.h"
#include "app/controls/DBEdit.h"
#include "data/engine/Table.h"
#include "registries/Formulario.h"
#include "registries/ListasLugares.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DialogoDatosPadron::DialogoDatosPadron(QWidget *parent, const DescripcionDatos &d) : Ventana(parent, true), d_(d)
{
    setWindowTitle(d_.titulo);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *grid = new QGridLayout;

    auto edit = [&](const QString &name, const QString &field, int width, bool upper) {
        auto *e = new DBEdit(panel);
        e->setObjectName(name);
        e->bind(d_.tabla, field);
        e->setUpperCase(upper);
        e->setMinimumWidth(width);
        return e;
    };
    auto combo = [&](const QString &name, const QString &field, const QStringList &items) {
        auto *c = new DBPickCombo(panel);
        c->setObjectName(name);
        c->bind(d_.tabla, field, items);
        c->setMinimumWidth(260);
        return c;
    };
    ERazonSocial = edit(QStringLiteral("ERazonSocial"), QStringLiteral("Razon_social"), 360, true);
    ECuitCuil = edit(QStringLiteral("ECuitCuil"), d_.campoCuit, 120, false);
    EDomicilio = edit(QStringLiteral("EDomicilio"), QStringLiteral("Domicilio"), 360, true);
    CBLocalidad = combo(QStringLiteral("CBLocalidad"), QStringLiteral("Localidad"), ddjj::ListaLocalidades());
    CBProvincia = combo(QStringLiteral("CBProvincia"), QStringLiteral("Provincia"), ddjj::ListaProvincias());
    ECodigoPostal = edit(QStringLiteral("ECodigoPostal"), QStringLiteral("Codigo_postal"), 80, false);
    EEmail = edit(QStringLiteral("EEmail"), QStringLiteral("E_mail"), 360, false);

    AgregarFila(grid, QStringLiteral("LRazonSocial"), QStringLiteral("Apellido y Nombre / Razón Social:"), ERazonSocial);
    AgregarFila(grid, QStringLiteral("LCuitCuil"), QStringLiteral("C.U.I.T. / C.U.I.L.:"), ECuitCuil);
    AgregarFila(grid, QStringLiteral("LDomicilio"), QStringLiteral("Domicilio:"), EDomicilio);
    AgregarFila(grid, QStringLiteral("LLocalidad"), QStringLiteral("Localidad:"), CBLocalidad);
    AgregarFila(grid, QStringLiteral("LProvincia"), QStringLiteral("Provincia"), CBProvincia);
    AgregarFila(grid, QStringLiteral("LCodigoPostal"), QStringLiteral("Código Postal:"), ECodigoPostal);
    AgregarFila(grid, QStringLiteral("LEmail"), QStringLiteral("Correo Electrónico:"), EEmail);

    BGuardar = NuevoBoton(panel, QStringLiteral("BGuardar"), QStringLiteral("&Guardar"),
                          QStringLiteral("Acepta los Datos Incorporados"));
    BCancelar = NuevoBoton(panel, QStringLiteral("BCancelar"), QStringLiteral("&Cancelar"), d_.hintCancelar);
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

    const QList<QWidget *> orden = {ERazonSocial, ECuitCuil, EDomicilio, CBLocalidad, CBProvincia,
                                    ECodigoPostal, EEmail, BGuardar, BCancelar};
    for (int i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);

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
    const bool completo = DatosCompletos(d_.tabla,
                                         {{QStringLiteral("Razon_social"), ERazonSocial},
                                          {d_.campoCuit, ECuitCuil},
                                          {QStringLiteral("Domicilio"), EDomicilio},
                                          {QStringLiteral("Localidad"), CBLocalidad},
                                          {QStringLiteral("Provincia"), CBProvincia}},
                                         d_.incompletos);
    if (completo)
        accept();
}

void DialogoDatosPadron::BCancelarClick() { reject(); }
