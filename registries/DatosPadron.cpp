#include "registries/DatosPadron.h"
#include "ui/Guard.h"
#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "data/engine/Table.h"
#include "ui/Formulario.h"
#include "data/ListasLugares.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DialogoDatosPadron::DialogoDatosPadron(QWidget *parent, const DescripcionDatos &d) : Ventana(parent, true), d_(d)
{
    setWindowTitle(d_.titulo);

    PanelRegistro p = NuevoPanelRegistro(this);
    auto edit = [&](const QString &name, const QString &field, int width, bool upper) {
        return NuevoEdit(p.panel, name, d_.tabla, field, width, upper);
    };
    auto combo = [&](const QString &name, const QString &field, const QStringList &items) {
        auto *c = new DBPickCombo(p.panel);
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

    AgregarFila(p.filas, QStringLiteral("LRazonSocial"), QStringLiteral("Apellido y Nombre / Razón Social:"), ERazonSocial);
    AgregarFila(p.filas, QStringLiteral("LCuitCuil"), QStringLiteral("C.U.I.T. / C.U.I.L.:"), ECuitCuil);
    AgregarFila(p.filas, QStringLiteral("LDomicilio"), QStringLiteral("Domicilio:"), EDomicilio);
    AgregarFila(p.filas, QStringLiteral("LLocalidad"), QStringLiteral("Localidad:"), CBLocalidad);
    AgregarFila(p.filas, QStringLiteral("LProvincia"), QStringLiteral("Provincia"), CBProvincia);
    AgregarFila(p.filas, QStringLiteral("LCodigoPostal"), QStringLiteral("Código Postal:"), ECodigoPostal);
    AgregarFila(p.filas, QStringLiteral("LEmail"), QStringLiteral("Correo Electrónico:"), EEmail);
    TerminarPanelRegistro(this, p, d_.hintCancelar);
    BGuardar = p.guardar;
    BCancelar = p.cancelar;
    OrdenTab({ERazonSocial, ECuitCuil, EDomicilio, CBLocalidad, CBProvincia, ECodigoPostal, EEmail, BGuardar,
              BCancelar});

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
