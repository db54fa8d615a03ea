#pragma once
// A named SQL statement with named parameters, always bound. A select is opened and read
// through its result fields; an update or delete is executed.
#include "data/engine/Dataset.h"

namespace eng {

class Statement;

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
    std::unique_ptr<Statement> stmt_;
    QVector<QVector<QVariant>> rows_;
};

} // namespace eng
