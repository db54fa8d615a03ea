#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "ui/DBListaModelo.h"
#include "ui/EditTexto.h"
#include "ui/Guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

// ---- lookup combo -------------------------------------------------------------------

DBLookupCombo::DBLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(20);
    // The box's width is its own, not that of its longest entry (which would read every row),
    // and the list drops down under the box, showing only the rows on screen.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    if (auto *lista = qobject_cast<QListView *>(view()))
        lista->setUniformItemSizes(true);
    connect(this, qOverload<int>(&QComboBox::activated), this, &DBLookupCombo::store);
}

void DBLookupCombo::bind(eng::Dataset *ds, const QString &fieldName, eng::Table *lookup, const QString &keyField,
                         const QString &listField)
{
    ds_ = ds;
    fieldName_ = fieldName;
    lista_ = new DBListaModelo(lookup, keyField, listField, this);
    setModel(lista_);
    for (auto sig : {&eng::Dataset::recordChanged, &eng::Dataset::currentChanged, &eng::Dataset::stateChanged})
        connect(ds, sig, this, &DBLookupCombo::showValue);
    connect(ds, &eng::Dataset::fieldChanged, this, [this](eng::Field *f) {
        if (f && f->name().compare(fieldName_, Qt::CaseInsensitive) == 0)
            showValue();
    });
    // After the combo box has dealt with the new rows itself.
    connect(lista_, &QAbstractItemModel::modelReset, this, &DBLookupCombo::showValue);
    showValue();
}

void DBLookupCombo::store(int row)
{
    if (loading_ || !ds_)
        return;
    const QVariant key = itemData(row);
    Guarded([&] {
        ds_->edit();
        ds_->field(fieldName_)->setValue(key);
    });
    showValue();
}

void DBLookupCombo::showValue()
{
    loading_ = true;
    eng::Field *f = ds_ && ds_->isActive() ? ds_->findField(fieldName_) : nullptr;
    setCurrentIndex(f && lista_ ? lista_->filaDe(f->value()) : -1);
    loading_ = false;
}

void DBLookupCombo::focusInEvent(QFocusEvent *e)
{
    // Forgets letters typed on an earlier visit. Not when the focus comes back from the box's
    // own list: the entry just chosen there is read from the list's current row after the
    // list has closed. An empty search also moves the list's current row on by one, so that
    // row is put back.
    if (e->reason() != Qt::PopupFocusReason) {
        QAbstractItemView *v = view();
        const QModelIndex actual = v->currentIndex();
        v->keyboardSearch(QString());
        v->setCurrentIndex(actual);
    }
    tecleo_.invalidate();
    QComboBox::focusInEvent(e);
}

void DBLookupCombo::keyPressEvent(QKeyEvent *e)
{
    const bool letra = !e->text().isEmpty() && e->text().at(0).isPrint()
                       && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (letra && e->key() == Qt::Key_Space && tecleo_.isValid()
        && tecleo_.elapsed() < QApplication::keyboardInputInterval()) {
        // What the combo box does with a typed letter, done for the blank.
        QAbstractItemView *v = view();
        v->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
        const int antes = v->currentIndex().row();
        v->keyboardSearch(QStringLiteral(" "));
        if (v->currentIndex().row() != antes) {
            setCurrentIndex(v->currentIndex().row());
            emit activated(currentIndex());
        }
        tecleo_.restart();
        e->accept();
        return;
    }
    if (letra && e->key() != Qt::Key_Space)
        tecleo_.restart();
    QComboBox::keyPressEvent(e);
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
