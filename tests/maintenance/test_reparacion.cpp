// The repair window on a generated year: sound tables rebuilt as they were, a damaged page
// costing only its own rows, rows that break a key set aside, a table that cannot be rebuilt
// reported after every other was processed, and a rebuild killed at any point leaving the
// table whole (the former file or the complete new one).
#include "tests/maintenance/Mantenimiento.h"
#include "data/Esquema.h"
#include "data/Respaldo.h"
#include "data/TUtil.h"
#include "data/engine/Session.h"
#include "tests/support/FallasVfs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace {

QString Sql(const QString &archivo, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), archivo, sql});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Overwrites the middle leaf page of a table's rows (not one of its indexes); the number of
// leaf pages the rows were on.
int DaniarPaginaDeFilas(const QString &archivo, const QString &tabla)
{
    const QStringList paginas = Sql(archivo, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' "
                                                            "ORDER BY pageno;").arg(tabla))
                                    .split(QLatin1Char('\n'));
    EXPECT_GT(paginas.size(), 4);
    const qint64 pagina = paginas[paginas.size() / 2].toLongLong();
    const qint64 tamanio = Sql(archivo, QStringLiteral("PRAGMA page_size;")).toLongLong();
    QFile f(archivo);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((pagina - 1) * tamanio + 8);
    f.write(QByteArray(int(tamanio - 8), char(0x5a)));
    return int(paginas.size());
}

QString Respaldos(const QString &base) { return QDir(base).filePath(QStringLiteral("back")); }

// The table opens through the engine, with the tables' password, and passes its check.
bool AbreEnElMotor(const QString &carpeta, const QString &archivo)
{
    eng::Session s(QStringLiteral("Prueba"), carpeta + QStringLiteral("-config"));
    s.addPassword(ddjj::kClaveTablas);
    try {
        return !s.tableDef(carpeta, archivo).fields.isEmpty();
    } catch (const eng::EngineError &e) {
        ADD_FAILURE() << e.message().toStdString();
        return false;
    }
}

const char *kEnvCarpeta = "DDJJ_RECONSTRUIR_CARPETA";
const char *kEnvRegla = "DDJJ_RECONSTRUIR_REGLA";
const char *kEnvContiene = "DDJJ_RECONSTRUIR_CONTIENE";   // the files the rule acts on

} // namespace

TEST_F(Mantenimiento, SoundTablesAreRebuiltAsTheyWere)
{
    const QMap<QString, QStringList> antes = Filas(carpeta.base());
    QDir(Respaldos(carpeta.base())).removeRecursively();   // made when missing
    EXPECT_EQ(Reparar(), "MSegunda");
    ComprobarCajas(msgs, {});
    EXPECT_EQ(Filas(carpeta.base()), antes);
    QStringList esperados;
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        esperados << g.tabla + QStringLiteral(".db");
    esperados.sort();
    QStringList copias = QDir(Respaldos(carpeta.base())).entryList(QDir::Files);
    copias.sort();
    EXPECT_EQ(copias, esperados) << "each former file kept in back, nothing set aside";
    EXPECT_EQ(respaldo::GrupoIncompleto(carpeta.base()), QString()) << "each table is one file again";
    EXPECT_TRUE(dm().TEscrituras->isActive()) << "the tables are opened again";
    // Keys go on from where they were.
    dm().TPersonas->last();
    const qint64 ultima = dm().TPersonas->field("Id_persona")->asInteger();
    dm().TPersonas->append();
    dm().TPersonas->field("Razon_social")->setValue("NUEVA PERSONA");
    dm().TPersonas->field("Cuit_Cuil")->setValue("20999999990");
    dm().TPersonas->post();
    EXPECT_GT(dm().TPersonas->field("Id_persona")->asInteger(), ultima);
    // Shown again, the window starts from its welcome text with "&Reparar" enabled.
    EXPECT_EQ(Reparar(), "MSegunda");
}

