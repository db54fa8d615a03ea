#include "declarations/TFAlta_Declaraciones_Juradas.h"
#include "ui_TFAlta_Declaraciones_Juradas.h"

#include "data/Formato.h"
#include "data/TDModulo.h"
#include "ui/DBEdit.h"
#include "ui/Enlazador.h"
#include "ui/Formulario.h"
#include "ui/Guard.h"

#include <QPointer>

TFAlta_Declaraciones_Juradas::TFAlta_Declaraciones_Juradas(QWidget *parent)
    : Ventana(parent, true), ui(std::make_unique<Ui::TFAlta_Declaraciones_Juradas>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BAceptar, this, &TFAlta_Declaraciones_Juradas::BAceptarClick);
    ConectarClick(ui->BCancelar, this, &TFAlta_Declaraciones_Juradas::BCancelarClick);
    connect(ui->DBCBAnio, &QComboBox::editTextChanged, this, [this] { Guarded([this] { DBCBAnioChange(); }); });
    QPointer<TFAlta_Declaraciones_Juradas> self(this);
    TDModulo::instance()->VentanaAltaDeclaraciones.redibujarTotales = [self](eng::Query *q) {
        if (self)
            self->RedibujarTotales(q);
    };
}

TFAlta_Declaraciones_Juradas::~TFAlta_Declaraciones_Juradas() = default;

void TFAlta_Declaraciones_Juradas::FormActivate()
{
    // The queries may still hold the totals of an earlier declaration.
    TDModulo::instance()->VaciarTotalesMes();
    ui->DBCBAnio->setFocus(Qt::OtherFocusReason);
}

void TFAlta_Declaraciones_Juradas::DBCBAnioChange()
{
    // The box also shows the rows the declarations list moves over: only the user's own
    // choice, while the window is open, runs the totals.
    if (!isVisible())
        return;
    // The year as the field will hold it: a typed "02011" is the year 2011, so the totals shown
    // are those of the year that is stored and stamped. A text that is no number is no year.
    bool numero = false;
    const qlonglong anio = ui->DBCBAnio->currentText().trimmed().toLongLong(&numero);
    if (!numero)
        return;
    TDModulo *dm = TDModulo::instance();
    dm->CalcularTotalesMes(QString::number(anio), dm->TAnticipos->field(QStringLiteral("Anticipo"))->value());
}

void TFAlta_Declaraciones_Juradas::RedibujarTotales(eng::Query *q)
{
    for (DBEdit *e : findChildren<DBEdit *>())
        if (e->dataset() == q)
            e->repaint();
}

void TFAlta_Declaraciones_Juradas::BAceptarClick()
{
    if (!DBEdit::commitFocused(this))
        return;
    // A year no deed's date can hold (typed as 20110, 0 or -5) is no year: the box is emptied
    // and the notice asks for it.
    eng::Field *anio = TDModulo::instance()->TAnticipos->field(QStringLiteral("Anio"));
    if (!anio->isNull() && !ddjj::AnioDeDeclaracion(anio->asInteger()))
        anio->clear();
    // Either missing: the focus goes to the year.
    if (DatosCompletos(TDModulo::instance()->TAnticipos,
                       {{QStringLiteral("Anio"), ui->DBCBAnio}, {QStringLiteral("Anticipo"), ui->DBCBAnio}},
                       QStringLiteral("\rDatos del Anticipo están Incompletos.\r\rVerifique.")))
        accept();
}

void TFAlta_Declaraciones_Juradas::BCancelarClick() { reject(); }
