#pragma once
// A named SQL statement with named parameters, always bound. A select is opened and read
// through its result fields; an update or delete is executed. The statement is prepared once
// and the table files it names are found once, when the text is set.
#include "data/engine/Dataset.h"
#include "data/engine/Session.h"

namespace eng {

struct Param {
    QString name;
    FieldType type = FieldType::Text;
    QVariant value;
};

class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Session *session, QObject *parent = nullptr);
    ~Query() override;

    void setSql(const QString &sql);
    const QString &sql() const { return sql_; }

    // Parameters are found in the text (":p_razon"); their type defaults to text.
    Param &param(const QString &name);
    void setParamType(const QString &name, FieldType type, const QVariant &initial = QVariant());
    void setParam(const QString &name, const QVariant &value);
    const QList<Param> &params() const { return params_; }

    // Runs an update or delete; returns the number of rows changed.
    int execSql();

    void connectionClosing() override;

protected:
    void doOpen() override;
    void doClose() override;
    QVector<qint64> fetchKeys() override;
    QVector<QVariant> fetchRow(qint64 key) override;
    qint64 doInsert(const QVector<QVariant> &) override;
    void doUpdate(qint64, const QVector<QVariant> &) override;
    void doDelete(qint64) override;
    bool readOnly() const override { return true; }

private:
    Statement &prepared();
    void bindAll(Statement &st);

    QString sql_;
    QList<Param> params_;
    QStringList words_;               // the upper-cased words of the text, some naming tables
    QList<AttachedFile> files_;       // the table files it names
    QString context_;                 // their names, for errors
    quint64 generation_ = 0;          // of the session when files_ was found
    std::unique_ptr<Statement> stmt_;
    QVector<QVector<QVariant>> rows_;
};

} // namespace eng
