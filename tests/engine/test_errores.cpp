// A failed statement or transaction never leaves SQLite in a transaction the engine does not
// know: the error reaches the caller once, and every success reported afterwards is on disk,
// as a second program reading the table files finds.
#include "tests/engine/MotorFixture.h"
#include "tests/support/FallasVfs.h"

#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

namespace {

// Another program holding a table's write lock: the sqlite3 command line inside
// BEGIN IMMEDIATE, until it is released.
class OtroPrograma {
public:
    explicit OtroPrograma(const QString &file) : file_(file)
    {
        shell_.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
        EXPECT_TRUE(shell_.waitForStarted());
        shell_.write("BEGIN IMMEDIATE;\n");
        shell_.waitForBytesWritten();
        // Holding it once no one else can take the write lock.
        QElapsedTimer reloj;
        reloj.start();
        while (!bloqueada() && reloj.elapsed() < 10000)
            QThread::msleep(10);
        EXPECT_TRUE(bloqueada()) << "the sqlite3 shell never took the lock";
    }
    ~OtroPrograma() { soltar(); }
    void soltar()
    {
        if (shell_.state() == QProcess::NotRunning)
            return;
        shell_.write("COMMIT;\n.quit\n");
        shell_.waitForBytesWritten();
        shell_.closeWriteChannel();
        shell_.waitForFinished(10000);
    }

private:
    bool bloqueada() const
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file_).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_BUSY;
    }
    QString file_;
    QProcess shell_;
};

bool autocommit(eng::Session &s) { return sqlite3_get_autocommit(s.connection()) != 0; }

struct SinFallas {
    ~SinFallas() { fallas::Desarmar(); }
};

} // namespace

TEST_F(Motor, AfterABusyTableEverySuccessIsOnDisk)
{
    session->setBusyTimeout(200);
    auto a = tabla("TPadre.DB");
    auto b = tabla("THijo.DB");
    a->open();
    b->open();
    const QString busy = "La tabla TPadre.DB está en uso por otro programa.";
    {
        OtroPrograma otro(QDir(carpeta.base()).filePath("TPadre.DB"));
        // A post on the busy table.
        a->append();
        a->field("Nombre")->setValue("ANA");
        eng::EngineError e = errorDe([&] { a->post(); });
        EXPECT_EQ(e.code(), eng::ErrTableOpen);
        EXPECT_EQ(e.message(), busy);
        EXPECT_EQ(a->state(), eng::Dataset::State::Insert) << "the row is still being edited";
        a->cancel();
        agregarHijo(*b, "UNO");
        EXPECT_EQ(contar("THijo.DB", "THijo"), "1");

        // A failing SQL statement.
        eng::Query q(session.get());
        q.setDatabaseName("prueba");
        q.setSql("update tpadre set num = 1");
        e = errorDe([&] { q.execSql(); });
        EXPECT_EQ(e.code(), eng::ErrTableOpen);
        EXPECT_EQ(e.message(), busy);
        agregarHijo(*b, "DOS");
        EXPECT_EQ(contar("THijo.DB", "THijo"), "2");

        // A transaction that fails at the busy table is undone as a whole.
        e = errorDe([&] {
            eng::Transaction tx(*session);
            agregarHijo(*b, "TRES");
            agregar(*a, "ANA");
            tx.commit();
        });
        EXPECT_EQ(e.message(), busy);
        EXPECT_TRUE(autocommit(*session));
        a->cancel();
        EXPECT_EQ(b->recordCount(), 2);
        EXPECT_EQ(contar("THijo.DB", "THijo"), "2");
        agregarHijo(*b, "CUATRO");
        EXPECT_EQ(contar("THijo.DB", "THijo"), "3");
    }
    // The lock is gone: the busy table takes its posts, and nothing reported is lost when the
    // tables close or the session ends.
    agregar(*a, "ANA");
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "1");
    agregarHijo(*b, "CINCO");
    a->close();
    EXPECT_EQ(contar("THijo.DB", "THijo"), "4");
    session.reset();
    EXPECT_EQ(contar("TPadre.DB", "TPadre"), "1");
    EXPECT_EQ(contar("THijo.DB", "THijo"), "4");
}

