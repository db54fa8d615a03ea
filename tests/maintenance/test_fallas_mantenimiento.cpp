// Restoring a backup set and rebuilding a table under injected file faults (tests/support/
// Barrido): the Nth read, write, sync, truncate, lock or delete that goes through SQLite fails,
// for every N until the operation no longer meets the fault. The restore runs the recovery
// window's steps (tables released, the set staged, checked and put in place, the box's text),
// and the program then opens the tables as it does when the window closes, completing an
// interrupted replacement; the rebuild runs the repair window's calls on one table. Every
// failure gives a Spanish text, every table file stays sound, and the rows of all thirteen
// tables are exactly the former ones or exactly the new ones. (The restore copies its files
// with Qt, not through SQLite: those writes are not swept here; the kill tests cover them.)
//
// Then a journal a crash left beside a table, which cannot be deleted: neither the restore nor
// the rebuild may put a new file beside it.
#include "data/TUtil.h"
#include "tests/maintenance/Operaciones.h"
#include "tests/support/Barrido.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <iostream>
#include <sqlite3.h>

namespace {

class FallasMantenimiento : public BaseConRespaldo {
protected:
    barrido::Operacion Operacion(const QString &nombre, std::function<QString()> ejecutar)
    {
        barrido::Operacion op;
        op.nombre = nombre;
        op.carpeta = carpeta.base();
        op.reiniciar = [this] { Reiniciar(); };
        op.ejecutar = std::move(ejecutar);
        op.reanudar = [this] { Reabrir(*dm); };
        return op;
    }
};

} // namespace

TEST_F(FallasMantenimiento, EveryFaultInARestoreLeavesTheFormerOrTheRestoredTables)
{
    barrido::BarrerTodas(Operacion(QStringLiteral("Restaurar"), [this] { return RestaurarComoVentana(*dm, juego, carpeta.base()); }));
}

TEST_F(FallasMantenimiento, EveryFaultInARebuildLeavesTheFormerOrTheRebuiltTable)
{
    barrido::BarrerTodas(Operacion(QStringLiteral("Reconstruir"),
                     [this] { return ReconstruirComoVentana(*dm, carpeta.base(), QStringLiteral("TPersonas")); }));
}

namespace {

// TPersonas as a program killed in the middle of a transaction leaves it: pages of the
// transaction already in the file, the former pages in its hot journal.
void ImagenDeCaida(const QString &base)
{
    const QString tabla = QDir(base).filePath(QStringLiteral("TPersonas.DB"));
    const QString imagen = tabla + QStringLiteral(".imagen");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(tabla).constData(), &db, SQLITE_OPEN_READWRITE, fallas::Subyacente()),
              SQLITE_OK);
    // A small cache, so that the transaction's pages spill into the file before its commit.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size=2; BEGIN; UPDATE TPersonas SET Razon_social = 'X';"
                           "CREATE TABLE relleno(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 300) INSERT INTO relleno SELECT randomblob(900) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(QFile::copy(tabla, imagen));
    ASSERT_TRUE(QFile::copy(tabla + QStringLiteral("-journal"), imagen + QStringLiteral("-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    ASSERT_TRUE(QFile::remove(tabla));
    ASSERT_TRUE(QFile::rename(imagen, tabla));
    ASSERT_TRUE(QFile::rename(imagen + QStringLiteral("-journal"), tabla + QStringLiteral("-journal")));
}

} // namespace

// A journal a crash left beside a table that cannot be deleted: the table is not replaced
// beside it (the next opening would play the former file's pages into the new one); the
// operation says so, and once the journal can go the tables are sound and wholly the former
// or wholly the new ones.
TEST_F(FallasMantenimiento, AJournalThatCannotBeDeletedKeepsItsTableFromBeingReplaced)
{
    struct Caso {
        const char *nombre;
        std::function<QString()> operacion;
    };
    const Caso casos[] = {
        {"restore", [this] { return RestaurarComoVentana(*dm, juego, carpeta.base()); }},
        {"rebuild", [this] { return ReconstruirComoVentana(*dm, carpeta.base(), QStringLiteral("TPersonas")); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Reiniciar();
        const QStringList antes = barrido::Volcado(carpeta.base());
        const QString sinFalla = c.operacion();
        Reabrir(*dm);
        const QStringList despues = barrido::Volcado(carpeta.base());

        Reiniciar();
        dm->CerrarTablas();
        ImagenDeCaida(carpeta.base());
        const QString diario = QDir(carpeta.base()).filePath(QStringLiteral("TPersonas.DB-journal"));
        fallas::Regla regla(fallas::Operacion::Borrar, fallas::Archivo::Cualquiera, 1, fallas::Accion::Fallar,
                            SQLITE_IOERR_DELETE, true);
        regla.contiene = QStringLiteral("TPersonas.DB-journal");
        fallas::Armar(regla);
        const QString texto = c.operacion();
        fallas::Desarmar();
        EXPECT_EQ(sinFalla.toStdString(), "");
        EXPECT_FALSE(texto.isEmpty()) << "the journal is still there: the operation did not succeed";
        EXPECT_FALSE(barrido::TextoDeSqlite(texto)) << texto.toStdString();
        EXPECT_TRUE(QFile::exists(diario));
        Reabrir(*dm);
        const QStringList ahora = barrido::Volcado(carpeta.base());
        EXPECT_EQ(barrido::Daniadas(carpeta.base()), QStringList());
        EXPECT_TRUE(ahora == antes || ahora == despues);
        EXPECT_FALSE(QFile::exists(diario));
    }
}

// A table whose pages cannot be read while it is verified was not verified: the verification
// says the disk failed (the repair window shows it in its error box), and does not call the
// table damaged or "not a table" from what the disk did not give.
TEST_F(FallasMantenimiento, APageThatCannotBeReadWhileVerifyingIsADiskFailure)
{
    Reiniciar();
    dm->CerrarTablas();
    for (const int desde : {1, 2, 3}) {
        SCOPED_TRACE("reads failing from read " + std::to_string(desde));
        hUTILSession h = 0;
        ASSERT_EQ(TUInit(&h), 0);
        fallas::Regla regla(fallas::Operacion::Leer, fallas::Archivo::Tabla, desde, fallas::Accion::Fallar,
                            SQLITE_IOERR_READ, true);
        regla.contiene = QStringLiteral("TPersonas.DB");
        fallas::Armar(regla);
        int nivel = -1;
        const int rc = TUVerifyTable(h, QDir(carpeta.base()).filePath(QStringLiteral("TPersonas")),
                                     QStringLiteral("PARADOX"), QStringLiteral("VERIFY.DB"), QString(), 0, &nivel);
        const bool disparada = fallas::Disparada();
        fallas::Desarmar();
        TUExit(h);
        if (!disparada)
            continue;
        EXPECT_NE(rc, 0) << "level " << nivel;
        EXPECT_TRUE(TUUltimoError().contains(QStringLiteral("disco"))) << TUUltimoError().toStdString();
        EXPECT_FALSE(barrido::TextoDeSqlite(TUUltimoError())) << TUUltimoError().toStdString();
    }
    // Read again, the table is sound.
    hUTILSession h = 0;
    ASSERT_EQ(TUInit(&h), 0);
    int nivel = -1;
    EXPECT_EQ(TUVerifyTable(h, QDir(carpeta.base()).filePath(QStringLiteral("TPersonas")), QStringLiteral("PARADOX"),
                            QStringLiteral("VERIFY.DB"), QString(), 0, &nivel),
              0);
    EXPECT_EQ(nivel, kVerificadaSana);
    TUExit(h);
}
