#pragma once
// A line edit bound to a field: shows the field's display text, edits its edit text (or
// through its edit mask), turns letters to upper case when asked, limits text to the
// field's size, and writes the typed text into the field when the user leaves the box. The
// first keystroke puts the dataset into edit mode. A value the field refuses (a rule, a
// conversion or range error) leaves the field as it was and the focus in the box.
#include "data/engine/Dataset.h"

#include <QLineEdit>
#include <QPointer>

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void bind(eng::Dataset *ds, const QString &fieldName);
    eng::Field *field() const;
    eng::Dataset *dataset() const { return ds_; }
    void setUpperCase(bool on) { upper_ = on; }

    // Writes the box's text into the field if the user changed it; false when refused.
    bool commit();

    // Writes the text of the focused bound control of `window` into its field (a dialog's
    // save button calls it before reading the fields). False when the value was refused.
    static bool commitFocused(QWidget *window);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showValue();
    void onEdited();

    QPointer<eng::Dataset> ds_;
    QString fieldName_;
    bool upper_ = false;
    bool dirty_ = false;
    bool committing_ = false;
};
