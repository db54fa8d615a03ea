// A writer killed at any instant of a transaction over three table files, with the engine's
// configuration folder emptied before the next start, leaves every file sound, the transaction
// wholly done or wholly undone, no journal beside any table and no super-journal that nothing
// needs.
//
// Three kinds of rounds, all run by the same child (this test program, filtered to
// CaidaHijo.Escribir):
//  - fixed points inside the commit sequence, where a commit that is not atomic across files
//    leaves half a transaction every time (the file layer of tests/support/FallasVfs kills the
//    child at the Nth sync, write or delete of a kind of file);
//  - random points anywhere in a transaction (the Nth call of any kind), from a printed seed
//    (DDJJ_CAIDA_SEMILLA repeats a run);
//  - a SIGKILL from outside after a random delay.
// DDJJ_CAIDA_RONDAS sets the number of rounds (300; `make stress` runs many more).
#include "tests/engine/MotorFixture.h"
#include "tests/support/FallasVfs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <iostream>

namespace {
const char *kEnvCarpeta = "DDJJ_CAIDA_CARPETA";
const char *kEnvRonda = "DDJJ_CAIDA_RONDA";
const char *kEnvRegla = "DDJJ_CAIDA_REGLA";
const char *kEnvTx = "DDJJ_CAIDA_TX";
const char *kEnvEnCommit = "DDJJ_CAIDA_EN_COMMIT";
const QStringList kTablas = {"TPadre.DB", "THijo.DB", "TTercera.DB"};

eng::TableDef defTercera()
{
    eng::TableDef d = defHijo();
    d.name = QStringLiteral("TTercera");
    d.fileName = QStringLiteral("TTercera.DB");
    return d;
}

QString clave(int ronda, int tx) { return QStringLiteral("R%1-%2").arg(ronda).arg(tx); }

void vaciar(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

using fallas::Archivo;
using fallas::Operacion;

// A point of the commit sequence (armed just before commit) and whether the transaction must
// be on disk after a kill there. SQLite commits several files by: writing the super-journal
// and syncing it, then for each table syncing its journal (now naming the super-journal),
// writing its pages and syncing it; deleting the super-journal (the commit point); deleting
// the journals.
struct PuntoFijo {
    const char *nombre;
    fallas::Regla regla;
    bool hecha;
};
const PuntoFijo kPuntosFijos[] = {
    {"before the super-journal is synced", {Operacion::Sincronizar, Archivo::SuperDiario, 1}, false},
    {"before the first table page is written", {Operacion::Escribir, Archivo::Tabla, 1}, false},
    {"first table written, not synced", {Operacion::Sincronizar, Archivo::Tabla, 1}, false},
    {"first table synced, second written", {Operacion::Sincronizar, Archivo::Tabla, 2}, false},
    {"every table written, super-journal still there", {Operacion::Borrar, Archivo::SuperDiario, 1}, false},
    {"super-journal deleted, journals still there", {Operacion::Borrar, Archivo::Diario, 1}, true},
    {"one journal deleted, two still there", {Operacion::Borrar, Archivo::Diario, 2}, true},
};
} // namespace

// Not a test of its own: the body the killed child runs.
TEST(CaidaHijo, Escribir)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the crash test";
    const QString dir = qEnvironmentVariable(kEnvCarpeta);
    const int ronda = qEnvironmentVariableIntValue(kEnvRonda);
    const QString regla = qEnvironmentVariable(kEnvRegla);
    const int armarEn = qEnvironmentVariableIntValue(kEnvTx);
    const bool enCommit = qEnvironmentVariableIntValue(kEnvEnCommit) != 0;
    if (!regla.isEmpty())
        fallas::Instalar();
    eng::Session s(QStringLiteral("Hijo"), dir + "/config");
    s.addStandardAlias("p", dir + "/Base", "STANDARD");
    s.addPassword("secreto");
    std::vector<std::unique_ptr<eng::Table>> tablas;
    for (const QString &file : kTablas) {
        tablas.push_back(std::make_unique<eng::Table>(&s));
        tablas.back()->setDatabaseName("p");
        tablas.back()->setTableName(file);
        tablas.back()->open();
    }
    // With a rule, the child ends alive if the rule never acts; the parent notices.
    const int hasta = regla.isEmpty() ? 1000000 : armarEn + 50;
    for (int i = 0; i < hasta; ++i) {
        if (!regla.isEmpty() && i == armarEn && !enCommit)
            fallas::Armar(fallas::LeerRegla(regla));
        eng::Transaction tx(s);
        tablas[0]->append();
        tablas[0]->field("Nombre")->setValue(clave(ronda, i));
        tablas[0]->post();
        for (size_t t = 1; t < tablas.size(); ++t) {
            tablas[t]->append();
            tablas[t]->field("Texto")->setValue(clave(ronda, i));
            tablas[t]->post();
        }
        if (!regla.isEmpty() && i == armarEn && enCommit)
            fallas::Armar(fallas::LeerRegla(regla));
        tx.commit();
    }
}

