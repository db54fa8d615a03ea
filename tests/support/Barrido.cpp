/*
 * Sweeps fault injection over one operation: a clean run first records the table dumps before and
 * after it, then the operation runs again with a fault armed on the n-th file-layer call of one
 * kind, with n stepped until the fault no longer fires. After each run every .DB file must pass
 * integrity_check, the data must equal the before or the after dump, a reported success must mean
 * the after dump, and any text shown to the user must hold no SQLite wording. Dumps are read
 * through connections of their own on fallas::Subyacente, and counts go to stdout and to gtest
 * properties.
 */
#include "tests/support/Barrido.h"
#include "tests/support/FakeMessages.h"
#include "ui/Guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>

namespace barrido {

namespace {

// Matches the .DB suffix in any case, and the list is sorted by name so that two dumps of the same
// folder list their rows in the same order.
QStringList ArchivosDeTablas(const QString &carpeta)
{
    QStringList tablas;
    for (const QString &a : QDir(carpeta).entryList(QDir::Files, QDir::Name))
        if (a.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            tablas << a;
    return tablas;
}

// A connection of its own to one file, through the system's file layer.
struct Conexion {
    sqlite3 *db = nullptr;
    // Opens read-write without the create flag, so a file that is missing is not created by the
    // check; error() then reports what SQLite says on the handle.
    explicit Conexion(const QString &ruta)
    {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, fallas::Subyacente());
    }
    ~Conexion() { sqlite3_close_v2(db); }
    QString error() const { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "sin conexión"); }
};

// Renders one column as literal-like text so that rows can be compared as strings: doubles keep 17
// significant digits so that close values stay distinct (0.1 gives 0.10000000000000001), text is
// quoted, and a blob becomes x'…' in hex.
QString Valor(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(st, i), 'g', 17);
    case SQLITE_TEXT:
        return QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))) +
               QLatin1Char('\'');
    default:
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)).toHex()));
    }
}

// The rows of one statement, one line each; a failure is a line of its own.
void Filas(sqlite3 *db, const QString &sql, const QString &prefijo, QStringList *out)
{
    // A failed prepare leaves rc other than SQLITE_DONE, so it also ends in an ERROR line, and
    // finalize does nothing on a null statement.
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList valores;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                valores << Valor(st, i);
            *out << prefijo + valores.join(QLatin1Char('|'));
        }
    }
    // A clean pass over the rows ends in SQLITE_DONE; any other step result adds the error line
    // after the rows already collected.
    if (rc != SQLITE_DONE)
        *out << prefijo + QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
}

} // namespace

// Turns any character that is not a letter or digit into an underscore, e.g. "guardar leer/FULL"
// becomes "guardar_leer_FULL", for use as a gtest property key.
std::string Propiedad(const QString &texto)
{
    QString clave = texto;
    for (QChar &c : clave)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return clave.toStdString();
}

// Reports the first index where the lists differ; value() gives an empty string past the end, so
// a=[x,y,z] against b=[x,y] gives row 2: "'z'"-style text against "".
QString Diferencia(const QStringList &a, const QStringList &b)
{
    for (int i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("row %1: \"%2\" / \"%3\"").arg(i).arg(a.value(i), b.value(i));
    return QStringLiteral("the same rows");
}

QStringList Volcado(const QString &carpeta)
{
    QStringList out;
    for (const QString &archivo : ArchivosDeTablas(carpeta)) {
        Conexion c(QDir(carpeta).filePath(archivo));
        QStringList tablas;
        // The ESCAPE makes the underscore in '\_motor%' a literal rather than a LIKE wildcard, so
        // only tables whose names start with _motor are left out.
        Filas(c.db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE '\\_motor%' "
                                 "ESCAPE '\\' ORDER BY name"), QString(),
              &tablas);
        for (const QString &t : std::as_const(tablas)) {
            // Names come back through Valor quoted, e.g. 'clientes', so the first and last
            // characters are dropped.
            const QString nombre = t.mid(1, t.size() - 2);   // the text's quotes
            // Ordering by rowid keeps the dump stable between runs, and each row carries its file
            // and table name so that Diferencia shows where the rows part.
            Filas(c.db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(nombre),
                  archivo + QLatin1Char(' ') + nombre + QLatin1Char(' '), &out);
        }
    }
    return out;
}

// A sound file gives the single row ok, which Valor quotes; anything else, including an ERROR line
// from Filas, is reported with the file's name.
QStringList Daniadas(const QString &carpeta)
{
    QStringList out;
    for (const QString &archivo : ArchivosDeTablas(carpeta)) {
        Conexion c(QDir(carpeta).filePath(archivo));
        QStringList dice;
        Filas(c.db, QStringLiteral("PRAGMA integrity_check"), QString(), &dice);
        if (dice != QStringList{QStringLiteral("'ok'")})
            out << archivo + QLatin1String(": ") + dice.join(QLatin1Char(' '));
    }
    return out;
}

