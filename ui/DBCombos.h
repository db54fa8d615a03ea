#pragma once
// Combo boxes bound to a field.
//  - DBLookupCombo lists a lookup table (its list field) and stores the chosen row's key.
//  - DBPickCombo offers a fixed list of texts in stored order, stores the chosen text (the
//    empty entry empties the field) and also takes free text, stored as typed; its box keeps
//    to the text rules of EditTexto.
#include "data/engine/Table.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>

class DBListaModelo;

class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);
    // The list is a model over the lookup table (DBListaModelo): it follows the table's rows
    // as they change, and a table of tens of thousands of rows opens as fast as a short one.
    void bind(eng::Dataset *ds, const QString &fieldName, eng::Table *lookup, const QString &keyField,
              const QString &listField);

protected:
    // Coming into the box starts a new search by typed letters.
    void focusInEvent(QFocusEvent *e) override;
    // A blank typed while searching by letters belongs to the name being typed ("JUAN P");
    // otherwise it opens the list, as usual.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showValue();
    void store(int row);
    QPointer<eng::Dataset> ds_;
    QString fieldName_;
    DBListaModelo *lista_ = nullptr;
    QElapsedTimer tecleo_;   // since the last letter typed
    bool loading_ = false;
};

class DBPickCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBPickCombo(QWidget *parent = nullptr);
    void bind(eng::Dataset *ds, const QString &fieldName, const QStringList &items);
    void setUpperCase(bool on);
    // No entry selected; the record is not changed and its value stays on display.
    void clearSelection();
    bool commit();
    void discard() { showValue(); }   // back to what the field holds

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void showValue();
    void store(const QString &text);
    QPointer<eng::Dataset> ds_;
    QString fieldName_;
    bool loading_ = false;
};
