// The engine under the data module: the thirteen tables in one transaction, damaged tables
// named when the tables are opened, and a generated year of data written row by row where a
// fresh read puts it.
#include "bench/generador/GeneradorBase.h"
#include "data/Esquema.h"
#include "tests/data/ModuloFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What a second program reads: the sqlite3 command line on one table file.
QString leer(const QString &file, const QString &sql)
{
    // Runs the sqlite3 command line as a separate process, so the output shows what another
    // program reads from disk, not what the engine holds in memory. A nonzero exit fails the test
    // and attaches stderr. Output is trimmed so a single value compares as plain text such as "0".
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Rows of every table file, as the command line counts them.
QMap<QString, int> filas(const QString &carpeta)
{
    QMap<QString, int> n;
    // One entry per table definition, keyed by table name and counted through its file name;
    // output that is not a number becomes 0 through toInt.
    for (const eng::TableDef &d : ddjj::DefinicionesTablas())
        n[d.name] = leer(QDir(carpeta).filePath(d.fileName), QStringLiteral("select count(*) from %1").arg(d.name)).toInt();
    return n;
}

// The rows of a table in its order, as a fresh dataset reads them.
QStringList orden(eng::Session *s, eng::Table *t, const QString &campo)
{
    // A new Table on the same session, database, table and index fields (joined with ';'), so its
    // rows come from disk in index order rather than from what t holds.
    eng::Table fresca(s);
    fresca.setDatabaseName(t->databaseName());
    fresca.setTableName(t->tableName());
    const QStringList campos = t->indexFields();
    fresca.setIndexFieldNames(campos.join(QLatin1Char(';')));
    fresca.open();
    QStringList out;
    for (fresca.first(); !fresca.eof(); fresca.next())
        out << fresca.field(campo)->asString();
    return out;
}

} // namespace

class TreceTablas : public Modulo, public ::testing::WithParamInterface<bool> {};

