/*
 * Two ways to read stored data back for checks: Sqlite3 runs the sqlite3 command-line tool
 * read-only on one table file and splits its output into lines, and Columna opens an engine query
 * on the data module's alias and collects the first field of each row.
 */
#include "tests/support/Lectura.h"
#include "data/TDModulo.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

QStringList Sqlite3(const QString &folder, const QString &tableFile, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-readonly"),
                                        QDir(folder).filePath(tableFile), sql});
    // Not finishing within a minute, a crash or a nonzero exit each records a non-fatal test
    // failure with the tool's error text and yields an empty list, so the calling test goes on.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3 failed on " << tableFile.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    // SkipEmptyParts drops the empty piece after the last newline, and also any row whose output
    // line is empty, such as a row of one null column.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QVariantList Columna(eng::Session *session, const QString &sql)
{
    eng::Query q(session);
    q.setDatabaseName(TDModulo::kAlias);
    q.setSql(sql);
    q.open();
    QVariantList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fields().first()->value();
    return out;
}
