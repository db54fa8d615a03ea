/*
 * Holds one column of a dataset and moves values between callers and the dataset's record buffer.
 * Reads go through bufferValue; writes go through setValue, which converts, validates, stores with
 * setBufferValue and then fires change handlers, in that order. Text input is first parsed by type
 * in parseText and then handed to convert as a typed value. Lookup fields have no buffer slot:
 * their value is fetched from another table through the key field of the same dataset, with a
 * per-field cache tied to that table's data version. Output text comes from FormatFloat and
 * FormatDate.
 */
#include "data/engine/Field.h"
#include "data/engine/Dataset.h"
#include "data/engine/Table.h"
#include "data/engine/Formats.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Upper bound on the significant digits parseText accepts for a float; asString prints floats with
// the same 15 digits.
constexpr int kMaxCifras = 15;

// The significant digits of a number as typed ("0012.3400e5" has 4): the mantissa's digits
// without the zeros before the first other digit and after the last one.
int CifrasSignificativas(const QString &numero)
{
    // Collects the mantissa digits only, stopping at the exponent. For "0012.3400e5" this gives
    // "00123400".
    QString digitos;
    for (QChar c : numero) {
        if (c == u'e' || c == u'E')
            break;
        if (c >= u'0' && c <= u'9')
            digitos += c;
    }
    // Leading zeros are skipped, then trailing ones: "00123400" gives desde 2 and hasta 6, so 4.
    // An all-zero text such as "0.000" makes desde reach hasta and gives 0.
    qsizetype desde = 0, hasta = digitos.size();
    while (desde < hasta && digitos[desde] == u'0')
        ++desde;
    while (hasta > desde && digitos[hasta - 1] == u'0')
        --hasta;
    return int(hasta - desde);
}

} // namespace

Field::Field(Dataset *ds, const QString &name, FieldType type, int size)
    : ds_(ds), name_(name), type_(type), size_(size)
{
    // The label defaults to the name; the out-of-range message in convert shows it.
    displayLabel = name;
    if (type == FieldType::AutoInc)
        readOnly = true;
}

void Field::setLookup(Table *lookupTable, const QString &lookupKeyField, const QString &resultField,
                      const QString &keyField)
{
    lookupTable_ = lookupTable;
    lookupKeyField_ = lookupKeyField;
    resultField_ = resultField;
    keyField_ = keyField;
    // Forgets any key field found earlier, so lookupKey resolves the new keyField_ the next time
    // it is asked.
    key_ = nullptr;
    // Lookup fields take no input, and setValue throws for them regardless of readOnly.
    readOnly = true;
}

Field *Field::lookupKey() const
{
    // Resolved lazily on first use; if findField finds nothing, key_ stays null and the search is
    // repeated on the next call.
    if (!key_)
        key_ = ds_->findField(keyField_);
    return key_;
}

QVariant Field::lookupFor(const QVariant &key) const
{
    // No table, a null key or a closed table gives a null value, and nothing is cached for it.
    if (!lookupTable_ || key.isNull() || !lookupTable_->isActive())
        return {};
    // A grid repaints every cell often: each key is looked up once while the table stays
    // the same.
    const quint64 version = lookupTable_->dataVersion();
    // The cache is dropped when the lookup table's data version moves or when it holds more than
    // 20000 keys, which bounds its memory.
    if (version != lookupVersion_ || lookupCache_.size() > 20000) {
        lookupCache_.clear();
        lookupVersion_ = version;
    }
    // Entries are keyed by the key's text, so the integer 5 and the string "5" share one entry.
    const QString k = key.toString();
    if (auto it = lookupCache_.constFind(k); it != lookupCache_.cend())
        return it.value();
    const QVariant value = lookupTable_->lookupValue(lookupKeyField_, key, resultField_);
    lookupCache_.insert(k, value);
    return value;
}

QVariant Field::value() const
{
    if (isLookup()) {
        const Field *k = lookupKey();
        // The lookup value follows the key field's current value; with no key field it is null.
        return k ? lookupFor(k->value()) : QVariant();
    }
    return ds_->bufferValue(this);
}

void Field::setValue(const QVariant &v)
{
    if (isLookup())
        throw EngineError(ErrGeneral, QStringLiteral("El campo %1 no se puede modificar.").arg(name_));
    if (!ds_->isEditing())
        throw EngineError(ErrNotEditing,
                          QStringLiteral("El conjunto de datos no está en modo de edición o inserción."));
    // Conversion errors are thrown before any handler runs. Validate handlers see the converted
    // value before it is stored, so a throwing handler leaves the buffer untouched and onChange
    // runs only after a successful store.
    const QVariant converted = convert(v);
    onValidate(*this, converted);   // a handler refuses by throwing; the value stays as it was
    ds_->setBufferValue(this, converted);
    onChange(*this);
}

