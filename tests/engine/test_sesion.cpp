// Session-level behaviour: aliases, password, file names, errors, queries, transactions.
#include "tests/engine/MotorFixture.h"
#include "tests/support/FallasVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

TEST_F(Motor, AliasesPersistInTheEngineConfiguration)
{
    // saveConfig writes the aliases to the configuration folder. A second session under another
    // name reads them, finds the alias in either case, and throws for an alias never added.
    session->saveConfig();
    eng::Session again(QStringLiteral("Otra"), carpeta.config());
    EXPECT_TRUE(again.aliasExists("PRUEBA"));
    EXPECT_EQ(QDir(again.aliasPath("prueba")), QDir(carpeta.base()));
    EXPECT_THROW(again.aliasPath("nada"), eng::EngineError);
}

TEST_F(Motor, NamesResolveWithoutRegardToCase)
{
    // A row written through the lower-case name is read through the upper-case one, so both names
    // reach one file.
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
    // A second session that never received the password: the open fails with ErrInvalidPassword
    // and leaves the table closed.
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
    // A wrong password added first does not stop the right one, added after it, from opening the
    // table.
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
    // Cycling the session releases what it had open, so the cases below start from the files on
    // disk.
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
    // The file layer opens the file read-only, as its permissions would (root ignores them).
    fallas::SoloLectura(QStringLiteral("TPadre.DB"));
    // The destructor passes a null QString to SoloLectura at scope exit, also when a fatal
    // assertion returns early, before later tests run.
    struct Restaura { ~Restaura() { fallas::SoloLectura(QString()); } } restaura;
    auto t = tabla("TPadre.DB");
    t->open();
    // The open succeeds; the refusal comes only when the new row is posted.
    t->append();
    t->field("Nombre")->setValue("ANA");
    const eng::EngineError e = errorDe([&] { t->post(); });
    EXPECT_EQ(e.code(), eng::ErrReadOnly);
    EXPECT_EQ(e.message(), "La tabla TPadre.DB es de solo lectura: no se pueden guardar cambios.");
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
    // Each string would change the statement if pasted into the SQL text. Bound to :p_nombre, it
    // is only a LIKE pattern that matches neither stored name, so the result is empty.
    for (const char *evil : {"'; DELETE FROM tpadre; --", "%' OR '1'='1", "x; DROP TABLE TPadre"}) {
        q.close();
        q.setParam("p_nombre", QString::fromUtf8(evil));
        q.open();
        EXPECT_TRUE(q.isEmpty()) << evil;
    }
    q.close();
    // The quote needs no escaping: "O'H%" matches O'HARA. The refresh below still finds both rows,
    // so no earlier value deleted anything.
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
    // With no row where num is 0, sum() still returns one row, holding null. The declared Float
    // field must keep that null rather than read it as 0.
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
        // Two table files in one transaction: the first block ends without commit, the second
        // commits, and refresh reloads before counting.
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

TEST_F(Motor, TheEngineRunsOnItsOwnSQLiteBuild)
{
    auto t = tabla("TPadre.DB");
    t->open();
    eng::Query q(session.get());
    q.setDatabaseName("prueba");
    // One row per compile option, the option in the first column. The last check ties the runtime
    // library's version to the header the test was compiled with.
    q.setSql("pragma compile_options");
    q.open();
    QStringList options;
    for (q.first(); !q.eof(); q.next())
        options << q.fields().first()->asString();
    EXPECT_TRUE(options.contains("MAX_ATTACHED=40")) << options.join(' ').toStdString();
    EXPECT_TRUE(options.contains("DEFAULT_SYNCHRONOUS=2"));
    EXPECT_STREQ(sqlite3_libversion(), SQLITE_VERSION);
}

TEST_F(Motor, MoreTablesThanSQLiteAttachesAtOnce)
{
    std::vector<std::unique_ptr<eng::Table>> tables;
    // Fourteen more tables from TPadre's definition, each open with one row. Two refresh rounds
    // must each read back the table's own name, so no table reads another's file. One transaction
    // then adds a row to each, leaving 2.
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
    // One transaction over all of them.
    {
        eng::Transaction tx(*session);
        for (int i = 0; i < 14; ++i)
            agregar(*tables[i], QStringLiteral("M%1").arg(i));
        tx.commit();
    }
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(contar(QStringLiteral("T%1.DB").arg(i), QStringLiteral("T%1").arg(i)), "2");
}

TEST_F(Motor, ATableFirstOpenedInsideATransactionIsRefusedCleanly)
{
    auto padre = tabla("TPadre.DB");
    auto hijo = tabla("THijo.DB");
    padre->open();
    {
        eng::Transaction tx(*session);
        agregar(*padre, "ANA");
        // Fails with ErrGeneral and leaves THijo closed, while ANA still commits; with BETO below,
        // TPadre ends at 2 rows.
        const eng::EngineError e = errorDe([&] { hijo->open(); });
        EXPECT_EQ(e.code(), eng::ErrGeneral);
        EXPECT_EQ(e.message(), "No se puede abrir la tabla THijo.DB durante una operación en curso: las tablas se "
                               "abren antes de comenzarla.");
        EXPECT_FALSE(hijo->isActive());
        tx.commit();   // the transaction itself goes on
    }
    // Nothing was left half attached: the table opens now and takes part in the next one.
    hijo->open();
    {
        eng::Transaction tx(*session);
        agregarHijo(*hijo, "UNO");
        agregar(*padre, "BETO");
        tx.commit();
    }
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "2");
    EXPECT_EQ(contar("THijo.DB", "THijo"), "1");
}