TEST_F(Motor, WhenSQLiteAbandonsATransactionNothingOfItIsKept)
{
    // SQLite may roll a whole transaction back by itself (an I/O error, a full disk) or keep
    // it open (a lock it cannot get); either way the transaction ends undone, the caller hears
    // of it once, and what follows is written.
    fallas::Instalar();
    SinFallas sinFallas;
    session->setBusyTimeout(100);
    struct Caso {
        const char *nombre;
        fallas::Regla regla;
        bool alEscribir;   // fails at the second post, else at the commit
        bool sigue;        // the caller catches the error and goes on with the transaction
        QString mensaje;
    };
    using fallas::Accion;
    using fallas::Archivo;
    using fallas::Operacion;
    const std::vector<Caso> casos = {
        {"journal write fails", {Operacion::Escribir, Archivo::Diario, 1, Accion::Fallar, SQLITE_IOERR_WRITE}, true,
         false, "Error de lectura o escritura del disco en la tabla THijo.DB."},
        {"journal write fails, caller goes on",
         {Operacion::Escribir, Archivo::Diario, 1, Accion::Fallar, SQLITE_IOERR_WRITE}, true, true,
         "Error de lectura o escritura del disco en la tabla THijo.DB."},
        {"disk full", {Operacion::Escribir, Archivo::Cualquiera, 1, Accion::Fallar, SQLITE_FULL, true}, true, false,
         "El disco está lleno: no se pudo guardar en la tabla THijo.DB."},
        {"table sync fails at commit", {Operacion::Sincronizar, Archivo::Tabla, 1, Accion::Fallar, SQLITE_IOERR_FSYNC},
         false, false, "Error de lectura o escritura del disco en las tablas THijo.DB, TPadre.DB."},
        {"lock refused at commit", {Operacion::Bloquear, Archivo::Tabla, 1, Accion::Fallar, SQLITE_BUSY, true}, false,
         false, "Las tablas THijo.DB, TPadre.DB están en uso por otro programa."},
    };
    auto a = tabla("TPadre.DB");
    auto b = tabla("THijo.DB");
    a->open();
    b->open();
    int guardadas = 0;
    for (const Caso &c : casos) {
        QStringList errores;
        try {
            eng::Transaction tx(*session);
            agregar(*a, c.nombre);
            if (c.alEscribir)
                fallas::Armar(c.regla);
            if (c.sigue) {
                try {
                    agregarHijo(*b, c.nombre);
                } catch (const eng::EngineError &e) {
                    // SQLite has rolled the transaction back: nothing more is written in it,
                    // and it cannot be committed.
                    errores << e.message();
                    fallas::Desarmar();
                    b->cancel();
                    EXPECT_THROW(agregar(*a, "OTRA"), eng::EngineError) << c.nombre;
                    a->cancel();
                    EXPECT_THROW(tx.commit(), eng::EngineError) << c.nombre;
                }
            } else {
                agregarHijo(*b, c.nombre);
                if (!c.alEscribir)
                    fallas::Armar(c.regla);
                try {
                    tx.commit();
                } catch (...) {
                    fallas::Desarmar();   // before the rollback, which needs its locks
                    throw;
                }
            }
        } catch (const eng::EngineError &e) {
            errores << e.message();
        }
        fallas::Desarmar();
        if (b->isEditing())
            b->cancel();
        EXPECT_TRUE(fallas::Disparada()) << c.nombre;
        EXPECT_EQ(errores, QStringList({c.mensaje})) << c.nombre;
        EXPECT_TRUE(autocommit(*session)) << c.nombre;
        EXPECT_FALSE(session->inTransaction()) << c.nombre;
        EXPECT_EQ(a->recordCount(), guardadas) << c.nombre;
        EXPECT_EQ(b->recordCount(), guardadas) << c.nombre;
        EXPECT_EQ(contar("TPadre.DB", "TPadre"), QString::number(guardadas)) << c.nombre;
        EXPECT_EQ(contar("THijo.DB", "THijo"), QString::number(guardadas)) << c.nombre;
        // The next transaction is written whole.
        {
            eng::Transaction tx(*session);
            agregar(*a, QStringLiteral("BIEN %1").arg(guardadas));
            agregarHijo(*b, QStringLiteral("BIEN %1").arg(guardadas));
            tx.commit();
        }
        ++guardadas;
        EXPECT_EQ(contar("TPadre.DB", "TPadre"), QString::number(guardadas)) << c.nombre;
        EXPECT_EQ(contar("THijo.DB", "THijo"), QString::number(guardadas)) << c.nombre;
    }
}

TEST_F(Motor, AFullDiskOutsideATransactionIsReportedAndLeavesNothingOpen)
{
    fallas::Instalar();
    SinFallas sinFallas;
    auto a = tabla("TPadre.DB");
    a->open();
    agregar(*a, "ANA");
    fallas::Armar({fallas::Operacion::Escribir, fallas::Archivo::Cualquiera, 1, fallas::Accion::Fallar, SQLITE_FULL, true});
    a->append();
    a->field("Nombre")->setValue("BETO");
    EXPECT_EQ(errorDe([&] { a->post(); }).message(), "El disco está lleno: no se pudo guardar en la tabla TPadre.DB.");
    EXPECT_TRUE(autocommit(*session));
    fallas::Desarmar();
    a->post();   // the same row, once there is room
    EXPECT_EQ(sqlite3(QDir(carpeta.base()).filePath("TPadre.DB"), "select group_concat(Nombre) from TPadre"), "ANA,BETO");
}
