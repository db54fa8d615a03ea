#include "ui/Formulario.h"
#include "data/Messages.h"
#include "ui/DBEdit.h"
#include "data/engine/Dataset.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *AgregarFila(QGridLayout *grid, const QString &labelName, const QString &text, QWidget *control)
{
    auto *label = new QLabel(text, grid->parentWidget());
    label->setObjectName(labelName);
    label->setBuddy(control);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(control, row, 1);
    return label;
}

QPushButton *NuevoBoton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void ForzarMayusculas(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = edit->cursorPosition();
            edit->setText(up);
            edit->setCursorPosition(pos);
        }
    });
}

bool DatosCompletos(eng::Dataset *ds, const QList<Requerido> &campos, const QString &mensaje)
{
    for (const Requerido &r : campos) {
        if (!ds->field(r.campo)->asString().isEmpty())
            continue;
        Aviso(mensaje);
        if (r.control)
            r.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

PanelRegistro NuevoPanelRegistro(QWidget *dialog)
{
    PanelRegistro p;
    p.panel = new QFrame(dialog);
    p.panel->setObjectName(QStringLiteral("Panel1"));
    p.panel->setFrameShape(QFrame::Panel);
    p.panel->setFrameShadow(QFrame::Raised);
    p.filas = new QGridLayout;
    return p;
}

void TerminarPanelRegistro(QWidget *dialog, PanelRegistro &p, const QString &hintCancelar)
{
    p.guardar = NuevoBoton(p.panel, QStringLiteral("BGuardar"), QStringLiteral("&Guardar"),
                           QStringLiteral("Acepta los Datos Incorporados"));
    p.cancelar = NuevoBoton(p.panel, QStringLiteral("BCancelar"), QStringLiteral("&Cancelar"), hintCancelar);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(p.guardar);
    botones->addWidget(p.cancelar);
    botones->addStretch();
    auto *panelLay = new QVBoxLayout(p.panel);
    panelLay->addLayout(p.filas);
    panelLay->addLayout(botones);
    auto *lay = new QVBoxLayout(dialog);
    lay->addWidget(p.panel);
}

DBEdit *NuevoEdit(QWidget *parent, const QString &name, eng::Dataset *ds, const QString &field, int width, bool upper)
{
    auto *e = new DBEdit(parent);
    e->setObjectName(name);
    e->bind(ds, field);
    e->setUpperCase(upper);
    e->setMinimumWidth(width);
    return e;
}

void OrdenTab(const QList<QWidget *> &orden)
{
    for (int i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}