// ---- the session's own files ----------------------------------------------------------

TEST_F(Motor, TheSessionFileLivesWithTheDataAndIsMadeAnewWhenDamagedOrMissing)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    const QString sesiones = QDir(carpeta.base()).filePath(eng::kSessionFolder);
    // The session file sits in kSessionFolder under the data folder, and no .db file appears in
    // the configuration folder.
    EXPECT_EQ(QFileInfo(session->sessionFile()).absolutePath(), QFileInfo(sesiones).absoluteFilePath());
    EXPECT_TRUE(QDir(carpeta.config()).entryList({"*.db"}, QDir::Files).isEmpty());

    const QString file = session->sessionFile();
    // Each call adds a row named after the current count and checks the session file keeps its
    // path. The first call sees 1 row and adds OTRA1, the second sees 2 and adds OTRA2, so 3 rows
    // in all.
    auto reopen = [&] {
        session->setActive(true);
        t->open();
        agregar(*t, "OTRA" + QString::number(t->recordCount()));
        EXPECT_EQ(session->sessionFile(), file);
        session->setActive(false);
    };
    session->setActive(false);
    // First the session file is overwritten with 3000 bytes of 'x', then its whole folder is
    // removed. Each time the session must build the file again at the same path.
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(3000, 'x'));
    garbage.close();
    reopen();
    ASSERT_TRUE(QDir(sesiones).removeRecursively());
    reopen();
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "3");
}

TEST_F(Motor, TwoSessionsOfTheSameNameUseTwoSessionFiles)
{
    // A second session with the same name and configuration, plus its own alias and password. It
    // must get a session file of its own while both sessions write.
    eng::Session other(QStringLiteral("Prueba"), carpeta.config());
    other.addStandardAlias("prueba", carpeta.base(), "STANDARD");
    other.addPassword("secreto");
    auto mine = tabla("TPadre.DB");
    mine->open();
    eng::Table theirs(&other);
    theirs.setDatabaseName("prueba");
    theirs.setTableName("THijo.DB");
    theirs.open();
    EXPECT_NE(session->sessionFile(), other.sessionFile());
    agregar(*mine, "ANA");
    agregarHijo(theirs, "UNO");
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "1");
    EXPECT_EQ(contar("THijo.DB", "THijo"), "1");
}

