// Session-level behaviour: aliases, password, file names, errors, queries, transactions.
#include "tests/engine/MotorFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

TEST_F(Motor, AliasesPersistInTheEngineConfiguration)
{
    session->saveConfig();
    eng::Session again(QStringLiteral("Otra"), carpeta.config());
    EXPECT_TRUE(again.aliasExists("PRUEBA"));
    EXPECT_EQ(QDir(again.aliasPath("prueba")), QDir(carpeta.base()));
    EXPECT_THROW(again.aliasPath("nada"), eng::EngineError);
}

TEST_F(Motor, NamesResolveWithoutRegardToCase)
{
    auto t = tabla("tpadre.db");
    t->open();
    agregar(*t, "ANA");
    auto u = tabla("TPADRE.DB");
    u->open();
    EXPECT_EQ(u->recordCount(), 1);
    EXPECT_TRUE(eng::Session::fileExists(carpeta.base(), "tPaDrE.Db"));
}

TEST_F(Motor, ProtectedTablesNeedThePassword)
{
    eng::Session other(QStringLiteral("SinClave"), carpeta.config());
    other.addStandardAlias("x", carpeta.base(), "STANDARD");
    eng::Table t(&other);
    t.setDatabaseName("x");
    t.setTableName("TPadre.DB");
    try {
        t.open();
        FAIL();
    } catch (const eng::EngineError &e) {
        EXPECT_EQ(e.code(), eng::ErrInvalidPassword);
    }
    EXPECT_FALSE(t.isActive());
    other.addPassword("otra");
    EXPECT_THROW(t.open(), eng::EngineError);
    other.addPassword("secreto");
    t.open();
    EXPECT_TRUE(t.isActive());
}

TEST_F(Motor, BrokenFilesGiveReadableErrorsNotCrashes)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    t->close();
    session->setActive(false);
    session->setActive(true);

    // missing
    auto missing = tabla("TNoEsta.DB");
    try {
        missing->open();
        FAIL();
    } catch (const eng::EngineError &e) {
        EXPECT_EQ(e.code(), eng::ErrFileNotFound);
        EXPECT_TRUE(e.message().contains("TNoEsta.DB"));
    }
    // garbage
    QFile f(QDir(carpeta.base()).filePath("THijo.DB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();
    auto broken = tabla("THijo.DB");
    try {
        broken->open();
        FAIL();
    } catch (const eng::EngineError &e) {
        EXPECT_EQ(e.code(), eng::ErrCorrupt);
    }
}

TEST_F(Motor, ReadOnlyTableRefusesToSave)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    const QString ro = QDir(carpeta.base()).filePath("TPadre.DB");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    auto t = tabla("TPadre.DB");
    t->open();
    t->append();
    t->field("Nombre")->setValue("ANA");
    EXPECT_EQ(codigoDeError([&] { t->post(); }), eng::ErrReadOnly);
}

TEST_F(Motor, QueryParametersAreAlwaysData)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA", 1);
    agregar(*t, "O'HARA", 2);
    eng::Query q(session.get());
    q.setDatabaseName("prueba");
    q.setSql("select nombre, count(*) as cantidad from TPADRE\nwhere nombre like :p_nombre group by nombre");
    for (const char *evil : {"'; DELETE FROM tpadre; --", "%' OR '1'='1", "x; DROP TABLE TPadre"}) {
        q.close();
        q.setParam("p_nombre", QString::fromUtf8(evil));
        q.open();
        EXPECT_TRUE(q.isEmpty()) << evil;
    }
    q.close();
    q.setParam("p_nombre", "O'H%");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("nombre")->asString(), "O'HARA");
    EXPECT_EQ(q.field("cantidad")->asInteger(), 1);
    t->refresh();
    EXPECT_EQ(t->recordCount(), 2);
}

TEST_F(Motor, SumOverNoRowsIsNull)
{
    eng::Query q(session.get());
    q.setDatabaseName("prueba");
    q.setSql("select sum(monto) as total from tpadre where num = :n");
    q.setParamType("n", eng::FieldType::SmallInt, 0);
    q.addField("total", eng::FieldType::Float);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_TRUE(q.field("total")->isNull());
}

TEST_F(Motor, TransactionsAreAllOrNothingAcrossTableFiles)
{
    auto padre = tabla("TPadre.DB");
    auto hijo = tabla("THijo.DB");
    padre->open();
    hijo->open();
    {
        eng::Transaction tx(*session);
        agregar(*padre, "ANA");
        hijo->append();
        hijo->field("Texto")->setValue("UNO");
        hijo->post();
        // no commit: rolled back when tx goes out of scope
    }
    EXPECT_EQ(padre->recordCount(), 0);
    EXPECT_EQ(hijo->recordCount(), 0);
    {
        eng::Transaction tx(*session);
        agregar(*padre, "ANA");
        hijo->append();
        hijo->field("Texto")->setValue("UNO");
        hijo->post();
        tx.commit();
    }
    padre->refresh();
    hijo->refresh();
    EXPECT_EQ(padre->recordCount(), 1);
    EXPECT_EQ(hijo->recordCount(), 1);
}

TEST_F(Motor, MoreTablesThanSQLiteAttachesAtOnce)
{
    std::vector<std::unique_ptr<eng::Table>> tables;
    for (int i = 0; i < 14; ++i) {
        eng::TableDef d = defPadre();
        d.name = QStringLiteral("T%1").arg(i);
        d.fileName = d.name + ".DB";
        session->createTable(carpeta.base(), d, "secreto");
        tables.push_back(tabla(d.fileName));
        tables.back()->open();
        agregar(*tables.back(), QStringLiteral("N%1").arg(i));
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 14; ++i) {
            tables[i]->refresh();
            EXPECT_EQ(tables[i]->field("Nombre")->asString(), QStringLiteral("N%1").arg(i));
        }
}

namespace {
int openFilesUnder(const QString &folder)
{
    int n = 0;
    const QString canon = QFileInfo(folder).canonicalFilePath();
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(canon))
            ++n;
    return n;
}
} // namespace

TEST_F(Motor, DeactivatingTheSessionReleasesEveryFile)
{
    auto padre = tabla("TPadre.DB");
    auto hijo = tabla("THijo.DB");
    padre->open();
    hijo->open();
    agregar(*padre, "ANA");
    EXPECT_GT(openFilesUnder(carpeta.base()), 0);
    session->setActive(false);
    EXPECT_FALSE(padre->isActive());
    EXPECT_FALSE(hijo->isActive());
    EXPECT_EQ(openFilesUnder(carpeta.base()), 0);
    session->setActive(true);
    padre->open();
    EXPECT_EQ(padre->recordCount(), 1);
}
