#pragma once
// Combo boxes bound to a field.
//  - DBLookupCombo lists a lookup table (its list field) and stores the chosen row's key.
//  - DBPickCombo offers a fixed list of texts in stored order, stores the chosen text (the
//    empty entry empties the field) and also takes free text, stored as typed; its box keeps
//    to the text rules of EditTexto.
#include "data/engine/Table.h"

#include <QComboBox>
#include <QPointer>

class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);
    void bind(eng::Dataset *ds, const QString &fieldName, eng::Table *lookup, const QString &keyField,
              const QString &listField);
    void reload();   // re-reads the lookup table's rows

private:
    void showValue();
    QPointer<eng::Dataset> ds_;
    QString fieldName_;
    QPointer<eng::Table> lookup_;
    QString keyField_, listField_;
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