TEST_F(Mantenimiento, ADamagedPageCostsOnlyItsOwnRows)
{
    const QString archivo = QDir(carpeta.base()).filePath("TPartes_Acto.DB");
    const QStringList antes = FilasDe(archivo);
    Detener();
    const int paginas = DaniarPaginaDeFilas(archivo, "TPartes_Acto");
    QFile f(archivo);
    f.open(QIODevice::ReadOnly);
    const QByteArray daniado = f.readAll();
    f.close();
    Iniciar();   // the damaged table is reported; repair stays available
    msgs.shown.clear();
    EXPECT_EQ(Reparar(), "MSegunda");
    ComprobarCajas(msgs, {});

    const QStringList despues = FilasDe(archivo);
    EXPECT_EQ(Sql(archivo, "PRAGMA integrity_check;"), "ok");
    for (const QString &fila : despues)
        EXPECT_TRUE(antes.contains(fila)) << fila.toStdString();
    EXPECT_LT(despues.size(), antes.size()) << "the damaged page's rows are gone";
    EXPECT_LT(antes.size() - despues.size(), 2 * antes.size() / paginas) << "and only those";
    EXPECT_EQ(despues.first(), antes.first());
    EXPECT_EQ(despues.last(), antes.last()) << "rows after the damage are kept";
    // The former file in back as it was; the lost stretch named in the problem file.
    QFile anterior(QDir(Respaldos(carpeta.base())).filePath("TPartes_Acto.db"));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), daniado);
    const QString problemas = QDir(Respaldos(carpeta.base())).filePath("TPartes_Acto_PROBLEM.DB");
    ASSERT_TRUE(QFileInfo::exists(problemas));
    EXPECT_GE(Sql(problemas, "SELECT count(*) FROM TPartes_Acto;").toInt(), 1);
    // Each lost row an index still knows of is named with what the index holds.
    EXPECT_GE(Sql(problemas, "SELECT count(*) FROM TPartes_Acto WHERE Id_acto IS NOT NULL;").toInt(),
              antes.size() - despues.size());
    EXPECT_TRUE(AbreEnElMotor(carpeta.base(), "TPartes_Acto.DB"));
    EXPECT_TRUE(dm().TPartesActo->isActive());
}

TEST_F(Mantenimiento, RowsThatBreakAKeyAreSetAside)
{
    const QString archivo = QDir(carpeta.base()).filePath("TPersonas.DB");
    Detener();
    // Two persons with one CUIT: possible only once the file's unique index is gone.
    Sql(archivo, "DROP INDEX indx_u_CuitCuil; INSERT INTO TPersonas (Razon_social, Cuit_Cuil) "
                 "SELECT 'DUPLICADA', Cuit_Cuil FROM TPersonas WHERE Id_persona = 1;");
    const int antes = FilasDe(archivo).size();
    Iniciar();
    msgs.shown.clear();
    EXPECT_EQ(Reparar(), "MSegunda");
    EXPECT_EQ(FilasDe(archivo).size(), antes - 1);
    const QString violaciones = QDir(Respaldos(carpeta.base())).filePath("TPersonas_KEYVIOL.DB");
    EXPECT_EQ(Sql(violaciones, "SELECT Razon_social FROM TPersonas;"), "DUPLICADA");
    EXPECT_EQ(Sql(archivo, "SELECT count(*) FROM sqlite_schema WHERE name = 'indx_u_CuitCuil';"), "1")
        << "the rebuilt table has its definition's indexes";
}

TEST_F(Mantenimiento, ATableThatCannotBeRebuiltShowsTheFailureAfterAllOthers)
{
    const QString archivo = QDir(carpeta.base()).filePath("TEscrituras.DB");
    Detener();
    QMap<QString, QStringList> otras = Filas(carpeta.base());
    otras.remove("TEscrituras");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(65536, 'x'));
    f.close();
    Iniciar();
    msgs.shown.clear();
    EXPECT_EQ(Reparar(), "MError");
    // Opening the tables again after the window names the table that is still damaged.
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(int(msgs.shown[0].kind), int(Messages::Kind::Error));
    EXPECT_TRUE(msgs.shown[0].text.contains("TEscrituras.DB"));
    // Every table after it was processed too.
    for (const respaldo::Grupo &g : respaldo::GruposJuego())
        EXPECT_TRUE(QFileInfo::exists(QDir(Respaldos(carpeta.base())).filePath(g.tabla + ".db"))) << g.tabla.toStdString();
    QMap<QString, QStringList> ahora;
    for (auto it = otras.cbegin(); it != otras.cend(); ++it)
        ahora.insert(it.key(), FilasDe(QDir(carpeta.base()).filePath(it.key() + ".DB")));
    EXPECT_EQ(ahora, otras);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray(65536, 'x')) << "the table file is left as it was";
}

