#pragma once
// A line edit bound to a field: shows the field's display text, edits its edit text (or
// through its edit mask), keeps to the text rules of EditTexto (upper case when asked, the
// field's size in characters, only what the field can hold), and writes the typed text into
// the field when the user leaves the box. The
// first keystroke puts the dataset into edit mode. A value the field refuses (a rule, a
// conversion or range error) leaves the field as it was and the focus in the box.
// A dialog's cancel button carries the dynamic property "cancela" (true) and the focus policy
// TabFocus in its .ui file: neither its click nor its accelerator makes the box write what
// was typed first, so cancelling never meets a field rule (Ventana::reject drops the text).
#include "data/engine/Dataset.h"

#include "ui/EditTexto.h"

#include <QPointer>

class QFocusEvent;

// Whether a focus-out event means the user left the box `cuadro` for another control of its
// window, so that what was typed is to be written (not when the window merely loses the focus,
// nor when a cancel button takes it other than by Tab).
bool SaleDelCuadro(const QFocusEvent *e, const QWidget *cuadro);

class DBEdit : public EditTexto {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void bind(eng::Dataset *ds, const QString &fieldName);
    eng::Field *field() const;
    eng::Dataset *dataset() const { return ds_; }
    void setUpperCase(bool on) { setMayusculas(on); }

    // Writes the box's text into the field if the user changed it; false when refused.
    bool commit();

    // Writes the text of the focused bound control of `window` into its field (a dialog's
    // save button calls it before reading the fields). False when the value was refused.
    static bool commitFocused(QWidget *window);

    // Drops what was typed in the box (or in every bound control of `window`) and shows the
    // field's value again: a dialog being cancelled or closed stores nothing, whatever is
    // typed, wherever the focus is.
    void discard();
    static void discardAll(QWidget *window);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // A text pasted or dropped into a masked box must fit the mask as it is; otherwise the user
    // is told, and nothing is pasted.
    bool PegadoAdmitido(const QString &texto);
    void showValue();
    void onEdited();

    QPointer<eng::Dataset> ds_;
    QString fieldName_;
    bool dirty_ = false;
    bool committing_ = false;
};
