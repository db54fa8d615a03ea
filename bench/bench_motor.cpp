// The table engine against plain SQLite doing the same work (what the sqlite3 command line
// does: one file, prepared statements). Compare each Motor/ benchmark with its Referencia/
// twin; the ratio is the engine's overhead.
#include "data/Esquema.h"
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kFilas = 2000;

struct Base {
    QTemporaryDir dir;
    eng::Session session{QStringLiteral("Bench"), dir.filePath(QStringLiteral("config"))};
    Base()
    {
        session.addStandardAlias(QStringLiteral("b"), dir.filePath(QStringLiteral("Base")), QStringLiteral("STANDARD"));
        session.addPassword(ddjj::kClaveTablas);
        session.createTable(dir.filePath(QStringLiteral("Base")), ddjj::DefinicionTabla(QStringLiteral("TPersonas")),
                            ddjj::kClaveTablas);
    }
    std::unique_ptr<eng::Table> personas()
    {
        auto t = std::make_unique<eng::Table>(&session);
        t->setDatabaseName(QStringLiteral("b"));
        t->setTableName(QStringLiteral("TPersonas.DB"));
        t->setIndexFieldNames(QStringLiteral("Razon_social"));
        t->open();
        return t;
    }
    QString file() const { return dir.filePath(QStringLiteral("Base/TPersonas.DB")); }
};

void llenar(eng::Table &t, int n, int from = 0)
{
    eng::Transaction tx(*t.session());
    for (int i = from; i < from + n; ++i) {
        t.append();
        t.field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("PERSONA %1").arg(i, 6, 10, QLatin1Char('0')));
        t.field(QStringLiteral("Cuit_Cuil"))->setValue(QString::number(20000000000LL + i));
        t.field(QStringLiteral("Domicilio"))->setValue(QStringLiteral("CALLE %1").arg(i));
        t.post();
    }
    tx.commit();
}

void MotorInsertar(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Base b;
        auto t = b.personas();
        state.ResumeTiming();
        llenar(*t, kFilas);
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void ReferenciaInsertar(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Base b;
        sqlite3 *db = nullptr;
        sqlite3_open(b.file().toUtf8().constData(), &db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO TPersonas (Razon_social, Cuit_Cuil, Domicilio) VALUES (?,?,?)", -1, &st,
                           nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kFilas; ++i) {
            const QByteArray n = QStringLiteral("PERSONA %1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            const QByteArray c = QByteArray::number(20000000000LL + i);
            const QByteArray d = QStringLiteral("CALLE %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, c.constData(), c.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, d.constData(), d.size(), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_finalize(st);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void MotorRecorrer(benchmark::State &state)
{
    Base b;
    auto t = b.personas();
    llenar(*t, kFilas);
    for (auto _ : state) {
        t->close();
        t->open();
        qint64 sum = 0;
        for (t->first(); !t->eof(); t->next())
            sum += t->field(QStringLiteral("Razon_social"))->asString().size();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void ReferenciaRecorrer(benchmark::State &state)
{
    Base b;
    llenar(*b.personas(), kFilas);
    b.session.setActive(false);
    sqlite3 *db = nullptr;
    sqlite3_open(b.file().toUtf8().constData(), &db);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM TPersonas ORDER BY Razon_social, rowid", -1, &st, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_bytes(st, 1);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void MotorBuscarPorNombre(benchmark::State &state)
{
    Base b;
    auto t = b.personas();
    llenar(*t, kFilas);
    eng::Query q(&b.session);
    q.setDatabaseName(QStringLiteral("b"));
    q.setSql(QStringLiteral("select Razon_social\nfrom tpersonas\nwhere razon_social like :p_razon"));
    int i = 0;
    for (auto _ : state) {
        q.close();
        q.setParam(QStringLiteral("p_razon"), QStringLiteral("%PERSONA%00%1%").arg(i++ % 10));
        q.open();
        if (!q.isEmpty())
            t->findKey({q.field(QStringLiteral("Razon_social"))->value()});
    }
}

} // namespace

BENCHMARK(MotorInsertar)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaInsertar)->Unit(benchmark::kMillisecond);
BENCHMARK(MotorRecorrer)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenciaRecorrer)->Unit(benchmark::kMillisecond);
BENCHMARK(MotorBuscarPorNombre)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
