/*
 * Small helpers shared by the registry forms: a labelled row appended to a grid, a button that
 * Enter does not press, upper-case typing, and a check of required fields.
 */
#include "registries/Formulario.h"
#include "app/Messages.h"
#include "data/engine/Dataset.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *AgregarFila(QGridLayout *grid, const QString &labelName, const QString &text, QWidget *control)
{
    auto *label = new QLabel(text, grid->parentWidget());
    label->setObjectName(labelName);
    label->setBuddy(control);
    // rowCount gives the next free row, so each call appends below the previous one.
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
    // Without this, Enter in a dialog could press the button.
    b->setAutoDefault(false);
    return b;
}

void ForzarMayusculas(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString up = t.toUpper();
        if (up != t) {
            // The cursor position is restored because setText moves it to the end.
            const int pos = edit->cursorPosition();
            edit->setText(up);
            edit->setCursorPosition(pos);
        }
    });
}

bool DatosCompletos(eng::Dataset *ds, const QList<Requerido> &campos, const QString &mensaje)
{
    for (const Requerido &r : campos) {
        // A field whose string form is empty counts as missing. The first missing field in list
        // order gives the notice and receives the focus, if it has a control.
        if (!ds->field(r.campo)->asString().isEmpty())
            continue;
        Aviso(mensaje);
        if (r.control)
            r.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}
