#include "registries/Padron.h"
#include "ui/Guard.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "ui/Formulario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");

// Posts the pending row and writes the table to disk. A failure that a rule did not already
// handle drops the pending row, so nothing half-entered stays behind.
void Guardar(eng::Table *t)
{
    try {
        t->post();
    } catch (const eng::EngineError &) {
        t->cancel();
        throw;
    }
    t->flushBuffers();
}
} // namespace

VentanaPadron::VentanaPadron(QWidget *parent, const DescripcionPadron &d) : Ventana(parent, true), d_(d)
{
    setWindowTitle(d_.titulo);

    Grilla = new DBGrid(this);
    Grilla->setObjectName(d_.nombreGrilla);
    Grilla->setAccessibleName(d_.titulo);
    Grilla->bind(d_.tabla, d_.columnas);
    int ancho = 40;
    for (const DBColumna &c : std::as_const(d_.columnas))
        ancho += c.width;
    Grilla->setMinimumSize(qMin(ancho, 900), 300);

    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("GBOpciones"));
    BNueva = NuevoBoton(grupo, QStringLiteral("BNueva"), QStringLiteral("&Nueva"),
                        QStringLiteral("Incorpora Nueva Persona al Padron"));
    BModificar = NuevoBoton(grupo, QStringLiteral("BModificar"), QStringLiteral("&Modificar"),
                            QStringLiteral("Modifica los Datos de la Persona Seleccionada"));
    BEliminar = NuevoBoton(grupo, QStringLiteral("BEliminar"), QStringLiteral("&Eliminar"),
                           QStringLiteral("Elimina a la Persona Seleccionada"));
    EBuscar = new QLineEdit(grupo);
    EBuscar->setObjectName(QStringLiteral("EBuscar"));
    EBuscar->setMinimumWidth(360);
    ForzarMayusculas(EBuscar);
    auto *lBuscar = new QLabel(QStringLiteral("Apellido y Nombre / Razón Social"), grupo);
    lBuscar->setObjectName(QStringLiteral("LBuscar"));
    lBuscar->setBuddy(EBuscar);
    BBuscar = NuevoBoton(grupo, QStringLiteral("BBuscar"), QStringLiteral("&Buscar"),
                         QStringLiteral("Busca una Persona en el Padrón"));
    BVolver = NuevoBoton(this, QStringLiteral("BVolver"), QStringLiteral("&Volver"),
                         QStringLiteral("Retorna Ventanan Anterior"));

    auto *acciones = new QHBoxLayout;
    acciones->addWidget(BNueva);
    acciones->addWidget(BModificar);
    acciones->addWidget(BEliminar);
    acciones->addStretch();
    auto *busqueda = new QGridLayout;
    busqueda->addWidget(lBuscar, 0, 0);
    busqueda->addWidget(EBuscar, 1, 0);
    busqueda->addWidget(BBuscar, 1, 1);
    busqueda->setColumnStretch(2, 1);
    auto *grupoLay = new QVBoxLayout(grupo);
    grupoLay->addLayout(acciones);
    grupoLay->addLayout(busqueda);

    auto *abajo = new QHBoxLayout;
    abajo->addWidget(grupo, 1);
    abajo->addWidget(BVolver, 0, Qt::AlignBottom);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Grilla, 1);
    lay->addLayout(abajo);

    const QList<QWidget *> orden = {BVolver, Grilla, BNueva, BModificar, EBuscar, BBuscar, BEliminar};
    for (int i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);

    ConectarClick(BNueva, this, &VentanaPadron::BNuevaClick);
    ConectarClick(BModificar, this, &VentanaPadron::BModificarClick);
    ConectarClick(BEliminar, this, &VentanaPadron::BEliminarClick);
    ConectarClick(BBuscar, this, &VentanaPadron::BBuscarClick);
    ConectarClick(BVolver, this, &VentanaPadron::BVolverClick);
}

QDialog &VentanaPadron::DialogoDatos() const
{
    if (!Dialogo)
        throw std::logic_error("El diálogo del padrón no fue creado.");
    return *Dialogo;
}

void VentanaPadron::HabilitarBotones(bool on)
{
    BModificar->setEnabled(on);
    BEliminar->setEnabled(on);
    BBuscar->setEnabled(on);
}

void VentanaPadron::FormActivate()
{
    EBuscar->clear();
    HabilitarBotones(d_.tabla->recordCount() > 0);
}

void VentanaPadron::BNuevaClick()
{
    eng::Table *t = d_.tabla;
    QDialog &datos = DialogoDatos();
    t->insert();
    if (datos.exec() == QDialog::Accepted) {
        Guardar(t);
        HabilitarBotones(true);
    } else {
        t->cancel();
        if (t->recordCount() > 0)
            HabilitarBotones(true);
    }
}

void VentanaPadron::BModificarClick()
{
    eng::Table *t = d_.tabla;
    if (t->isEmpty())
        return;
    // The row is not put into edit mode here: the first change made in the dialog does it.
    if (DialogoDatos().exec() == QDialog::Accepted) {
        t->edit();
        Guardar(t);
    } else {
        t->cancel();
    }
}

void VentanaPadron::BBuscarClick()
{
    const QString texto = EBuscar->text();
    EBuscar->clear();
    if (TDModulo::instance()->Buscar(d_.busqueda, QStringLiteral("p_razon"), texto))
        d_.tabla->findKey({d_.busqueda->field(QStringLiteral("Razon_social"))->value()});
}

void VentanaPadron::BEliminarClick()
{
    eng::Table *t = d_.tabla;
    if (t->isEmpty())
        return;
    const QVariant id = t->field(d_.campoId)->value();
    qint64 usos = 0;
    for (eng::Query *q : std::as_const(d_.usos)) {
        q->close();
        q->setParam(QStringLiteral("p_id_persona"), id);
        q->open();
        usos += q->field(QStringLiteral("cantidad"))->asInteger();
    }
    if (usos > 0) {
        Aviso(d_.enUso);
        return;
    }
    if (!Pregunta(d_.preguntaBaja) || !Pregunta(kSinVueltaAtras))
        return;
    t->deleteRecord();
    t->flushBuffers();
    // With the last entry gone there is nothing left to modify or remove.
    if (t->isEmpty()) {
        BModificar->setEnabled(false);
        BEliminar->setEnabled(false);
    }
}

void VentanaPadron::BVolverClick() { reject(); }
