#pragma once
// The record-oriented dataset the windows are written against: a cursor over ordered rows,
// a current-record buffer with the states inactive / browse / edit / insert, typed fields,
// events, and Qt notifications for bound controls and grids.
//
// Datasets reach each other by direct calls: a master puts its details in browse state before
// it moves (a refusal stops the move) and tells them to follow after it moved. Qt signals only
// inform views, so no exception ever crosses one.
#include "data/engine/Field.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <memory>

namespace eng {

class Session;

enum class PostErrorAction { Fail, Abort };

// The keys of a dataset's rows, in order. Kept in blocks, so a row written among many
// thousands moves a few hundred keys rather than every one after it; reading them in order
// (grids, scrolling) finds each block once.
class KeyList {
public:
    int size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    qint64 operator[](int i) const;
    int indexOf(qint64 key) const;
    void insert(int pos, qint64 key);
    void removeAt(int pos);
    KeyList &operator=(const QVector<qint64> &keys);
    void clear();

private:
    static constexpr int kBlock = 512;
    int locate(int i) const;   // the block holding row i; sets hintStart_
    std::vector<std::vector<qint64>> blocks_;
    int size_ = 0;
    mutable int hintBlock_ = 0, hintStart_ = 0;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Session *session, QObject *parent = nullptr);
    ~Dataset() override;

    Session *session() const { return session_; }
    void setDatabaseName(const QString &alias) { databaseName_ = alias; }
    const QString &databaseName() const { return databaseName_; }
    QString folder() const;   // the alias's folder

    // Lifecycle.
    void open();
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // Navigation.
    int recordCount() const { return int(keys_.size()); }
    bool isEmpty() const { return keys_.isEmpty(); }
    int recNo() const { return cur_; }        // 0-based current row, -1 when empty
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);

    // Editing.
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void refresh();
    bool modified() const { return modified_; }
    // Posts a modified edit or insertion and cancels an unmodified one; the details first.
    void checkBrowseMode();

    // A long walk through the rows (writing a file) need not be shown: while controls are
    // disabled the dataset tells its views nothing, and when the last enableControls() comes
    // (the calls are counted) they hear that the list was read again and show where the cursor
    // is. Rules and details are not affected.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Fields.
    Field *addField(const QString &name, FieldType type, int size = 0);
    Field *addLookupField(const QString &name, FieldType type, int size, Table *lookupTable,
                          const QString &lookupKeyField, const QString &resultField, const QString &keyField);
    Field *findField(const QString &name) const;
    Field *field(const QString &name) const;   // throws when missing
    Field *fieldByName(const QString &name) const { return field(name); }
    const QList<Field *> &fields() const { return fieldList_; }

    // Read any row without moving (for grids).
    QVariant valueAt(int row, const Field *f);
    QString displayTextAt(int row, const Field *f);

    // Events.
    Event<Dataset &> beforeInsert, onNewRecord, afterInsert, beforeEdit, afterEdit, beforePost, afterPost,
        beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll, afterOpen, beforeClose;
    std::function<void(Dataset &, const EngineError &, PostErrorAction &)> onPostError;

    // Engine internals.
    QVariant bufferValue(const Field *f) const;
    void setBufferValue(Field *f, const QVariant &v);   // after validation, from Field
    void sessionGone();
    QVector<QVariant> rowValues(int row, bool readAhead = true);
    // Details that follow this dataset (their master registers them).
    void addDetail(Dataset *detail);
    void removeDetail(Dataset *detail);
    const QList<QPointer<Dataset>> &details() const { return details_; }
    // Called by the session: after a rollback the rows are read again; before the connection
    // closes every prepared statement goes.
    virtual void sessionRolledBack() {}
    virtual void connectionClosing() {}

signals:
    // For views. A post signals one row change; a re-read of the whole list signals dataReset.
    void stateChanged();
    void dataReset();                 // the row list was read again (open, close, refresh, filter, master moved)
    void rowInserted(int row);        // a written row joined the list at `row`
    void rowRemoved(int row);         // the row left the list (deleted, or out of range or filter)
    void rowMoved(int from, int to);  // a written row changed place; `to` is its index afterwards
    void rowChanged(int row);         // a written row kept its place
    void currentChanged();            // the cursor moved to another row
    void recordChanged();             // the current record's values were reloaded
    void fieldChanged(eng::Field *field);

protected:
    // Storage, provided by tables and queries.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual QVector<qint64> fetchKeys() = 0;
    virtual QVector<QVariant> fetchRow(qint64 key) = 0;
    static constexpr int kReadAhead = 64;
    virtual QHash<qint64, QVector<QVariant>> fetchRows(const QVector<qint64> &keys);
    virtual qint64 doInsert(const QVector<QVariant> &values) = 0;   // returns the new key
    virtual void doUpdate(qint64 key, const QVector<QVariant> &values) = 0;
    virtual void doDelete(qint64 key) = 0;
    virtual void initNewRecord() {}
    virtual bool readOnly() const { return false; }
    // A detail re-reads its rows for the master's current key.
    virtual void followMaster() {}

    void reloadKeys(qint64 keepKey);    // re-reads the key list, positions on keepKey or near
    void clearRows();                   // shows no row (a detail whose master has none)
    // Reads the current row into the record buffer; with readAhead the rows after it come too
    // (moving through the rows), without it only that row (a row just written or edited).
    void loadCurrent(bool readAhead = true);
    void afterMove();
    bool moveToKey(qint64 key);         // positions on the row with that key, if listed
    int rowOfKey(qint64 key) const { return keys_.indexOf(key); }   // -1 when not listed
    // Where a row just written belongs among the listed rows (the row itself is no longer
    // among them); -1 when it is not listed, kReloadAll when the dataset cannot tell without
    // re-reading.
    static constexpr int kReloadAll = -2;
    virtual int positionOf(qint64) { return kReloadAll; }
    void placeKey(qint64 key, bool inserted);
    const KeyList &keys() const { return keys_; }
    // Before this dataset moves, its details reach browse state; after, they follow.
    void detailsToBrowse();
    void detailsFollow();
    void invalidateCache() { cache_.clear(); }
    qint64 currentKey() const { return cur_ >= 0 && cur_ < keys_.size() ? keys_[cur_] : -1; }
    void setState(State s);

    Session *session_;
    QString databaseName_;
    QList<Field *> fieldList_;
    int storedCount_ = 0;

private:
    void requireActive() const;
    void ownBrowseMode();
    QList<QPointer<Dataset>> details_;
    std::vector<std::unique_ptr<Field>> owned_;
    QHash<QString, Field *> byName_;
    KeyList keys_;
    QHash<qint64, QVector<QVariant>> cache_;
    QVector<QVariant> buffer_;
    int cur_ = -1;
    int savedCur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    int controlsDisabled_ = 0;
    State state_ = State::Inactive;
};

// Controls disabled on some datasets for the life of a scope, whatever ends it.
class ControlsDisabled {
public:
    explicit ControlsDisabled(std::initializer_list<Dataset *> datasets);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    QList<QPointer<Dataset>> datasets_;
};

} // namespace eng
