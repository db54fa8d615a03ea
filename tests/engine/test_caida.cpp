// A process killed (SIGKILL) at any instant of a transaction over three table files leaves
// every file sound and the transaction wholly done or wholly undone.
#include "tests/engine/MotorFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

namespace {
const char *kEnvCarpeta = "DDJJ_CAIDA_CARPETA";
const char *kEnvRonda = "DDJJ_CAIDA_RONDA";

eng::TableDef defTercera()
{
    eng::TableDef d = defHijo();
    d.name = QStringLiteral("TTercera");
    d.fileName = QStringLiteral("TTercera.DB");
    return d;
}
} // namespace

// Not a test of its own: the body the killed child runs.
TEST(CaidaHijo, Escribir)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the crash test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    const QString ronda = qEnvironmentVariable(kEnvRonda);
    eng::Session s(QStringLiteral("Hijo"), dir + "/config");
    s.addStandardAlias("p", dir + "/Base", "STANDARD");
    s.addPassword("secreto");
    auto open = [&](const QString &file) {
        auto t = std::make_unique<eng::Table>(&s);
        t->setDatabaseName("p");
        t->setTableName(file);
        t->open();
        return t;
    };
    auto a = open("TPadre.DB"), b = open("THijo.DB"), c = open("TTercera.DB");
    for (int i = 0; i < 1000000; ++i) {
        const QString key = QStringLiteral("R%1-%2").arg(ronda).arg(i);
        eng::Transaction tx(s);
        a->append();
        a->field("Nombre")->setValue(key);
        a->post();
        for (eng::Table *t : {b.get(), c.get()}) {
            t->append();
            t->field("Texto")->setValue(key);
            t->post();
        }
        tx.commit();
    }
}

TEST_F(Motor, KilledInsideATransactionLeavesAllOrNothing)
{
    session->createTable(carpeta.base(), defTercera(), "secreto");
    session->setActive(false);
    int committed = 0;
    for (int ronda = 0; ronda < 24; ++ronda) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvCarpeta, carpeta.path());
        env.insert(kEnvRonda, QString::number(ronda));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaidaHijo.Escribir"});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(60 + QRandomGenerator::global()->bounded(400));
        child.kill();   // SIGKILL
        child.waitForFinished();

        session->setActive(true);
        auto keys = [&](const QString &file, const QString &field) {
            auto t = tabla(file);
            t->open();
            QSet<QString> out;
            for (t->first(); !t->eof(); t->next())
                out.insert(t->field(field)->asString());
            return out;
        };
        const QSet<QString> a = keys("TPadre.DB", "Nombre");
        EXPECT_EQ(a, keys("THijo.DB", "Texto")) << "round " << ronda;
        EXPECT_EQ(a, keys("TTercera.DB", "Texto")) << "round " << ronda;
        for (const char *file : {"TPadre.DB", "THijo.DB", "TTercera.DB"}) {
            eng::Query q(session.get());
            q.setDatabaseName("prueba");
            const QString schema = session->attach(carpeta.base(), file);
            q.setSql(QStringLiteral("PRAGMA %1.integrity_check").arg(schema));
            q.open();
            EXPECT_EQ(q.fields().first()->asString(), "ok") << file;
        }
        committed = a.size();
        session->setActive(false);
    }
    EXPECT_GT(committed, 0) << "the child never got to commit: the test proved nothing";
}
