#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "ui/Guard.h"

#include "ui/EditTexto.h"

// ---- lookup combo -------------------------------------------------------------------

DBLookupCombo::DBLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (loading_ || !ds_)
            return;
        const QVariant key = itemData(i);
        Guarded([&] {
            ds_->edit();
            ds_->field(fieldName_)->setValue(key);
        });
        showValue();
    });
}

void DBLookupCombo::bind(eng::Dataset *ds, const QString &fieldName, eng::Table *lookup, const QString &keyField,
                         const QString &listField)
{
    ds_ = ds;
    fieldName_ = fieldName;
    lookup_ = lookup;
    keyField_ = keyField;
    listField_ = listField;
    for (auto sig : {&eng::Dataset::recordChanged, &eng::Dataset::currentChanged, &eng::Dataset::stateChanged})
        connect(ds, sig, this, &DBLookupCombo::showValue);
    connect(ds, &eng::Dataset::fieldChanged, this, [this](eng::Field *f) {
        if (f && f->name().compare(fieldName_, Qt::CaseInsensitive) == 0)
            showValue();
    });
    // The list follows the lookup table: a re-read, or any row written or deleted.
    auto relist = [this] { reload(); };
    connect(lookup, &eng::Dataset::dataReset, this, relist);
    connect(lookup, &eng::Dataset::rowInserted, this, relist);
    connect(lookup, &eng::Dataset::rowRemoved, this, relist);
    connect(lookup, &eng::Dataset::rowMoved, this, relist);
    connect(lookup, &eng::Dataset::rowChanged, this, relist);
    reload();
}

void DBLookupCombo::reload()
{
    loading_ = true;
    clear();
    if (lookup_ && lookup_->isActive()) {
        eng::Field *key = lookup_->field(keyField_);
        eng::Field *list = lookup_->field(listField_);
        for (int r = 0; r < lookup_->recordCount(); ++r)
            addItem(lookup_->displayTextAt(r, list), lookup_->valueAt(r, key));
    }
    loading_ = false;
    showValue();
}

void DBLookupCombo::showValue()
{
    loading_ = true;
    eng::Field *f = ds_ && ds_->isActive() ? ds_->findField(fieldName_) : nullptr;
    int idx = -1;
    if (f && !f->isNull())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toLongLong() == f->asInteger())
                idx = i;
    setCurrentIndex(idx);
    loading_ = false;
}

// ---- pick-list combo ----------------------------------------------------------------

DBPickCombo::DBPickCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setLineEdit(new EditTexto(this));
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!loading_)
            store(itemText(i));
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (ds_ && ds_->isActive() && !ds_->isEditing())
            Guarded([this] { ds_->edit(); });
    });
}

void DBPickCombo::bind(eng::Dataset *ds, const QString &fieldName, const QStringList &items)
{
    ds_ = ds;
    fieldName_ = fieldName;
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    if (eng::Field *f = ds->findField(fieldName); f && f->size() > 0)
        static_cast<EditTexto *>(lineEdit())->setLimite(f->size());
    for (auto sig : {&eng::Dataset::recordChanged, &eng::Dataset::currentChanged, &eng::Dataset::stateChanged})
        connect(ds, sig, this, &DBPickCombo::showValue);
    connect(ds, &eng::Dataset::fieldChanged, this, [this](eng::Field *f) {
        if (!loading_ && f && f->name().compare(fieldName_, Qt::CaseInsensitive) == 0)
            showValue();
    });
    showValue();
}

void DBPickCombo::setUpperCase(bool on) { static_cast<EditTexto *>(lineEdit())->setMayusculas(on); }

void DBPickCombo::showValue()
{
    eng::Field *f = ds_ && ds_->isActive() ? ds_->findField(fieldName_) : nullptr;
    loading_ = true;
    const QString text = f ? f->asString() : QString();
    const int idx = text.isEmpty() ? -1 : findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(idx);
    setEditText(text);
    loading_ = false;
}

void DBPickCombo::clearSelection()
{
    loading_ = true;
    const QString text = currentText();
    setCurrentIndex(-1);
    setEditText(text);
    loading_ = false;
}

void DBPickCombo::store(const QString &text)
{
    if (!ds_ || !ds_->isActive())
        return;
    eng::Field *f = ds_->findField(fieldName_);
    if (!f)
        return;
    loading_ = true;
    Guarded([&] {
        ds_->edit();
        f->setValue(text);   // the empty entry empties the field
    });
    loading_ = false;
    showValue();   // what the field now holds, whether the value was taken or refused
}

bool DBPickCombo::commit()
{
    eng::Field *f = ds_ ? ds_->findField(fieldName_) : nullptr;
    if (!f || !ds_->isActive())
        return true;
    const QString typed = currentText();
    if (typed == f->asString())
        return true;
    if (!ds_->isEditing() && typed.isEmpty() && f->isNull())
        return true;
    store(typed);
    return f->asString() == (f->size() > 0 ? typed.left(f->size()) : typed);
}

void DBPickCombo::focusOutEvent(QFocusEvent *e)
{
    if (SaleDelCuadro(e, this))
        commit();
    QComboBox::focusOutEvent(e);
}
