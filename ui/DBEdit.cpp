#include "ui/DBEdit.h"
#include "ui/Guard.h"
#include "ui/DBCombos.h"
#include "ui/Mascara.h"

#include "data/Messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>


DBEdit::DBEdit(QWidget *parent) : EditTexto(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { onEdited(); });
}

void DBEdit::bind(eng::Dataset *ds, const QString &fieldName)
{
    ds_ = ds;
    fieldName_ = fieldName;
    eng::Field *f = field();
    if (f && f->type() == eng::FieldType::Text && f->size() > 0 && f->editMask.isEmpty())
        setLimite(f->size());
    if (f && f->readOnly)
        setReadOnly(true);
    auto refresh = [this] {
        if (!committing_) {
            dirty_ = false;
            showValue();
        }
    };
    connect(ds, &eng::Dataset::recordChanged, this, refresh);
    connect(ds, &eng::Dataset::currentChanged, this, refresh);
    connect(ds, &eng::Dataset::stateChanged, this, refresh);
    connect(ds, &eng::Dataset::fieldChanged, this, [this](eng::Field *changed) {
        if (changed == field() && !committing_) {
            dirty_ = false;
            showValue();
        }
    });
    showValue();
}

eng::Field *DBEdit::field() const { return ds_ ? ds_->findField(fieldName_) : nullptr; }

void DBEdit::showValue()
{
    eng::Field *f = field();
    const bool editing = hasFocus() && !isReadOnly();
    if (f && !f->editMask.isEmpty() && editing) {
        setInputMask(MascaraQt(f->editMask));
    } else if (!inputMask().isEmpty()) {
        setInputMask(QString());
    }
    const QString text = !f || !ds_->isActive() ? QString() : editing ? f->editText() : f->displayText();
    setText(text);
    if (!inputMask().isEmpty() && text.isEmpty())
        setCursorPosition(0);   // an empty mask is filled from its start
}

void DBEdit::onEdited()
{
    if (!ds_ || !ds_->isActive())
        return;
    if (!ds_->isEditing()) {
        // The first keystroke puts the record into edit mode (the box keeps what was typed:
        // its refresh is held back meanwhile).
        bool ok = false;
        committing_ = true;
        Guarded([&] {
            ds_->edit();
            ok = true;
        });
        committing_ = false;
        if (!ok) {
            showValue();
            return;
        }
    }
    dirty_ = true;
}

bool DBEdit::commit()
{
    eng::Field *f = field();
    if (!dirty_ || !f || !ds_ || !ds_->isEditing())
        return true;
    bool ok = false;
    committing_ = true;
    Guarded([&] {
        // Unfilled mask positions are not data; a mask with nothing typed is empty.
        f->setAsString(inputMask().isEmpty() ? text() : TextoDeMascara(text()));
        ok = true;
    });
    committing_ = false;
    dirty_ = false;
    if (!ok) {
        showValue();   // the field kept its value: show it again
        setFocus();
        return false;
    }
    showValue();
    return true;
}

bool SaleDelCuadro(const QFocusEvent *e, const QWidget *cuadro)
{
    switch (e->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return false;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        return true;
    default: {
        const QWidget *destino = QApplication::focusWidget();
        return !(destino && destino != cuadro && destino->window() == cuadro->window()
                 && destino->property("cancela").toBool());
    }
    }
}

namespace {
// The bound control that has the focus inside `window` (an editable combo box keeps the focus
// in its line edit), or none.
QWidget *ControlConFoco(QWidget *window)
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (window && w->window() != window->window())
            return nullptr;
        if (qobject_cast<DBEdit *>(w) || qobject_cast<DBPickCombo *>(w))
            return w;
    }
    return nullptr;
}
} // namespace

bool DBEdit::commitFocused(QWidget *window)
{
    QWidget *w = ControlConFoco(window);
    if (auto *e = qobject_cast<DBEdit *>(w))
        return e->commit();
    if (auto *c = qobject_cast<DBPickCombo *>(w))
        return c->commit();
    return true;
}

void DBEdit::discard()
{
    dirty_ = false;
    showValue();
}

void DBEdit::discardAll(QWidget *window)
{
    for (DBEdit *e : window->findChildren<DBEdit *>())
        if (e->dirty_)
            e->discard();
    for (DBPickCombo *c : window->findChildren<DBPickCombo *>())
        c->discard();
}

void DBEdit::focusInEvent(QFocusEvent *e)
{
    EditTexto::focusInEvent(e);
    if (!dirty_)
        showValue();
}

void DBEdit::focusOutEvent(QFocusEvent *e)
{
    // Leaving the box for another control of its window writes its text; a refused value
    // brings the focus back. The window losing the focus (another window, a message box, a
    // pop-up) is not leaving the box: what is typed stays for when the user comes back. Nor is
    // the focus going to a cancel button other than by walking the controls with Tab (its
    // accelerator): the dialog is about to close and store nothing, so no rule runs.
    if (!SaleDelCuadro(e, this))
        return EditTexto::focusOutEvent(e);
    if (!commit())
        return;
    EditTexto::focusOutEvent(e);
    if (!dirty_)
        showValue();
}

void DBEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && dirty_) {
        dirty_ = false;
        showValue();
        return;
    }
    if (e->matches(QKeySequence::Paste) && !PegadoAdmitido(QGuiApplication::clipboard()->text()))
        return;
    EditTexto::keyPressEvent(e);
}

bool DBEdit::PegadoAdmitido(const QString &texto)
{
    eng::Field *f = field();
    if (inputMask().isEmpty() || !f || f->editMask.isEmpty() || texto.isEmpty() || PegadoEncaja(f->editMask, texto))
        return true;
    Aviso(MensajePegadoNoEncaja(f->editMask, texto));
    return false;
}

void DBEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (inputMask().isEmpty())
        return EditTexto::contextMenuEvent(e);
    // The box's own menu, whose "Paste" checks the text first.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *pegar = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(pegar, &QAction::triggered, nullptr, nullptr);
        connect(pegar, &QAction::triggered, this, [this] {
            if (PegadoAdmitido(QGuiApplication::clipboard()->text()))
                paste();
        });
    }
    menu->popup(e->globalPos());
}

void DBEdit::dropEvent(QDropEvent *e)
{
    if (e->mimeData()->hasText() && !PegadoAdmitido(e->mimeData()->text())) {
        e->ignore();
        return;
    }
    EditTexto::dropEvent(e);
}

void DBEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // The middle button pastes the selection (X11).
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !PegadoAdmitido(QGuiApplication::clipboard()->text(QClipboard::Selection)))
        return;
    EditTexto::mouseReleaseEvent(e);
}
