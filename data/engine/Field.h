#pragma once
// A field object of a dataset: typed value access, display and edit formats, validation
// and change events, and lookup fields resolved through another table.
#include "data/engine/Errors.h"
#include "data/engine/Schema.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace eng {

class Dataset;
class Table;

template <class... Args>
struct Event {
    std::vector<std::function<void(Args...)>> handlers;
    void add(std::function<void(Args...)> h) { handlers.push_back(std::move(h)); }
    void operator()(Args... a) const
    {
        for (const auto &h : handlers)
            h(a...);
    }
};

class Field {
public:
    Field(Dataset *ds, const QString &name, FieldType type, int size);

    const QString &name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    Dataset *dataset() const { return ds_; }

    // Presentation.
    QString displayLabel;
    QString displayFormat;   // "$ #,##0.00", "#,##0.00", "0.00%", "0.00"
    QString editFormat;
    QString editMask;        // "!99/99/0000;1;_", "00-9999999999;1;_"
    bool readOnly = false;

    // Lookup field: shows `resultField` of the `lookupTable` row whose `lookupKeyField`
    // equals this dataset's `keyField`. Values found are kept until the lookup table changes.
    void setLookup(Table *lookupTable, const QString &lookupKeyField, const QString &resultField,
                   const QString &keyField);
    bool isLookup() const { return lookupTable_ != nullptr; }
    const QString &lookupKeyField() const { return keyField_; }
    // The field of this dataset whose value a lookup field looks up (found once: a dataset
    // never loses a field).
    Field *lookupKey() const;

    // Value of the current record (null QVariant when empty).
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    // Sets a new value: converted to the field's type (text cut to size, empty text null),
    // passed to the validate handlers (which refuse it by throwing), stored, then change
    // handlers run. Needs the dataset in edit or insert state.
    void setValue(const QVariant &v);
    void clear() { setValue(QVariant()); }

    QString asString() const;          // "" for null; dates DD/MM/YYYY
    qint64 asInteger() const;
    double asFloat() const;
    QDate asDate() const;
    void setAsString(const QString &text);   // parses by type; bad text is a conversion error

    QString displayText() const { return formatValue(value(), false); }
    QString editText() const { return formatValue(value(), true); }
    QString formatValue(const QVariant &v, bool forEdit) const;

    // Converts a value to this field's storage form; throws on impossible values.
    QVariant convert(const QVariant &v) const;
    QVariant parseText(const QString &text) const;

    Event<Field &, const QVariant &> onValidate;
    Event<Field &> onChange;

    // Engine internals.
    int storeIndex = -1;     // position in the record buffer; -1 for lookup fields
    QVariant lookupFor(const QVariant &key) const;

private:
    Dataset *ds_;
    QString name_;
    FieldType type_;
    int size_;
    Table *lookupTable_ = nullptr;
    QString lookupKeyField_;
    QString resultField_;
    QString keyField_;
    mutable Field *key_ = nullptr;
    mutable QHash<QString, QVariant> lookupCache_;
    mutable quint64 lookupVersion_ = 0;
};

} // namespace eng