TEST_F(Motor, LeftoverJournalsAndUnneededSuperJournalsGoWhenTheTablesOpen)
{
    // What a crash can leave: a journal whose header was never completed (all zeros), and
    // super-journals of a session that ended; one still lists a journal that exists.
    const QDir base(carpeta.base());
    const QDir sesiones(base.filePath(eng::kSessionFolder));
    base.mkpath(eng::kSessionFolder);
    auto escribir = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Each super-journal is a list of journal paths, each ended by a zero byte. nadie names only a
    // missing journal, so it goes on the first open. hijo also names THijo's journal, which still
    // exists, so it stays until THijo opens and that journal goes.
    escribir(base.filePath("TPadre.DB-journal"), QByteArray(512, '\0'));
    escribir(base.filePath("THijo.DB-journal"), QByteArray(512, '\0'));
    const QString nadie = sesiones.filePath("Muerta.db-mj0123456789");
    const QString hijo = sesiones.filePath("Muerta.db-mj9876543210");
    escribir(nadie, QFile::encodeName(base.filePath("TNoEsta.DB-journal")) + '\0');
    escribir(hijo, QFile::encodeName(base.filePath("TPadre.DB-journal")) + '\0'
                       + QFile::encodeName(base.filePath("THijo.DB-journal")) + '\0');

    auto padre = tabla("TPadre.DB");
    padre->open();
    EXPECT_FALSE(QFile::exists(base.filePath("TPadre.DB-journal")));
    EXPECT_FALSE(QFile::exists(nadie));
    EXPECT_TRUE(QFile::exists(hijo)) << "THijo's journal still names it";
    auto hijoT = tabla("THijo.DB");
    hijoT->open();
    EXPECT_FALSE(QFile::exists(base.filePath("THijo.DB-journal")));
    EXPECT_FALSE(QFile::exists(hijo));
    agregar(*padre, "ANA");
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "1");
}

// ---- damage, deletion, names and password ------------------------------------------

TEST_F(Motor, DamageIsFoundWhenTheTableOpensAndNamed)
{
    auto t = tabla("TPadre.DB");
    t->open();
    {
        eng::Transaction tx(*session);
        // 400 rows in one transaction make the file larger than eight 4096-byte pages, as the
        // assertion below requires; names run P0000 to P0399 and i % 100 repeats 0 to 99.
        for (int i = 0; i < 400; ++i)
            agregar(*t, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), i % 100);
        tx.commit();
    }
    session->setActive(false);
    const QString path = QDir(carpeta.base()).filePath("TPadre.DB");
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 8 * 4096);
    // The healthy bytes, from which each damage below is built.
    const QByteArray sano = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const std::vector<std::pair<const char *, std::function<QByteArray()>>> danos = {
        // At the start of the middle page, where its own header lies.
        {"512 bytes overwritten in the middle",
         [&] { return QByteArray(sano).replace(int(size / 2 / 4096 * 4096), 512, QByteArray(512, '\x5a')); }},
        {"cut to half its size", [&] { return sano.left(int(size / 2)); }},
        {"garbage", [&] { return QByteArray(int(size), 'x'); }},
    };
    // Each round writes the damaged file while the session is inactive, then activates it and
    // expects ErrCorrupt, the file named and the table closed. It deactivates before the next file
    // is written.
    for (const auto &[nombre, dano] : danos) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dano());
        f.close();
        session->setActive(true);
        const eng::EngineError e = errorDe([&] { t->open(); });
        EXPECT_EQ(e.code(), eng::ErrCorrupt) << nombre;
        EXPECT_EQ(e.message(), "El archivo de la tabla TPadre.DB está dañado.\rRepárelo con \"Reparar Base de Datos\" "
                               "del menú Administración.")
            << nombre;
        EXPECT_FALSE(t->isActive());
        session->setActive(false);
    }
}

TEST_F(Motor, AFileDeletedWhileOpenSaysSo)
{
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    // The file is removed while the table is open; the error appears only when the next row is
    // posted, and after cancel and close a new open gives the same code.
    ASSERT_TRUE(QFile::remove(QDir(carpeta.base()).filePath("TPadre.DB")));
    t->append();
    t->field("Nombre")->setValue("BETO");
    const eng::EngineError e = errorDe([&] { t->post(); });
    EXPECT_EQ(e.code(), eng::ErrFileNotFound);
    EXPECT_EQ(e.message(), "El archivo de la tabla TPadre.DB fue borrado o reemplazado mientras estaba abierto: el "
                           "cambio no se guardó.");
    t->cancel();
    t->close();
    EXPECT_EQ(codigoDeError([&] { t->open(); }), eng::ErrFileNotFound);
}

