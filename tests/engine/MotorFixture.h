/*
 * Gives each engine test its own session, with a private configuration folder and an alias
 * "prueba" over a base folder that holds two tables, a master TPadre and its detail THijo, both
 * created under the password "secreto". The helpers open tables on that alias, append rows, read a
 * column by walking first/next/eof, turn an action's engine error into a code or an error value,
 * and read a table file through the sqlite3 command line. SetUp must run before any helper, since
 * each one works through the session.
 */
#pragma once
// Two small tables (a master and its detail) in a private folder and session.
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "tests/support/Carpeta.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// TPadre: Id autoincrements, ixNombre indexes Nombre, and Prov defaults to MENDOZA; the unnamed
// index on Id is the only one with both flags set.
inline eng::TableDef defPadre()
{
    using eng::FieldType;
    return {QStringLiteral("TPadre"), QStringLiteral("TPadre.DB"),
            {{"Id", FieldType::AutoInc, 0, {}}, {"Nombre", FieldType::Text, 10, {}},
             {"Num", FieldType::SmallInt, 0, {}}, {"Fecha", FieldType::Date, 0, {}},
             {"Monto", FieldType::Float, 0, {}}, {"Prov", FieldType::Text, 20, QStringLiteral("MENDOZA")}},
            {{QString(), {"Id"}, true, true}, {"ixNombre", {"Nombre"}, true, false}}};
}

// THijo points to its master through the plain integer IdPadre; ixPadre orders by IdPadre, then
// Texto.
inline eng::TableDef defHijo()
{
    using eng::FieldType;
    return {QStringLiteral("THijo"), QStringLiteral("THijo.DB"),
            {{"IdHijo", FieldType::AutoInc, 0, {}}, {"IdPadre", FieldType::Integer, 0, {}},
             {"Texto", FieldType::Text, 20, {}}},
            {{QString(), {"IdHijo"}, true, true}, {"ixPadre", {"IdPadre", "Texto"}, false, false}}};
}

class Motor : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<eng::Session>(QStringLiteral("Prueba"), carpeta.config());
        session->addStandardAlias(QStringLiteral("prueba"), carpeta.base(), QStringLiteral("STANDARD"));
        session->addPassword(QStringLiteral("secreto"));
        session->createTable(carpeta.base(), defPadre(), QStringLiteral("secreto"));
        session->createTable(carpeta.base(), defHijo(), QStringLiteral("secreto"));
    }

    // Opens nothing: the caller sets anything else and opens it; without an index name the table
    // keeps its default order.
    std::unique_ptr<eng::Table> tabla(const QString &file, const QString &index = QString())
    {
        auto t = std::make_unique<eng::Table>(session.get());
        t->setDatabaseName(QStringLiteral("prueba"));
        t->setTableName(file);
        if (!index.isEmpty())
            t->setIndexName(index);
        return t;
    }

    // A num of 0 is not written, so Num keeps whatever append gives it.
    void agregar(eng::Table &t, const QString &nombre, int num = 0)
    {
        t.append();
        t.field("Nombre")->setValue(nombre);
        if (num)
            t.field("Num")->setValue(num);
        t.post();
    }

    // Walks the whole table, leaving the cursor at eof.
    QStringList nombres(eng::Table &t, const QString &campo = QStringLiteral("Nombre"))
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(campo)->asString();
        return out;
    }

    void agregarHijo(eng::Table &t, const QString &texto)
    {
        t.append();
        t.field("Texto")->setValue(texto);
        t.post();
    }

    // The engine error code an action raises (0 when it raises none).
    static int codigoDeError(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const eng::EngineError &e) {
            EXPECT_FALSE(e.message().isEmpty());
            return e.code();
        }
        return 0;
    }

    // The engine error an action raises (an empty message when it raises none).
    static eng::EngineError errorDe(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const eng::EngineError &e) {
            return e;
        }
        // Code 0 with an empty message stands for no error at all.
        return eng::EngineError(0, QString());
    }

    // What a second program reads: Debian's sqlite3 command line, run on the table file.
    static QString sqlite3(const QString &file, const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
        // Waits up to 30 000 ms for the command to end.
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString contar(const QString &file, const QString &table)
    {
        // The file name is taken relative to the base folder.
        return sqlite3(QDir(carpeta.base()).filePath(file), QStringLiteral("select count(*) from %1").arg(table));
    }

    // Declared before session, so the session is destroyed first, while the folder still exists.
    Carpeta carpeta;
    std::unique_ptr<eng::Session> session;
};