// Not a test of its own: the body the killed child runs (a rebuild through the utility calls,
// no window).
TEST(ReconstruccionHijo, Reconstruir)
{
    if (qEnvironmentVariableIsEmpty(kEnvCarpeta))
        GTEST_SKIP() << "only run as the child of the kill test";
    const QString base = qEnvironmentVariable(kEnvCarpeta);
    fallas::Instalar();
    if (!qEnvironmentVariableIsEmpty(kEnvRegla)) {
        fallas::Regla regla = fallas::LeerRegla(qEnvironmentVariable(kEnvRegla));
        regla.contiene = qEnvironmentVariable(kEnvContiene);
        fallas::Armar(regla);
    }
    hUTILSession h = 0;
    ASSERT_EQ(TUInit(&h), 0);
    const QString tabla = QDir(base).filePath("TPartes_Acto");
    quint16 c[7] = {};
    ASSERT_EQ(TUGetCRTblDescCount(h, tabla, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]), 0);
    CRTblDesc desc;
    DimensionarDescriptor(&desc, c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
    desc.szPassword = ddjj::kClaveTablas;
    ASSERT_EQ(TUFillCRTblDesc(h, &desc, tabla, QString()), 0);
    desc.bProtected = true;
    const int r = TURebuildTable(h, tabla, "PARADOX", QDir(base).filePath("back/TPartes_Acto.db"), "KEYVIOL.DB",
                                 "PROBLEM.DB", &desc);
    ASSERT_EQ(r, 0) << TUUltimoError().toStdString();
}

TEST_F(Mantenimiento, ARebuildKilledAnywhereLeavesTheTableWhole)
{
    Detener();
    const QString archivo = QDir(carpeta.base()).filePath("TPartes_Acto.DB");
    const QStringList antes = FilasDe(archivo);
    using fallas::Archivo;
    using fallas::Operacion;
    auto regla = [](Operacion op, Archivo a, int n, const char *contiene) {
        return QStringList{fallas::Texto({op, a, n}), QString::fromLatin1(contiene)};
    };
    struct Ronda {
        QString nombre;
        QStringList regla;   // the rule and the files it acts on
        int esperaMs;   // with no rule: killed from outside after this long
    };
    QList<Ronda> rondas = {
        {"first page of the new file written", regla(Operacion::Escribir, Archivo::Tabla, 1, "reconstruccion"), 0},
        {"new file half written", regla(Operacion::Escribir, Archivo::Tabla, 40, "reconstruccion"), 0},
        {"new file written, not synced", regla(Operacion::Sincronizar, Archivo::Tabla, 1, "reconstruccion"), 0},
        {"new file committed", regla(Operacion::Borrar, Archivo::Diario, 1, "reconstruccion"), 0},
        {"new file complete, about to replace the table",
         regla(Operacion::Borrar, Archivo::Diario, 1, "/Base/TPartes_Acto.DB-journal"), 0},
    };
    QRandomGenerator azar(12345);
    for (int i = 0; i < 6; ++i)
        rondas.append({QStringLiteral("SIGKILL"), {}, 5 + int(azar.bounded(120))});
    int reemplazada = 0;
    for (const Ronda &r : std::as_const(rondas)) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(r.nombre, r.regla.join(' ')).arg(r.esperaMs).toStdString());
        const QByteArray previo = [&] {
            QFile f(archivo);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEnvCarpeta, carpeta.base());
        env.insert(kEnvRegla, r.regla.value(0));
        env.insert(kEnvContiene, r.regla.value(1));
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReconstruccionHijo.Reconstruir"});
        ASSERT_TRUE(hijo.waitForStarted());
        if (r.regla.isEmpty()) {
            QThread::msleep(r.esperaMs);
            hijo.kill();
        }
        ASSERT_TRUE(hijo.waitForFinished(60000));
        if (!r.regla.isEmpty())
            EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit) << "the kill point was reached\n"
                                                              << hijo.readAllStandardOutput().toStdString();
        // The table is whole: every row, and it opens through the engine.
        EXPECT_EQ(FilasDe(archivo), antes);
        EXPECT_TRUE(AbreEnElMotor(carpeta.base(), "TPartes_Acto.DB"));
        QFile f(archivo);
        f.open(QIODevice::ReadOnly);
        reemplazada += f.readAll() != previo;
        if (HasFailure())
            break;
    }
    // A rebuild after all that completes and leaves no work folder behind.
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kEnvCarpeta, carpeta.base());
    hijo.setProcessEnvironment(env);
    hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReconstruccionHijo.Reconstruir"});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAllStandardOutput().toStdString();
    EXPECT_EQ(FilasDe(archivo), antes);
    EXPECT_FALSE(QFileInfo::exists(QDir(Respaldos(carpeta.base())).filePath("reconstruccion")));
    EXPECT_EQ(respaldo::GrupoIncompleto(carpeta.base()), QString());
    std::printf("rebuild kill test: the table file was the new one after %d of %d rounds\n", reemplazada,
                int(rondas.size()));
    Iniciar();
}