TEST_P(TreceTablas, OneTransactionOverEveryTableIsAllOrNothing)
{
    const bool confirmar = GetParam();
    const QMap<QString, int> antes = filas(carpeta.base());
    {
        // The braces end tx before the counts below are taken; leaving the scope without commit
        // rolls every write back.
        eng::Transaction tx(*dm->Sesion1);
        // TEscribano is edited in place, not appended to, so its row count never changes; that is
        // why the check below leaves it out.
        dm->TEscribano->edit();
        dm->TEscribano->field("Domicilio")->setValue("SAN MARTIN 1");
        dm->TEscribano->post();
        const qint64 persona = Agregar(dm->TPersonas, {{"Razon_social", "PEREZ, ANA"}, {"Cuit_Cuil", "27222222228"}});
        const qint64 martillero =
            Agregar(dm->TMartillerosVendedores, {{"Razon_social", "REMATES SA"}, {"Cuit_cuil", "30333333330"}});
        // The check below expects exactly one new row in each table but TEscribano, so each call
        // here must add one row to a different table.
        Escritura(1, QDate(2030, 1, 5), 1000, 15);
        Agregar(dm->TActos, {{"Id_tipo_acto", 1}, {"Monto_acto", 1000}});
        Agregar(dm->TPartesActo, {{"Id_persona", persona}, {"Id_Caracter", 1}});
        Agregar(dm->TInmuebles, {{"Identificacion", "01-0000000001"}, {"Valor_Economico", 500}});
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", martillero}, {"Importe_retenido", 3}});
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", martillero}, {"Importe_retenido", 4}});
        Agregar(dm->TAnticipos, {{"Anio", 2030}, {"Anticipo", 1}});
        // The program never writes these three; the engine takes them in the same transaction.
        Agregar(dm->TTiposActos, {{"Descripcion", "PRUEBA"}});
        Agregar(dm->TMeses, {{"Nro_mes", 13}, {"Mes", "PRUEBA"}});
        Agregar(dm->TCaracterPartes, {{"Caracter", "PRUEBA"}});
        if (confirmar)
            tx.commit();
    }
    const QMap<QString, int> despues = filas(carpeta.base());
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(despues[it.key()], it.value() + (confirmar && it.key() != "TEscribano" ? 1 : 0)) << it.key().toStdString();
    // ifnull makes a null Domicilio compare as text, so the rolled-back case can be checked even
    // when the value from before the edit was null.
    EXPECT_EQ(leer(QDir(carpeta.base()).filePath("TEscribano.DB"), "select ifnull(Domicilio, '') from TEscribano"),
              confirmar ? "SAN MARTIN 1" : "");
    EXPECT_TRUE(msgs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Motor, TreceTablas, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Committed" : "RolledBack"; });

TEST(ModuloMotor, DamagedTablesAreNamedWhenTheTablesOpen)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath("Base");
    generador::Opciones op;
    op.anios = 1;
    op.escala = 0.3;
    // Generated data, one year at scale 0.3, with its own session configuration written below
    // rather than a fixture's.
    generador::GenerarCarpeta(base, op);
    auto danar = [&](const QString &file) {
        const QString path = QDir(base).filePath(file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Integer division floors to a 4096 boundary: a 50000-byte file gives 50000/2 = 25000,
        // 25000/4096 = 6, 6*4096 = 24576, and 512 bytes are overwritten from there.
        f.seek(f.size() / 2 / 4096 * 4096);   // the start of the middle page
        f.write(QByteArray(512, '\x5a'));
    };
    const QString config = QDir(dir.path()).filePath("config");
    {
        // The alias goes into the configuration file and this session is destroyed before any
        // TDModulo is built, so each data module reads the alias from that file.
        eng::Session s(QStringLiteral("x"), config);
        s.addStandardAlias(TDModulo::kAlias, base, QStringLiteral("STANDARD"));
        s.saveConfig();
    }
    // What AbrirTablas says, with a data module that checked the files while it was created.
    auto alAbrir = [&] {
        // A new data module on each call sees every damage written so far. An open with no error
        // returns "no error", which matches neither expected message.
        TDModulo dm(dir.path(), config);
        try {
            dm.AbrirTablas();
        } catch (const eng::EngineError &e) {
            EXPECT_EQ(e.code(), eng::ErrCorrupt);
            EXPECT_FALSE(dm.TPartesActo->isActive());
            return e.message();
        }
        return QStringLiteral("no error");
    };
    danar("TPartes_Acto.DB");
    // One damaged file gives the singular message; \r separates its two lines.
    EXPECT_EQ(alAbrir(), "El archivo de la tabla TPartes_Acto.DB está dañado.\rRepárelo con \"Reparar Base de Datos\" "
                         "del menú Administración.");
    // The first damage is not undone, so this call finds two files and the plural message lists
    // both, comma-separated.
    danar("TPersonas.DB");
    EXPECT_EQ(alAbrir(), "Los archivos de las tablas TPartes_Acto.DB, TPersonas.DB están dañados.\rRepárelos con "
                         "\"Reparar Base de Datos\" del menú Administración.");
}

TEST_F(Modulo, AGeneratedYearIsWrittenWhereAFreshReadPutsIt)
{
    generador::Opciones op;
    op.anios = 1;
    op.escala = 0.25;
    op.semilla = 7;
    // The fixed seed makes the generated year repeatable; the summary's per-table counts are
    // checked against what the command line counts.
    const generador::Resumen r = generador::Generar(*dm, op);
    EXPECT_TRUE(msgs.shown.empty());
    const QMap<QString, int> n = filas(carpeta.base());
    EXPECT_EQ(n["TEscrituras"], r.escrituras);
    EXPECT_EQ(n["TActos"], r.actos);
    EXPECT_EQ(n["TPartes_Acto"], r.partes);
    EXPECT_EQ(n["TInmuebles"], r.inmuebles);
    EXPECT_EQ(n["TPersonas"], r.personas);
    EXPECT_EQ(n["TAnticipos"], r.anticipos);
    EXPECT_GT(r.personas, 100);
    // Every detail row confirmed, every month but the last declared.
    EXPECT_EQ(leer(QDir(carpeta.base()).filePath("TPartes_Acto.DB"), "select count(*) from TPartes_Acto where Marca is null"), "0");
    EXPECT_EQ(leer(QDir(carpeta.base()).filePath("TEscrituras.DB"),
                   "select count(distinct substr(Fecha_escri_str, 4, 2)) from TEscrituras where Anio is null"),
              "1");
    // The rows each post placed are in the order a fresh read gives (names repeat; numbers
    // as text put "10" before "9").
    auto enOrden = [&](eng::Table *t, const QString &campo) {
        // Reads the rows the table already holds, by position, without reloading. orden reopens
        // from disk, so equal lists mean each post placed its row where the index puts it.
        QStringList vistos;
        for (int i = 0; i < t->recordCount(); ++i)
            vistos << t->displayTextAt(i, t->field(campo));
        return vistos;
    };
    EXPECT_EQ(enOrden(dm->TPersonas, "Razon_social"), orden(dm->Sesion1, dm->TPersonas, "Razon_social"));
    EXPECT_EQ(enOrden(dm->TEscrituras, "Nro_escritura_str"), orden(dm->Sesion1, dm->TEscrituras, "Nro_escritura_str"));

    // The same plan as SQL for the command line writes the same rows.
    QTemporaryDir otra;
    // A second folder, a copy of DDJJ_BASE_ENTREGADA, where the same plan is loaded as an SQL
    // script instead of through the engine.
    Carpeta::copiarCarpeta(QStringLiteral(DDJJ_BASE_ENTREGADA), otra.path());
    QFile sql(QDir(otra.path()).filePath("carga.sql"));
    ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
    QTextStream out(&sql);
    // The same options must give the SQL writer the same summary as Generar.
    EXPECT_EQ(generador::EscribirSql(out, op), r);
    out.flush();
    sql.close();
    QProcess shell;
    shell.setWorkingDirectory(otra.path());
    shell.setStandardInputFile(sql.fileName());
    // -bail stops at the first failing statement, so the exit code catches it; relative paths in
    // the script resolve in the copy.
    shell.start("sqlite3", {"-batch", "-bail", "TEscribano.DB"});
    ASSERT_TRUE(shell.waitForFinished(120000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // Summing rowid checks that rows land at the same row ids, not just in the same number.
    // total() skips nulls, so the ifnull terms keep a null Anio or Total_Ret_Martilleros from
    // dropping the row's other value.
    const QString suma = "select count(*), total(rowid), total(%1) from %2";
    for (const auto &[tabla, campo] : std::vector<std::pair<QString, QString>>{
             {"TEscrituras", "Monto_total_escritura + ifnull(Anio, 0)"}, {"TPartes_Acto", "Id_persona"},
             {"TInmuebles", "Valor_Economico"}, {"TAnticipos", "Total_escrituras + ifnull(Total_Ret_Martilleros, 0)"},
             {"TPersonas", "length(Razon_social)"}})
        EXPECT_EQ(leer(QDir(otra.path()).filePath(tabla + ".DB"), suma.arg(campo, tabla)),
                  leer(QDir(carpeta.base()).filePath(tabla + ".DB"), suma.arg(campo, tabla)))
            << tabla.toStdString();
}

TEST_F(Modulo, ClosedTablesHoldNoFileAndAReplacedTableIsReadAgain)
{
    // The maintenance windows copy and replace table files between CerrarTablas and
    // AbrirTablas.
    const QString personas = QDir(carpeta.base()).filePath("TPersonas.DB");
    // Open files whose descriptor target sits directly in the base folder; files in subfolders
    // such as Sesiones have another parent path and are left out.
    auto abiertos = [&] {
        QStringList out;
        for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (QFileInfo(fd.symLinkTarget()).absolutePath() == QFileInfo(carpeta.base()).canonicalFilePath())
                out << QFileInfo(fd.symLinkTarget()).fileName();
        return out;
    };
    EXPECT_FALSE(abiertos().isEmpty());
    dm->CerrarTablas();
    EXPECT_EQ(abiertos(), QStringList()) << "only the session file, in Sesiones, stays open";
    const QString copia = QDir(carpeta.path()).filePath("TPersonas.copia");
    // The copy is taken with the tables closed, before the row below is added.
    ASSERT_TRUE(QFile::copy(personas, copia));
    dm->AbrirTablas();
    Agregar(dm->TPersonas, {{"Razon_social", "PEREZ, ANA"}, {"Cuit_Cuil", "27222222228"}});
    dm->CerrarTablas();
    // The file holding the new row is replaced by the copy; reopening must read the copy, not keep
    // the replaced file's rows.
    ASSERT_TRUE(QFile::remove(personas));
    ASSERT_TRUE(QFile::copy(copia, personas));
    dm->AbrirTablas();
    EXPECT_EQ(dm->TPersonas->recordCount(), 0);
    EXPECT_EQ(Contar("select count(*) from tpersonas"), 0);
    Agregar(dm->TPersonas, {{"Razon_social", "GOMEZ, LUIS"}, {"Cuit_Cuil", "20111111112"}});
    // Only the new row is found, so the write went into the restored file and PEREZ, ANA left with
    // the replaced one.
    EXPECT_EQ(leer(personas, "select Razon_social from TPersonas"), "GOMEZ, LUIS");
}
