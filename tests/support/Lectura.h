#pragma once
// Reading back what was stored, to check it.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace eng {
class Session;
}

// A second connection to the stored data: the sqlite3 command line reading a table file, as
// a person checking the files would. Rows come back one per line, columns joined by '|',
// nulls empty.
QStringList Sqlite3(const QString &folder, const QString &tableFile, const QString &sql);

// The first column of every row of a statement of our own, run through the engine on the
// data module's alias.
QVariantList Columna(eng::Session *session, const QString &sql);