TEST_F(Motor, KilledAnywhereInATransactionLeavesAllOrNothing)
{
    session->createTable(carpeta.base(), defTercera(), "secreto");
    session->setActive(false);
    const int rondas = qEnvironmentVariableIsEmpty("DDJJ_CAIDA_RONDAS") ? 300
                                                                        : qEnvironmentVariableIntValue("DDJJ_CAIDA_RONDAS");
    const quint64 semilla = qEnvironmentVariableIsEmpty("DDJJ_CAIDA_SEMILLA")
                                ? quint64(QDateTime::currentMSecsSinceEpoch())
                                : qEnvironmentVariable("DDJJ_CAIDA_SEMILLA").toULongLong();
    std::cout << "crash test: " << rondas << " rounds, seed " << semilla << " (DDJJ_CAIDA_SEMILLA=" << semilla
              << " repeats it)" << std::endl;
    RecordProperty("semilla", QString::number(semilla).toStdString());
    QRandomGenerator azar(semilla);
    const int fijas = int(std::size(kPuntosFijos)) * 3;
    int hechas = 0, deshechas = 0;

    for (int ronda = 0; ronda < rondas; ++ronda) {
        // The round's kind: the fixed points first, then one round in ten killed from
        // outside, the rest at a random call.
        QString regla, descripcion;
        int armarEn = 0;
        bool enCommit = false;
        const PuntoFijo *fijo = nullptr;
        if (ronda < fijas) {
            fijo = &kPuntosFijos[ronda % std::size(kPuntosFijos)];
            armarEn = ronda / int(std::size(kPuntosFijos));
            regla = fallas::Texto(fijo->regla);
            enCommit = true;
            descripcion = QString::fromLatin1(fijo->nombre);
        } else if (ronda % 10 != 0) {
            armarEn = int(azar.bounded(3));
            regla = fallas::Texto({Operacion::Cualquiera, Archivo::Cualquiera, int(azar.bounded(1, 160))});
            descripcion = QStringLiteral("random call ") + regla;
        }
        const int espera = 40 + int(azar.bounded(300));
        if (regla.isEmpty())
            descripcion = QStringLiteral("SIGKILL after %1 ms").arg(espera);
        const std::string donde = QStringLiteral("round %1 (%2), seed %3").arg(ronda).arg(descripcion).arg(semilla).toStdString();

        vaciar(carpeta.config());   // the configuration is lost before the start
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvCarpeta, carpeta.path());
        env.insert(kEnvRonda, QString::number(ronda));
        env.insert(kEnvRegla, regla);
        env.insert(kEnvTx, QString::number(armarEn));
        env.insert(kEnvEnCommit, enCommit ? "1" : "0");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaidaHijo.Escribir"});
        ASSERT_TRUE(child.waitForStarted()) << donde;
        if (regla.isEmpty()) {
            QThread::msleep(espera);
            child.kill();   // SIGKILL
        }
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            FAIL() << "the child neither died nor ended: " << donde;
        }
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the kill point was never reached: " << donde << "\n" << child.readAllStandardOutput().toStdString();
        vaciar(carpeta.config());   // and lost again after the crash

        session->setActive(true);
        std::vector<QSet<QString>> claves;
        for (const QString &file : kTablas) {
            auto t = tabla(file);
            t->open();
            QSet<QString> out;
            for (t->first(); !t->eof(); t->next())
                out.insert(t->fields()[file == kTablas[0] ? 1 : 2]->asString());
            claves.push_back(out);
        }
        EXPECT_EQ(claves[0], claves[1]) << donde;
        EXPECT_EQ(claves[0], claves[2]) << donde;
        if (fijo) {
            EXPECT_EQ(claves[0].contains(clave(ronda, armarEn)), fijo->hecha) << donde;
        }
        for (const QString &file : kTablas) {
            eng::Query q(session.get());
            q.setDatabaseName("prueba");
            q.setSql(QStringLiteral("PRAGMA %1.integrity_check").arg(session->attach(carpeta.base(), file)));
            q.open();
            EXPECT_EQ(q.fields().first()->asString(), "ok") << file.toStdString() << ", " << donde;
        }
        // A closed table is one file again, and no super-journal is kept that nothing needs.
        QStringList archivos = QDir(carpeta.base()).entryList(QDir::Files);
        archivos.sort();
        EXPECT_EQ(archivos, QStringList({"THijo.DB", "TPadre.DB", "TTercera.DB"})) << donde;
        EXPECT_EQ(QDir(QDir(carpeta.base()).filePath(eng::kSessionFolder)).entryList({"*-mj*"}, QDir::Files),
                  QStringList())
            << donde;
        if (claves[0].contains(clave(ronda, armarEn)))
            ++hechas;
        else
            ++deshechas;
        session->setActive(false);
        if (HasFailure())
            break;
    }
    std::cout << "crash test: the armed transaction was on disk after " << hechas << " rounds and undone after "
              << deshechas << std::endl;
    EXPECT_GT(hechas, 0) << "no round ever committed: the test proved nothing";
    EXPECT_GT(deshechas, 0);
}