TEST_F(Motor, ATableReplacedWhileClosedIsReadAgain)
{
    // The repair and the recovery replace table files while the tables are closed.
    auto t = tabla("TPadre.DB");
    t->open();
    agregar(*t, "ANA");
    t->close();
    const QString path = QDir(carpeta.base()).filePath("TPadre.DB");
    const QString copia = path + ".copia";
    // The copy holds only ANA. BETO goes in through a second Table destroyed at the end of its
    // scope, then the copy replaces the file.
    ASSERT_TRUE(QFile::copy(path, copia));
    {
        auto otra = tabla("TPadre.DB");
        otra->open();
        agregar(*otra, "BETO");
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copia, path));
    // Reopening must read the replaced file, showing ANA without BETO, and the next write goes
    // into it.
    t->open();
    EXPECT_EQ(nombres(*t), QStringList({"ANA"}));
    agregar(*t, "CARLOS");
    EXPECT_EQ(sqlite3(path, "select group_concat(Nombre) from TPadre"), "ANA,CARLOS");
}

TEST_F(Motor, NamesThatLeaveTheDataFolderAreRefused)
{
    // A real table outside the data folder, which a name with ".." would reach.
    const QString fuera = QDir(carpeta.path()).filePath("Fuera");
    // A real table outside the data folder, so a name that left the folder would find a file. Each
    // name below, the absolute path and a createTable aimed outside are refused with ErrGeneral,
    // and no file is created there.
    session->createTable(fuera, defPadre(), "secreto");
    for (const char *name : {"../Fuera/TPadre.DB", "..\\Fuera\\TPadre.DB", "sub/TPadre.DB", "..", "C:TPadre.DB"}) {
        auto t = tabla(QString::fromLatin1(name));
        const eng::EngineError e = errorDe([&] { t->open(); });
        EXPECT_EQ(e.code(), eng::ErrGeneral) << name;
        EXPECT_TRUE(e.message().startsWith("Nombre de tabla no válido")) << name;
        EXPECT_FALSE(t->isActive()) << name;
    }
    auto absolute = tabla(QDir(fuera).filePath("TPadre.DB"));
    EXPECT_EQ(codigoDeError([&] { absolute->open(); }), eng::ErrGeneral);
    eng::TableDef d = defPadre();
    d.fileName = "../Fuera/TOtra.DB";
    EXPECT_EQ(codigoDeError([&] { session->createTable(carpeta.base(), d, "secreto"); }), eng::ErrGeneral);
    EXPECT_FALSE(QFile::exists(QDir(fuera).filePath("TOtra.DB")));
}

TEST_F(Motor, ATableWithoutItsPasswordRecordIsRefused)
{
    const QString path = QDir(carpeta.base()).filePath("TPadre.DB");
    // Each case rebuilds TPadre with the session inactive, then changes _motor through the command
    // line. Losing the 'clave' or 'sal' row gives ErrInvalidPassword; dropping the table gives
    // ErrCorrupt. The message names the file.
    const std::vector<std::pair<const char *, int>> casos = {
        {"delete from _motor where clave = 'clave'", eng::ErrInvalidPassword},
        {"delete from _motor where clave = 'sal'", eng::ErrInvalidPassword},
        {"drop table _motor", eng::ErrCorrupt},
    };
    for (const auto &[sql, code] : casos) {
        session->setActive(false);
        session->createTable(carpeta.base(), defPadre(), "secreto");
        sqlite3(path, QString::fromLatin1(sql));
        session->setActive(true);
        auto t = tabla("TPadre.DB");
        const eng::EngineError e = errorDe([&] { t->open(); });
        EXPECT_EQ(e.code(), code) << sql;
        EXPECT_TRUE(e.message().contains("TPadre.DB")) << sql;
        EXPECT_FALSE(t->isActive()) << sql;
    }
}

namespace {
int openFilesUnder(const QString &folder)
{
    int n = 0;
    // Counts descriptors whose target starts with the folder's canonical path, so files in
    // subfolders such as the session folder count too.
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
    // Deactivating closes both tables and releases every file under the data folder; after
    // reactivating, the reopened table still has its row.
    session->setActive(false);
    EXPECT_FALSE(padre->isActive());
    EXPECT_FALSE(hijo->isActive());
    EXPECT_EQ(openFilesUnder(carpeta.base()), 0);
    session->setActive(true);
    padre->open();
    EXPECT_EQ(padre->recordCount(), 1);
}
