/*
 * Implements a cursor over the ordered rows of a table or query. The row keys are held in a block
 * list, row values in a read-ahead cache, and the current row in a record buffer. Navigation,
 * editing and lifecycle calls all pass through checkBrowseMode, which brings details to browse
 * state first and then posts or cancels pending edits. After a move, the row is loaded,
 * currentChanged is emitted, and details follow before afterScroll fires. Posting places the
 * written key back into the key list and tells views about that one row.
 */
#include "data/engine/Dataset.h"
#include "data/engine/Session.h"

namespace eng {

// ---- key list -----------------------------------------------------------------------

int KeyList::locate(int i) const
{
    // Start from the block found last: rows are mostly read in order.
    if (hintBlock_ >= int(blocks_.size()) || i < hintStart_) {
        // Restart from the first block when the hint is stale or the row lies before it, since
        // blocks are only walked forward.
        hintBlock_ = 0;
        hintStart_ = 0;
    }
    // Walks forward, advancing hintStart_ by each skipped block's size. Indexes past the end stop
    // at the last block.
    while (hintBlock_ + 1 < int(blocks_.size()) && i >= hintStart_ + int(blocks_[hintBlock_].size())) {
        hintStart_ += int(blocks_[hintBlock_].size());
        ++hintBlock_;
    }
    return hintBlock_;
}

qint64 KeyList::operator[](int i) const
{
    const int b = locate(i);
    return blocks_[b][size_t(i - hintStart_)];
}

// This is a linear scan in row order, returning the first match or -1.
int KeyList::indexOf(qint64 key) const
{
    int start = 0;
    for (const std::vector<qint64> &block : blocks_) {
        for (size_t j = 0; j < block.size(); ++j)
            if (block[j] == key)
                return start + int(j);
        start += int(block.size());
    }
    return -1;
}

void KeyList::insert(int pos, qint64 key)
{
    // After assigning an empty vector there are no blocks, so one empty block is created to
    // receive the key.
    if (blocks_.empty())
        blocks_.emplace_back();
    int b;
    // Appending at or past the end goes into the last block. The hint is set to that block so the
    // offset below is right.
    if (pos >= size_) {
        b = int(blocks_.size()) - 1;
        hintBlock_ = b;
        hintStart_ = size_ - int(blocks_[b].size());
    } else {
        b = locate(pos);
    }
    std::vector<qint64> &block = blocks_[size_t(b)];
    block.insert(block.begin() + (pos - hintStart_), key);
    ++size_;
    // Example: a block of 1023 keys gains one and reaches 1024. Keys 512 onward move into a new
    // block after it, leaving two blocks of 512, and the hint still points at the first block.
    if (int(block.size()) >= 2 * kBlock) {
        std::vector<qint64> tail(block.begin() + kBlock, block.end());
        block.resize(kBlock);
        blocks_.insert(blocks_.begin() + b + 1, std::move(tail));
    }
}

void KeyList::removeAt(int pos)
{
    const int b = locate(pos);
    std::vector<qint64> &block = blocks_[size_t(b)];
    block.erase(block.begin() + (pos - hintStart_));
    --size_;
    // An emptied block is dropped unless it is the only one. The hint is reset because block
    // indexes after it shift.
    if (block.empty() && blocks_.size() > 1) {
        blocks_.erase(blocks_.begin() + b);
        hintBlock_ = 0;
        hintStart_ = 0;
    }
}

KeyList &KeyList::operator=(const QVector<qint64> &keys)
{
    blocks_.clear();
    // Example: 1300 keys become blocks of 512, 512 and 276.
    for (qsizetype i = 0; i < keys.size(); i += kBlock)
        blocks_.emplace_back(keys.begin() + i, keys.begin() + qMin(keys.size(), i + kBlock));
    size_ = int(keys.size());
    hintBlock_ = hintStart_ = 0;
    return *this;
}

void KeyList::clear() { *this = QVector<qint64>(); }

// ---- dataset ------------------------------------------------------------------------

Dataset::Dataset(Session *session, QObject *parent) : QObject(parent), session_(session)
{
    // The session keeps a list of its datasets. Without a session, registration is skipped and
    // open() will throw.
    if (session_)
        session_->registerDataset(this);
}

Dataset::~Dataset()
{
    if (session_)
        session_->unregisterDataset(this);
}

// The session is going away, so storage is closed directly. beforeClose and stateChanged do not
// fire, and prepared statements are released before the session pointer is dropped.
void Dataset::sessionGone()
{
    if (isActive()) {
        doClose();
        state_ = State::Inactive;
    }
    connectionClosing();
    session_ = nullptr;
}

QString Dataset::folder() const
{
    if (!session_)
        throw EngineError(ErrGeneral, QStringLiteral("El conjunto de datos no tiene sesión."));
    return session_->aliasPath(databaseName_);
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw EngineError(ErrGeneral, QStringLiteral("No se puede realizar esta operación con la tabla cerrada."));
}

// ---- fields -------------------------------------------------------------------------

Field *Dataset::addField(const QString &name, FieldType type, int size)
{
    auto f = std::make_unique<Field>(this, name, type, size);
    // Stored fields get consecutive slots in the record buffer and in each cached row, in the
    // order they are added.
    f->storeIndex = storedCount_++;
    Field *raw = f.get();
    owned_.push_back(std::move(f));
    fieldList_.append(raw);
    // Names are keyed upper-case, so lookups ignore case. A second field with the same name
    // replaces the first here, while both stay in fieldList_.
    byName_.insert(name.toUpper(), raw);
    return raw;
}

Field *Dataset::addLookupField(const QString &name, FieldType type, int size, Table *lookupTable,
                               const QString &lookupKeyField, const QString &resultField, const QString &keyField)
{
    auto f = std::make_unique<Field>(this, name, type, size);
    f->setLookup(lookupTable, lookupKeyField, resultField, keyField);
    Field *raw = f.get();
    owned_.push_back(std::move(f));
    fieldList_.append(raw);
    byName_.insert(name.toUpper(), raw);
    return raw;
}

Field *Dataset::findField(const QString &name) const { return byName_.value(name.toUpper(), nullptr); }

Field *Dataset::field(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw EngineError(ErrGeneral, QStringLiteral("Campo desconocido: %1").arg(name));
    return f;
}

QVariant Dataset::bufferValue(const Field *f) const
{
    // A field without a valid slot, or a buffer not yet sized, reads as a null value.
    if (f->storeIndex < 0 || f->storeIndex >= buffer_.size())
        return {};
    return buffer_[f->storeIndex];
}

void Dataset::setBufferValue(Field *f, const QVariant &v)
{
    // The buffer grows to hold fields added after it was last loaded.
    if (buffer_.size() < storedCount_)
        buffer_.resize(storedCount_);
    buffer_[f->storeIndex] = v;
    modified_ = true;
    emit fieldChanged(f);
    // Lookup fields whose key field is the one just set are also announced, because their shown
    // value depends on it.
    for (Field *other : std::as_const(fieldList_))
        if (other->isLookup() && other->lookupKeyField().compare(f->name(), Qt::CaseInsensitive) == 0)
            emit fieldChanged(other);
}

QVector<QVariant> Dataset::rowValues(int row, bool readAhead)
{
    // Rows outside the list read as a vector of storedCount_ null values.
    if (row < 0 || row >= keys_.size())
        return QVector<QVariant>(storedCount_);
    const qint64 key = keys_[row];
    auto it = cache_.constFind(key);
    if (it != cache_.cend())
        return it.value();
    // The whole cache is dropped once it exceeds 4096 rows, which keeps memory bounded without
    // tracking use.
    if (cache_.size() > 4096)
        cache_.clear();
    // Read ahead: the rows after this one are usually wanted next (scrolling, grids). Only
    // the next few places are looked at, however many rows are listed.
    QVector<qint64> wanted;
    // Example: with 100 rows and row 10 requested, the keys of rows 10 to 73 that are not cached
    // are fetched together.
    for (int r = row; r < keys_.size() && r < row + (readAhead ? kReadAhead : 1); ++r)
        if (!cache_.contains(keys_[r]))
            wanted.append(keys_[r]);
    const QHash<qint64, QVector<QVariant>> rows = fetchRows(wanted);
    for (auto r = rows.cbegin(); r != rows.cend(); ++r)
        cache_.insert(r.key(), r.value());
    // If the fetch did not return the requested key, blank values are returned.
    return cache_.value(key, QVector<QVariant>(storedCount_));
}

QHash<qint64, QVector<QVariant>> Dataset::fetchRows(const QVector<qint64> &keys)
{
    QHash<qint64, QVector<QVariant>> rows;
    for (qint64 k : keys)
        rows.insert(k, fetchRow(k));
    return rows;
}

QVariant Dataset::valueAt(int row, const Field *f)
{
    // While the current row is being edited, its unposted values come from the fields, not from
    // disk.
    if (row == cur_ && isEditing())
        return f->value();
    if (f->isLookup()) {
        const Field *k = f->lookupKey();
        // The lookup is resolved from the key field's value on the same row, which may itself come
        // from the buffer.
        return k ? f->lookupFor(valueAt(row, k)) : QVariant();
    }
    const QVector<QVariant> v = rowValues(row);
    return f->storeIndex < v.size() ? v[f->storeIndex] : QVariant();
}

QString Dataset::displayTextAt(int row, const Field *f) { return f->formatValue(valueAt(row, f), false); }

// ---- lifecycle ----------------------------------------------------------------------

void Dataset::setState(State s)
{
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged();
}

void Dataset::addDetail(Dataset *detail)
{
    if (!details_.contains(detail))
        details_.append(detail);
}

void Dataset::removeDetail(Dataset *detail) { details_.removeAll(detail); }

void Dataset::disableControls()
{
    // Only the first of nested calls blocks signals.
    if (controlsDisabled_++ == 0)
        blockSignals(true);
}

void Dataset::enableControls()
{
    // Extra calls with no matching disable are ignored. Only the call that brings the count to
    // zero restores signals and emits the four notifications together.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    blockSignals(false);
    emit stateChanged();
    emit dataReset();
    emit currentChanged();
    emit recordChanged();
}

ControlsDisabled::ControlsDisabled(std::initializer_list<Dataset *> datasets)
{
    for (Dataset *d : datasets) {
        d->disableControls();
        // Held as QPointers, so a dataset destroyed within the scope is skipped by the destructor.
        datasets_ << d;
    }
}

ControlsDisabled::~ControlsDisabled()
{
    for (const QPointer<Dataset> &d : std::as_const(datasets_))
        if (d)
            d->enableControls();
}

void Dataset::detailsToBrowse()
{
    for (const QPointer<Dataset> &d : std::as_const(details_))
        if (d && d->isActive())
            d->checkBrowseMode();   // its own details first; a refusal stops here
}

void Dataset::detailsFollow()
{
    // Iterates over a copy, because followMaster may lead to details being added or removed during
    // the loop.
    const QList<QPointer<Dataset>> details = details_;
    for (const QPointer<Dataset> &d : details)
        if (d)
            d->followMaster();
}

void Dataset::open()
{
    if (isActive())
        return;
    if (!session_)
        throw EngineError(ErrGeneral, QStringLiteral("El conjunto de datos no tiene sesión."));
    doOpen();
    cache_.clear();
    // If reading the keys fails, storage is closed again and the error propagates with the state
    // still Inactive.
    try {
        keys_ = fetchKeys();
    } catch (...) {
        doClose();
        throw;
    }
    cur_ = keys_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = keys_.isEmpty();
    state_ = State::Browse;
    loadCurrent();
    emit stateChanged();
    emit dataReset();
    emit currentChanged();
    afterOpen(*this);
    detailsFollow();   // details follow first, so after-scroll rules see them
    afterScroll(*this);
}

void Dataset::close()
{
    if (!isActive())
        return;
    beforeClose(*this);
    // A pending edit or insertion is discarded, not posted.
    if (isEditing())
        cancel();
    doClose();
    keys_.clear();
    cache_.clear();
    // The buffer keeps one null value for each stored field, so bound controls show empty values.
    buffer_.fill(QVariant(), storedCount_);
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = State::Inactive;
    emit stateChanged();
    emit dataReset();
    detailsFollow();
}

void Dataset::loadCurrent(bool readAhead)
{
    buffer_ = rowValues(cur_, readAhead);
    if (buffer_.size() < storedCount_)
        buffer_.resize(storedCount_);
    modified_ = false;
    emit recordChanged();
}

void Dataset::reloadKeys(qint64 keepKey)
{
    cache_.clear();
    const int oldPos = cur_;
    keys_ = fetchKeys();
    int pos = keepKey >= 0 ? int(keys_.indexOf(keepKey)) : -1;
    // Example: the cursor was on row 7, the kept key is gone and 5 rows remain, so the cursor
    // moves to row 4.
    if (pos < 0)
        pos = keys_.isEmpty() ? -1 : qBound(0, oldPos, int(keys_.size()) - 1);
    cur_ = pos;
    eof_ = bof_ = keys_.isEmpty();
    loadCurrent();
    emit dataReset();
    emit currentChanged();
}

void Dataset::clearRows()
{
    cache_.clear();
    keys_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    loadCurrent();
    emit dataReset();
    emit currentChanged();
}

void Dataset::afterMove()
{
    loadCurrent();
    emit currentChanged();
    detailsFollow();   // details follow first, so after-scroll rules see them
    afterScroll(*this);
}

void Dataset::placeKey(qint64 key, bool inserted)
{
    // The written row takes its place in the order (or leaves the list when its range or
    // filter no longer holds it); the cursor stays on it. Views hear of that one row.
    cache_.remove(key);
    int old = -1;
    if (!inserted)
        old = cur_ >= 0 && cur_ < keys_.size() && keys_[cur_] == key ? cur_ : int(keys_.indexOf(key));
    if (old >= 0)
        keys_.removeAt(old);
    const int pos = positionOf(key);
    if (pos == kReloadAll) {
        reloadKeys(key);
        return;
    }
    if (pos >= 0) {
        // Example: a row at index 3 whose new values sort it at position 10 among the remaining
        // rows is removed at 3 and inserted at 10. Views then receive rowMoved(3, 10).
        cur_ = qMin(pos, int(keys_.size()));
        keys_.insert(cur_, key);
    } else {
        // The row left the list, so the cursor stays at its former index, clamped to the rows that
        // remain.
        cur_ = keys_.isEmpty() ? -1 : qBound(0, old >= 0 ? old : cur_, int(keys_.size()) - 1);
    }
    eof_ = bof_ = keys_.isEmpty();
    loadCurrent(false);
    // The signal follows from where the row was before and after the post: it joined the list,
    // left it, stayed in place, or moved.
    if (old < 0 && pos >= 0)
        emit rowInserted(cur_);
    else if (old >= 0 && pos < 0)
        emit rowRemoved(old);
    else if (old >= 0 && cur_ == old)
        emit rowChanged(cur_);
    else if (old >= 0)
        emit rowMoved(old, cur_);
    emit currentChanged();
}

bool Dataset::moveToKey(qint64 key)
{
    checkBrowseMode();
    const int pos = int(keys_.indexOf(key));
    // The cursor stays put when the key is not listed, although pending edits have already been
    // posted or cancelled.
    if (pos < 0)
        return false;
    cur_ = pos;
    bof_ = eof_ = false;
    afterMove();
    return true;
}

// ---- navigation ---------------------------------------------------------------------

void Dataset::checkBrowseMode()
{
    requireActive();
    detailsToBrowse();
    ownBrowseMode();
}

void Dataset::ownBrowseMode()
{
    if (isEditing()) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void Dataset::first()
{
    checkBrowseMode();
    cur_ = keys_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = keys_.isEmpty();
    afterMove();
}

void Dataset::last()
{
    checkBrowseMode();
    cur_ = int(keys_.size()) - 1;
    eof_ = true;
    // On an empty list, cur_ becomes -1 and both bof and eof are set.
    bof_ = keys_.isEmpty();
    afterMove();
}

void Dataset::next()
{
    checkBrowseMode();
    if (cur_ + 1 < keys_.size()) {
        ++cur_;
        bof_ = eof_ = false;
        afterMove();
    } else {
        // At the last row only eof is set. There is no reload and no afterScroll.
        eof_ = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    if (cur_ > 0) {
        --cur_;
        bof_ = eof_ = false;
        afterMove();
    } else {
        bof_ = true;
    }
}

void Dataset::moveTo(int row)
{
    checkBrowseMode();
    if (row < 0 || row >= keys_.size())
        return;
    cur_ = row;
    bof_ = eof_ = false;
    afterMove();
}

// ---- editing ------------------------------------------------------------------------

void Dataset::insert()
{
    requireActive();
    if (readOnly())
        throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura."));
    checkBrowseMode();
    beforeInsert(*this);
    // The cursor does not move during an insertion. Its row is remembered so that cancel can
    // return to it.
    savedCur_ = cur_;
    buffer_.fill(QVariant(), storedCount_);
    modified_ = false;
    setState(State::Insert);
    initNewRecord();
    onNewRecord(*this);
    // Values set by initNewRecord or onNewRecord count as defaults, not as edits, so an untouched
    // new row is cancelled rather than posted.
    modified_ = false;
    emit recordChanged();
    detailsFollow();   // a row not yet written has no details
    afterInsert(*this);
}

void Dataset::append() { insert(); }

void Dataset::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (readOnly())
        throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura."));
    // Editing an empty dataset starts an insertion instead.
    if (keys_.isEmpty()) {
        insert();
        return;
    }
    beforeEdit(*this);
    // Reread the stored row so the edit starts from what is on disk.
    cache_.remove(currentKey());
    loadCurrent(false);
    setState(State::Edit);
    afterEdit(*this);
}

void Dataset::post()
{
    if (!isEditing())
        return;
    const bool inserting = state_ == State::Insert;
    if (inserting)
        detailsToBrowse();   // they follow the new row's key once it is written
    beforePost(*this);
    qint64 key = currentKey();
    try {
        if (inserting)
            key = doInsert(buffer_);
        else
            doUpdate(key, buffer_);
    } catch (const EngineError &e) {
        PostErrorAction action = PostErrorAction::Fail;
        if (onPostError)
            onPostError(*this, e, action);
        // The handler may turn the error into a silent Abort. In both cases the dataset stays in
        // edit or insert state with its buffer intact.
        if (action == PostErrorAction::Abort)
            throw Abort();
        throw;
    }
    modified_ = false;
    // The state is set directly so that placeKey can reload the row before stateChanged is
    // emitted.
    state_ = State::Browse;
    placeKey(key, inserting);
    emit stateChanged();
    afterPost(*this);
    detailsFollow();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    beforeCancel(*this);
    // Example: savedCur_ of -1 with rows now present puts the cursor on row 0.
    if (state_ == State::Insert && savedCur_ < keys_.size())
        cur_ = keys_.isEmpty() ? -1 : qMax(0, savedCur_);
    state_ = State::Browse;
    // The row is read again from disk so the buffer loses the discarded values.
    cache_.remove(currentKey());
    loadCurrent(false);
    emit stateChanged();
    emit currentChanged();
    afterCancel(*this);
    detailsFollow();
}

void Dataset::deleteRecord()
{
    requireActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped before the stored row is deleted.
    if (state_ == State::Edit)
        cancel();
    if (keys_.isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("No se puede eliminar: la tabla no tiene registros."));
    if (readOnly())
        throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura."));
    detailsToBrowse();
    beforeDelete(*this);
    const qint64 key = currentKey();
    doDelete(key);
    cache_.remove(key);
    const int row = cur_;
    keys_.removeAt(cur_);
    // The cursor keeps its index, so the next row takes its place. Deleting the last row moves the
    // cursor to the new last row, or to -1 when none remain.
    if (cur_ >= keys_.size())
        cur_ = int(keys_.size()) - 1;
    eof_ = bof_ = keys_.isEmpty();
    loadCurrent();
    emit rowRemoved(row);
    emit currentChanged();
    afterDelete(*this);
    detailsFollow();   // details follow first, so after-scroll rules see them
    afterScroll(*this);
}

void Dataset::refresh()
{
    checkBrowseMode();
    // The key list is read again while keeping the cursor on the same key when it is still listed.
    reloadKeys(currentKey());
    detailsFollow();
}

} // namespace eng
