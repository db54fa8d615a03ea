#include "deeds/TFPartesActo.h"
#include "ui_TFPartesActo.h"

#include "data/Messages.h"
#include "data/TDModulo.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

#include <QApplication>

#include <cmath>

namespace {
const QString kIncompletos = QStringLiteral("\rDatos de la Parte Incompletos.\r\rVerifique.");
const QString kFueraDeRango = QStringLiteral("\rEl Porcentaje de la Exención debe estar entre 0 y 100.\r\rVerifique.");
const QString kIdPersona = QStringLiteral("Id_persona");
} // namespace

TFPartesActo::TFPartesActo(QWidget *parent) : Ventana(parent, true), ui(std::make_unique<Ui::TFPartesActo>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    connect(ui->EBuscoCuit, &QLineEdit::textChanged, this, [this] { Guarded([this] { EBuscoCuitChange(); }); });
    ConectarClick(ui->BPadronPersonas, this, &TFPartesActo::BPadronPersonasClick);
    ConectarClick(ui->BGuardar, this, &TFPartesActo::BGuardarClick);
    ConectarClick(ui->BCancelar, this, &TFPartesActo::BCancelarClick);
}

TFPartesActo::~TFPartesActo() = default;

void TFPartesActo::FormActivate()
{
    ui->DBLCBPersona->setFocus(Qt::OtherFocusReason);
    ui->EBuscoCuit->clear();
}

void TFPartesActo::EBuscoCuitChange()
{
    // Only what the user types here, with the dialog in front, and only a whole CUIT/CUIL: the
    // text is taken as typed (no check digit, no trimming).
    const QString texto = ui->EBuscoCuit->text();
    if (QApplication::activeWindow() != this || texto.size() != 11)
        return;
    TDModulo *dm = TDModulo::instance();
    eng::Table *partes = dm->TPartesActo;
    // The person already chosen: nothing to do, the text stays.
    if (!partes->field(kIdPersona)->isNull() && texto == partes->field(QStringLiteral("CuitCuil_look"))->asString())
        return;
    eng::Query *q = dm->QBuscoPersonaxCuitCuil;
    q->close();
    q->setParam(QStringLiteral("p_cuitcuil"), texto);
    q->open();
    if (q->isEmpty()) {
        ui->EBuscoCuit->clear();
        ui->DBLCBPersona->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The party takes the person: the name box and the CUIT/CUIL box show it.
    partes->edit();
    partes->field(kIdPersona)->setValue(q->field(QStringLiteral("id_persona"))->value());
    ui->EBuscoCuit->clear();
}

void TFPartesActo::BPadronPersonasClick() { MostrarVentana(FPadronPersonas, "TFPadronPersonas"); }

void TFPartesActo::BGuardarClick()
{
    if (!DBEdit::commitFocused(this))
        return;
    eng::Table *t = TDModulo::instance()->TPartesActo;
    if (!DatosCompletos(t,
                        {{kIdPersona, ui->DBLCBPersona},
                         {QStringLiteral("Id_Caracter"), ui->DBLCBCaracter},
                         {QStringLiteral("Porcentaje_exension"), ui->DBEPorcentaje}},
                        kIncompletos))
        return;
    // The percentage counts rounded to a whole number, a half going to the even neighbour
    // (100.5 is 100, 0.5 is 0): the default rounding of the floating-point environment.
    const double redondeado = std::nearbyint(t->field(QStringLiteral("Porcentaje_exension"))->asFloat());
    if (redondeado < 0 || redondeado > 100) {
        Aviso(kFueraDeRango);
        ui->DBEPorcentaje->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A party without exemption needs no origin.
    if (redondeado > 0 && !DatosCompletos(t, {{QStringLiteral("Origen_exension"), ui->DBEOrigen}}, kIncompletos))
        return;
    accept();
}

void TFPartesActo::BCancelarClick() { reject(); }
