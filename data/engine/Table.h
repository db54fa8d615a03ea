#pragma once
// A table dataset over one table file: index order, master-detail range, filter, key search.
#include "data/engine/Dataset.h"
#include "data/engine/Session.h"

#include <map>

namespace eng {

class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Session *session, QObject *parent = nullptr);
    ~Table() override;

    void setTableName(const QString &fileName) { tableName_ = fileName; }
    const QString &tableName() const { return tableName_; }
    // Declares the persistent fields from a definition (a subset of the stored columns may
    // be declared: columns without a field object are left alone).
    void setFieldsFrom(const TableDef &def, const QStringList &skip = {});

    // Row order: a named index ("indx_idEscribano"; empty: primary key) or field names
    // separated by ';'.
    void setIndexName(const QString &name);
    void setIndexFieldNames(const QString &fields);
    QStringList indexFields() const;

    // Master-detail: rows whose detailFields equal the master's masterFields. The master
    // calls its details directly: before it moves they reach browse state, after it they
    // follow.
    void setMaster(Table *master, const QStringList &masterFields, const QStringList &detailFields);
    Table *master() const { return master_; }

    // Filter text in the engine's expression language (our own texts only).
    void setFilter(const QString &text);
    const QString &filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Positions on the first row whose leading index fields equal the values.
    bool findKey(const QVariantList &values);
    bool locate(const QStringList &fields, const QVariantList &values);
    // The row at which the first listed record whose field equals value stands (in the current
    // order, range and filter), found through the indexes; -1 when none is listed. The cursor
    // does not move (a lookup list finds its current entry this way).
    int rowOf(const QString &field, const QVariant &value);

    // Writes pending changes to disk at once (posts are committed as they happen).
    void flushBuffers();

    // Value of `resultField` in the row whose `keyField` equals key (whole table).
    QVariant lookupValue(const QString &keyField, const QVariant &key, const QString &resultField);
    // Changes whenever the table's file changes (through any dataset or program) or the table
    // is read again: lookup fields keep their values while it stays the same.
    quint64 dataVersion();

    const TableDef &definition() const { return def_; }
    // The table's file as found in the data folder ("TPartes_Acto.DB"), while open.
    const QString &fileName() const { return file_.fileName; }
    const QString &filePath() const { return file_.path; }

    void sessionRolledBack() override;
    void connectionClosing() override;

protected:
    void doOpen() override;
    void doClose() override;
    QVector<qint64> fetchKeys() override;
    QVector<QVariant> fetchRow(qint64 key) override;
    QHash<qint64, QVector<QVariant>> fetchRows(const QVector<qint64> &keys) override;
    qint64 doInsert(const QVector<QVariant> &values) override;
    void doUpdate(qint64 key, const QVector<QVariant> &values) override;
    void doDelete(qint64 key) override;
    void initNewRecord() override;
    int positionOf(qint64 key) override;
    void followMaster() override;

private:
    QString whereClause() const;          // range + filter, with '?' placeholders
    QVariantList rangeValues() const;
    bool rangeEmpty() const;              // a master without a current row: no details
    QString orderClause() const;
    StatementRun cached(const QString &key, const std::function<QString()> &sql);
    void rangeOrOrderChanged();   // the statement of the row list is made again when next needed
    QVariantList orderValues(qint64 key);
    QList<Field *> storedFields() const;
    void written();
    // Row id of the first listed record whose fields equal the values (-1: none).
    qint64 firstListed(const QStringList &fields, const QVariantList &values);

    QString tableName_;
    AttachedFile file_;     // while open
    QString qualified_;     // schema.table, while open
    TableDef def_;
    bool declared_ = false;
    QString indexName_;
    QStringList indexFieldNames_;
    bool byFieldNames_ = false;
    QPointer<Table> master_;
    QStringList masterFields_, detailFields_;
    QVariantList appliedRange_;
    mutable QList<Field *> masterFieldsFound_;   // the master's link fields, found once
    QString keysStatement_;                      // the row list's statement key, while it holds
    QString filter_;
    bool filtered_ = false;
    quint64 reads_ = 0;
    // Ordering values of rows a binary search has looked at (the next post probes mostly the
    // same rows); forgotten when the rows are read again or one of them is written.
    QHash<qint64, QVariantList> probed_;
    std::map<QString, std::unique_ptr<Statement>> statements_;
};

} // namespace eng