QVariant Field::convert(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    // A string for a non-text field goes to parseText, which calls back into convert with a typed
    // value, so the recursion stops after one step.
    if (v.typeId() == QMetaType::QString && type_ != FieldType::Text)
        return parseText(v.toString());
    switch (type_) {
    case FieldType::Text: {
        // A date written into a text field is stored as DD/MM/YYYY.
        QString s = v.typeId() == QMetaType::QDate ? FormatDate(v.toDate()) : v.toString();
        if (s.isEmpty())
            return {};
        // Text longer than a positive size is cut without error: size 5 turns "abcdefg" into
        // "abcde".
        if (size_ > 0 && s.size() > size_)
            s.truncate(size_);
        return s;
    }
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        // Integers pass through a double, so "3.6" or 3.6 is accepted and rounded.
        double d = v.toDouble(&ok);
        if (!ok || std::isnan(d))
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es un número entero válido.").arg(v.toString()));
        const qint64 lo = type_ == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = type_ == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        // The range is checked before rounding: for SmallInt, 32767.4 passes and rounds to 32767,
        // while 32767.6 is refused.
        if (d < double(lo) || d > double(hi))
            throw EngineError(ErrOutOfRange, QStringLiteral("El valor %1 está fuera del rango permitido para %2 (%3 a %4).")
                                                 .arg(v.toString(), displayLabel)
                                                 .arg(lo)
                                                 .arg(hi));
        // All three integer kinds are stored as qlonglong.
        return QVariant(qlonglong(std::llround(d)));
    }
    case FieldType::Float: {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es un número válido.").arg(v.toString()));
        return QVariant(d);
    }
    case FieldType::Date: {
        QDate d = v.toDate();
        if (!d.isValid())
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es una fecha válida.").arg(v.toString()));
        return QVariant(d);
    }
    }
    return v;
}

QVariant Field::parseText(const QString &raw) const
{
    // The trimmed text is what gets parsed; raw is kept for text fields and for the error
    // messages.
    const QString text = raw.trimmed();
    switch (type_) {
    case FieldType::Text:
        return convert(QVariant(raw));
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt: {
        if (text.isEmpty())
            return {};
        bool ok = false;
        // Only a whole integer is accepted, so "12.5" and "1 000" fail here; the range is checked
        // afterwards in convert.
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es un número entero válido.").arg(raw));
        return convert(QVariant(n));
    }
    case FieldType::Float: {
        QString t = text;
        // Blanks, "$" and "%" are removed so that displayed text such as "$ 1 234.50" or "12.50%"
        // reads back as 1234.5 or 12.5, with no percent scaling.
        t.remove(QLatin1Char(' '));
        t.remove(QLatin1Char('$'));
        t.remove(QLatin1Char('%'));
        if (t.isEmpty())
            return {};
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es un número válido.").arg(raw));
        // A float keeps 15 significant decimal digits: a number typed with more would be
        // stored as another number without a word, and so would one too small to be told from
        // zero.
        const int cifras = CifrasSignificativas(t);
        // The second test refuses a text that has nonzero digits yet reads as exactly 0.
        if (cifras > kMaxCifras || (cifras > 0 && d == 0))
            throw EngineError(ErrConversion,
                              QStringLiteral("El número %1 no se puede guardar tal como está escrito: "
                                             "admite hasta %2 cifras significativas.")
                                  .arg(raw.trimmed())
                                  .arg(kMaxCifras));
        return convert(QVariant(d));
    }
    case FieldType::Date: {
        QString digits = text;
        // An empty mask such as "__/__/____" leaves no characters once its separators and fillers
        // are removed, and is stored as null.
        digits.remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
        if (digits.isEmpty())
            return {};
        QDate d;
        if (!ParseDate(text, &d))
            throw EngineError(ErrConversion, QStringLiteral("'%1' no es una fecha válida.").arg(raw));
        return QVariant(d);
    }
    }
    return {};
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type_) {
    case FieldType::Date:
        return FormatDate(v.toDate());
    case FieldType::Float:
        // Prints up to 15 significant digits, the same count parseText admits.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

qint64 Field::asInteger() const { return value().toLongLong(); }
double Field::asFloat() const { return value().toDouble(); }
QDate Field::asDate() const { return value().toDate(); }
// parseText already returns a typed value, so the convert inside setValue only applies range and
// size rules again.
void Field::setAsString(const QString &text) { setValue(parseText(text)); }

QString Field::formatValue(const QVariant &v, bool forEdit) const
{
    if (v.isNull())
        return {};
    switch (type_) {
    case FieldType::Float: {
        // Edit text uses editFormat and display text uses displayFormat; an empty format falls
        // back to 15 significant digits.
        const QString fmt = forEdit ? editFormat : displayFormat;
        if (fmt.isEmpty())
            return QString::number(v.toDouble(), 'g', 15);
        return FormatFloat(fmt, v.toDouble());
    }
    case FieldType::Date:
        return FormatDate(v.toDate());
    default:
        return v.toString();
    }
}

} // namespace eng