// Lists every file in the folder whose name does not end in .DB, in any case.
QStringList Sobrantes(const QString &carpeta)
{
    QStringList out;
    for (const QString &a : QDir(carpeta).entryList(QDir::Files, QDir::Name))
        if (!a.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out << a;
    return out;
}

bool TextoDeSqlite(const QString &texto)
{
    // Built once: a few English words plus SQLite's own strings for the primary result codes 1 to
    // 28, each matched in any case.
    static const QStringList ingles = [] {
        QStringList l{QStringLiteral("sqlite"), QStringLiteral("database"), QStringLiteral("disk I/O"),
                      QStringLiteral("statement"), QStringLiteral("unable to")};
        for (int rc = 1; rc <= 28; ++rc)
            l << QString::fromUtf8(sqlite3_errstr(rc));
        return l;
    }();
    for (const QString &t : ingles)
        if (texto.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

const std::vector<Falla> &Fallas()
{
    using O = fallas::Operacion;
    // Each of six operations gets its specific I/O error, FULL and BUSY. A fault's index in this
    // vector sets where its sweep starts in Barrer, so reordering the entries changes which calls
    // a strided run tries.
    static const std::vector<Falla> f = {
        {O::Leer, SQLITE_IOERR_READ, "leer/IOERR_READ"},
        {O::Leer, SQLITE_FULL, "leer/FULL"},
        {O::Leer, SQLITE_BUSY, "leer/BUSY"},
        {O::Escribir, SQLITE_IOERR_WRITE, "escribir/IOERR_WRITE"},
        {O::Escribir, SQLITE_FULL, "escribir/FULL"},
        {O::Escribir, SQLITE_BUSY, "escribir/BUSY"},
        {O::Sincronizar, SQLITE_IOERR_FSYNC, "sincronizar/IOERR_FSYNC"},
        {O::Sincronizar, SQLITE_FULL, "sincronizar/FULL"},
        {O::Sincronizar, SQLITE_BUSY, "sincronizar/BUSY"},
        {O::Truncar, SQLITE_IOERR_TRUNCATE, "truncar/IOERR_TRUNCATE"},
        {O::Truncar, SQLITE_FULL, "truncar/FULL"},
        {O::Truncar, SQLITE_BUSY, "truncar/BUSY"},
        {O::Bloquear, SQLITE_IOERR_LOCK, "bloquear/IOERR_LOCK"},
        {O::Bloquear, SQLITE_FULL, "bloquear/FULL"},
        {O::Bloquear, SQLITE_BUSY, "bloquear/BUSY"},
        {O::Borrar, SQLITE_IOERR_DELETE, "borrar/IOERR_DELETE"},
        {O::Borrar, SQLITE_FULL, "borrar/FULL"},
        {O::Borrar, SQLITE_BUSY, "borrar/BUSY"},
    };
    return f;
}

// Runs the handler under Guarded and joins, with newlines, the texts the FakeMessages object
// collected meanwhile; the result is empty when nothing was shown.
QString Mostrado(const std::function<void()> &manejador)
{
    FakeMessages cajas;
    Guarded(manejador);
    QStringList textos;
    for (const Messages::Shown &c : cajas.shown)
        textos << c.text;
    return textos.join(QLatin1Char('\n'));
}

int PasoPorDefecto()
{
    // `make test` takes every 10th call, each kind of fault from another start; `make stress`
    // sets 1.
    const int paso = qEnvironmentVariableIntValue("DDJJ_BARRIDO_PASO");
    // An unset, non-numeric or non-positive value reads as 0 or less here, so it falls back to 10.
    return paso > 0 ? paso : 10;
}

namespace {

// The rows before and after the operation, run without a fault.
struct Referencia {
    QStringList antes, despues;
};

// The operation must succeed without a fault (empty text) for its dumps to serve as the two states
// that every faulty run is held to.
Referencia Referir(const Operacion &op)
{
    Referencia ref;
    op.reiniciar();
    ref.antes = Volcado(op.carpeta);
    if (op.preparar)
        op.preparar();
    const QString sinFalla = op.ejecutar();
    if (op.reanudar)
        op.reanudar();
    EXPECT_EQ(sinFalla.toStdString(), "") << op.nombre.toStdString() << ": without a fault the operation succeeds";
    ref.despues = Volcado(op.carpeta);
    return ref;
}

Resultado Barrer(const Operacion &op, const Falla &falla, int paso, const Referencia &ref)
{
    QElapsedTimer reloj;
    reloj.start();
    const std::string quien = op.nombre.toStdString() + ", " + falla.nombre;
    const QStringList &antes = ref.antes, &despues = ref.despues;
    Resultado r;
    bool reiniciar = true;
    // With a stride, each kind of fault starts at another call.
    const int desde = 1 + int(&falla - Fallas().data()) % paso;
    for (int n = desde;; n += paso) {
        SCOPED_TRACE(quien + ", call " + std::to_string(n));
        if (reiniciar)
            op.reiniciar();
        if (op.preparar)
            op.preparar();
        // Fails the n-th call of this kind on any file, with the failure code given, and only on
        // calls that match op.contiene when it is set.
        fallas::Regla regla(falla.operacion, fallas::Archivo::Cualquiera, n, fallas::Accion::Fallar, falla.codigo);
        regla.contiene = op.contiene;
        fallas::Armar(regla);
        const QString texto = op.ejecutar();
        // Read before Desarmar, which drops the armed rule.
        const bool disparada = fallas::Disparada();
        fallas::Desarmar();
        if (op.reanudar)
            op.reanudar();
        const QStringList ahora = Volcado(op.carpeta);
        EXPECT_EQ(Daniadas(op.carpeta), QStringList());
        // When the fault is not met, n is past the operation's last call of that kind: the run was
        // clean, must match the after dump, and the sweep ends.
        if (!disparada) {
            EXPECT_EQ(texto.toStdString(), "") << "the fault was not met, the operation succeeds";
            EXPECT_TRUE(ahora == despues) << "the operation done; " << Diferencia(ahora, despues).toStdString();
            break;
        }
        ++r.puntos;
        // An empty text means the operation reported success.
        if (texto.isEmpty()) {
            EXPECT_TRUE(ahora == despues) << "success was reported: the operation must be wholly done; "
                                          << Diferencia(ahora, despues).toStdString();
        } else {
            EXPECT_FALSE(TextoDeSqlite(texto)) << "shown to the user: " << texto.toStdString();
            EXPECT_TRUE(ahora == antes || ahora == despues)
                << "a failure leaves all or nothing; before: " << Diferencia(ahora, antes).toStdString()
                << "; after: " << Diferencia(ahora, despues).toStdString();
        }
        if (ahora == antes)
            ++r.deshechas;
        else if (ahora == despues)
            ++r.hechas;
        // A run that left the data as before needs no reiniciar before the next one; any other end
        // state is reset first.
        reiniciar = ahora != antes;
        if (::testing::Test::HasFailure())
            break;
        // Stops a sweep that keeps firing, e.g. an operation that retries without end.
        if (n > 200000) {
            ADD_FAILURE() << "the operation never ends without meeting the fault";
            break;
        }
    }
    ::testing::Test::RecordProperty(Propiedad(op.nombre + QLatin1Char(' ') + QLatin1String(falla.nombre)), r.puntos);
    std::cout << "[barrido] " << op.nombre.toStdString() << " " << falla.nombre << ": " << r.puntos
              << " injection points (" << (paso == 1 ? std::string("every call") : "every " + std::to_string(paso) + "th call")
              << "), " << r.deshechas
              << " undone, " << r.hechas << " done, "
              << (::testing::Test::HasFailure() ? "FAILED" : "all passed") << " (" << reloj.elapsed() << " ms)"
              << std::endl;
    return r;
}

} // namespace

// Each call runs the clean reference pass again before the sweep.
Resultado Barrer(const Operacion &op, const Falla &falla, int paso) { return Barrer(op, falla, paso, Referir(op)); }

int BarrerTodas(const Operacion &op)
{
    // One reference run serves all the faults in the sweep, and the loop stops at the first fault
    // whose sweep records a test failure.
    const Referencia ref = Referir(op);
    int puntos = 0;
    for (const Falla &f : Fallas()) {
        puntos += Barrer(op, f, PasoPorDefecto(), ref).puntos;
        if (::testing::Test::HasFailure())
            break;
    }
    std::cout << "[barrido] " << op.nombre.toStdString() << ": " << puntos << " injection points in all, "
              << (::testing::Test::HasFailure() ? "FAILED" : "all passed") << std::endl;
    ::testing::Test::RecordProperty(Propiedad(op.nombre + QStringLiteral(" en total")), puntos);
    // At least one fault must have fired somewhere, or the sweep checked nothing.
    EXPECT_GT(puntos, 0) << op.nombre.toStdString();
    return puntos;
}

} // namespace barrido
