// The table engine against plain SQLite doing the same work on the same files, in one run:
//  - the bulk load of 20 years (the generator through the data module, and the same rows as SQL
//    through the sqlite3 command line);
//  - one post written to disk, and one post inside a transaction, at 1 and at 20 years;
//  - opening a named query, and moving in the deeds with their five detail tables following;
//  - the engine's cost at 20 years against its cost at 1 year;
//  - the month totals, creating and deleting a declaration on 20 years with a month of 2 000
//    undeclared deeds, against the sqlite3 command line (bench_declaraciones.cpp);
//  - start-up of the program on the 20-year database, against an empty Qt window;
//  - the declaration file of a month of 2 000 deeds (bench_declaracion.cpp);
//  - backup, restore and repair of the 20-year data folder (bench_mantenimiento.cpp).
// Each line prints the engine, its reference and the ratio. `make bench` runs it; benchmarks written with
// Google Benchmark in other files of bench/ run after the report.
#include "bench/ComunBench.h"
#include "data/Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using bench::Linea;
using bench::Nota;
using bench::Titulo;

namespace {

// A plain SQLite connection on one table file, with others attached: the reference.
class Directa {
public:
    Directa(const QString &carpeta, const QString &principal, const QStringList &adjuntas = {})
    {
        sqlite3_open_v2(QFile::encodeName(QDir(carpeta).filePath(principal)).constData(), &db_, SQLITE_OPEN_READWRITE,
                        nullptr);
        for (const QString &a : adjuntas)
            exec(QStringLiteral("ATTACH '%1' AS %2").arg(QDir(carpeta).filePath(a + ".DB"), a));
    }
    ~Directa()
    {
        for (auto &[k, st] : st_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void exec(const QString &sql) { sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }
    sqlite3_stmt *st(const char *sql)
    {
        auto it = st_.find(sql);
        if (it == st_.end()) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
            it = st_.emplace(sql, s).first;
        }
        return it->second;
    }
    void texto(sqlite3_stmt *s, int i, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(s, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    // Steps to the end, touching every column of every row; returns the rows.
    int leer(sqlite3_stmt *s)
    {
        int filas = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_text(s, c);
            ++filas;
        }
        sqlite3_reset(s);
        return filas;
    }
    qint64 entero(const char *sql)
    {
        sqlite3_stmt *s = st(sql);
        qint64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        return v;
    }

private:
    sqlite3 *db_ = nullptr;
    std::map<std::string, sqlite3_stmt *> st_;
};

// ---- bulk load ----------------------------------------------------------------------------

void Carga()
{
    Titulo(QStringLiteral("Carga de 20 años: las mismas filas, una transacción por mes"));
    generador::Opciones op;
    op.anios = 20;
    const QString motor = bench::Nueva(QStringLiteral("base-20"));
    double cpu = bench::CpuPropio();
    QElapsedTimer reloj;
    reloj.start();
    const generador::Resumen r = generador::GenerarCarpeta(motor, op);
    const double paredMotor = reloj.elapsed() / 1000.0, cpuMotor = (bench::CpuPropio() - cpu) / 1000.0;
    bench::RegistrarBase(20, motor);

    const QString shell = bench::CopiaEntregada();
    QFile sql(QDir(shell).filePath(QStringLiteral("carga.sql")));
    sql.open(QIODevice::WriteOnly);
    {
        QTextStream out(&sql);
        generador::EscribirSql(out, op);
    }
    sql.close();
    QProcess p;
    p.setWorkingDirectory(shell);
    p.setStandardInputFile(sql.fileName());
    cpu = bench::CpuHijos();
    reloj.restart();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("TEscribano.DB")});
    p.waitForFinished(-1);
    const double paredShell = reloj.elapsed() / 1000.0, cpuShell = (bench::CpuHijos() - cpu) / 1000.0;
    Linea(QStringLiteral("tiempo (motor: generador por TDModulo; ref.: sqlite3)"), paredMotor, paredShell, QStringLiteral("s"));
    Linea(QStringLiteral("CPU"), cpuMotor, cpuShell, QStringLiteral("s"));
    bool iguales = p.exitCode() == 0;
    for (const eng::TableDef &d : ddjj::DefinicionesTablas()) {
        const QByteArray contar = QStringLiteral("select count(*), total(rowid) from %1").arg(d.name).toUtf8();
        Directa a(motor, d.fileName), b(shell, d.fileName);
        iguales = iguales && a.entero(contar.constData()) == b.entero(contar.constData());
    }
    Nota(QStringLiteral("%1 escrituras, %2 actos, %3 partes, %4 inmuebles, %5 personas, %6 declaraciones; "
                        "las trece tablas con las mismas filas en las dos cargas: %7")
             .arg(r.escrituras)
             .arg(r.actos)
             .arg(r.partes)
             .arg(r.inmuebles)
             .arg(r.personas)
             .arg(r.anticipos)
             .arg(iguales ? QStringLiteral("sí") : QStringLiteral("NO")));
}

// ---- posts --------------------------------------------------------------------------------

int serie = 0;      // persons and deeds written by the benchmarks, numbered across databases
int numero = 900000;

// The engine's side of each measurement, on one data module: every call does one operation.
struct Motor {
    explicit Motor(const QString &carpeta) : dm(bench::Modulo(carpeta))
    {
        Directa directa(carpeta, QStringLiteral("TPersonas.DB"));
        sqlite3_stmt *s = directa.st("SELECT Cuit_Cuil FROM TPersonas WHERE rowid % 97 = 0");
        while (sqlite3_step(s) == SQLITE_ROW)
            cuits << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
    }
    void persona()
    {
        eng::Table *t = dm->TPersonas;
        const int n = ++serie;
        t->append();
        t->field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("BENCH, PERSONA %1").arg(n));
        t->field(QStringLiteral("Cuit_Cuil"))->setValue(generador::Cuit(23, 10000000 + n));
        t->field(QStringLiteral("Domicilio"))->setValue(QStringLiteral("CALLE %1").arg(n));
        t->post();
    }
    // A deed: ordered by its number as text among all the notary's deeds.
    void escritura()
    {
        eng::Table *t = dm->TEscrituras;
        t->append();
        t->field(QStringLiteral("Numero_escritura"))->setValue(++numero);
        t->field(QStringLiteral("Fecha_escritura"))->setValue(QDate(2030, 1, 15));
        t->field(QStringLiteral("Monto_total_escritura"))->setValue(1000.0);
        t->post();
    }
    // A named query: close, set the parameter, open, read.
    void consulta()
    {
        eng::Query *q = dm->QBuscoPersonaxCuitCuil;
        q->close();
        q->setParam(QStringLiteral("p_cuitcuil"), cuits[i++ % cuits.size()]);
        q->open();
        suma += q->field(QStringLiteral("id_persona"))->asInteger();
    }
    // The next deed (each seen once: a year holds some 750); its acts, parties, real estate,
    // auctioneers and sellers follow, and their rows are read.
    void mover()
    {
        eng::Table *t = dm->TEscrituras;
        if (t->recNo() + 1 < t->recordCount())
            t->next();
        else
            t->first();
        for (eng::Table *t : {dm->TActos, dm->TPartesActo, dm->TInmuebles, dm->TMartilleros, dm->TVendedores})
            for (int r = 0; r < t->recordCount(); ++r)
                t->rowValues(r);
    }
    // Runs the calls inside one transaction: the cost of the operation without the disk.
    double enTransaccion(int tandas, int veces, void (Motor::*op)())
    {
        eng::Transaction tx(*dm->Sesion1);
        const double t = bench::Tandas(tandas, veces, [&] { (this->*op)(); });
        tx.commit();
        return t;
    }

    std::unique_ptr<TDModulo> dm;
    QStringList cuits;
    int i = 0;
    qint64 suma = 0;
};

void Medir(int anios)
{
    const QString carpeta = bench::Base(anios);
    Motor m(carpeta);
    Titulo(QStringLiteral("%1 año%2 (%3 personas, %4 escrituras)")
               .arg(anios)
               .arg(anios > 1 ? "s" : "")
               .arg(m.dm->TPersonas->recordCount())
               .arg(m.dm->TEscrituras->recordCount()));
    Directa directa(carpeta, QStringLiteral("TPersonas.DB"));
    auto persona = [&] {
        const int n = ++serie;
        sqlite3_stmt *s = directa.st("INSERT INTO TPersonas (Razon_social, Cuit_Cuil, Domicilio) VALUES (?,?,?)");
        directa.texto(s, 1, QStringLiteral("BENCH, PERSONA %1").arg(n));
        directa.texto(s, 2, generador::Cuit(23, 10000000 + n));
        directa.texto(s, 3, QStringLiteral("CALLE %1").arg(n));
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    Directa directaEsc(carpeta, QStringLiteral("TEscrituras.DB"));
    auto escritura = [&] {
        sqlite3_stmt *s = directaEsc.st("INSERT INTO TEscrituras (Id_escribano, Numero_escritura, Nro_escritura_str, "
                                        "Fecha_escritura, Fecha_escri_str, Monto_total_escritura) VALUES (1,?,?,?,?,?)");
        sqlite3_bind_int(s, 1, ++numero);
        directaEsc.texto(s, 2, QString::number(numero));
        directaEsc.texto(s, 3, QStringLiteral("2030-01-15"));
        directaEsc.texto(s, 4, QStringLiteral("15/01/2030"));
        sqlite3_bind_double(s, 5, 1000.0);
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    auto enTransaccion = [](Directa &d, int veces, const std::function<void()> &una) {
        d.exec(QStringLiteral("BEGIN"));
        const double t = bench::Tandas(5, veces, una);
        d.exec(QStringLiteral("COMMIT"));
        return t;
    };

    Linea(QStringLiteral("alta de una persona, en disco al volver (mediana)"), bench::Mediana(41, [&] { m.persona(); }),
          bench::Mediana(41, persona), QStringLiteral("µs"));
    Linea(QStringLiteral("alta de una persona dentro de una transacción"), m.enTransaccion(5, 200, &Motor::persona),
          enTransaccion(directa, 200, persona), QStringLiteral("µs"));
    Linea(QStringLiteral("alta de una escritura dentro de una transacción"), m.enTransaccion(5, 60, &Motor::escritura),
          enTransaccion(directaEsc, 60, escritura), QStringLiteral("µs"));

    qint64 suma = 0;
    int i = 0;
    Linea(QStringLiteral("consulta QBuscoPersonaxCuitCuil: abrir y leer"), bench::Tandas(5, 1000, [&] { m.consulta(); }),
          bench::Tandas(5, 1000,
                        [&] {
                            sqlite3_stmt *s = directa.st("select id_persona from tpersonas where cuit_cuil = ?");
                            directa.texto(s, 1, m.cuits[i++ % m.cuits.size()]);
                            if (sqlite3_step(s) == SQLITE_ROW)
                                suma += sqlite3_column_int64(s, 0);
                            sqlite3_reset(s);
                        }),
          QStringLiteral("µs"));
    Linea(QStringLiteral("búsqueda por nombre (recorre la tabla)"),
          bench::Promedio(50, [&] { m.dm->Buscar(m.dm->QBuscoPersona, QStringLiteral("p_razon"), QStringLiteral("PEREZ JUAN")); }),
          bench::Promedio(50,
                          [&] {
                              sqlite3_stmt *s = directa.st("select Razon_social from tpersonas where razon_social like ?");
                              directa.texto(s, 1, QStringLiteral("%PEREZ%JUAN%"));
                              directa.leer(s);
                          }),
          QStringLiteral("µs"));

    // Moving: the first 350 deeds, each seen once, on both sides.
    m.dm->TEscrituras->first();
    const double motor = bench::Promedio(350, [&] { m.mover(); });
    Directa mover(carpeta, QStringLiteral("TEscrituras.DB"),
                  {"TActos", "TPartes_Acto", "TInmuebles", "TMartilleros", "TVendedores"});
    QVector<qint64> ids;
    {
        sqlite3_stmt *s = mover.st("SELECT Id_escritura FROM TEscrituras WHERE Id_escribano = 1 ORDER BY Id_escribano, "
                                   "Nro_escritura_str, rowid");
        while (sqlite3_step(s) == SQLITE_ROW)
            ids << sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    int k = 1;
    const double referencia = bench::Promedio(350, [&] {
        const qint64 id = ids[k++ % ids.size()];
        sqlite3_stmt *s = mover.st("SELECT * FROM TEscrituras WHERE rowid = ?");
        sqlite3_bind_int64(s, 1, id);
        mover.leer(s);
        s = mover.st("SELECT * FROM TActos WHERE Id_escritura = ? ORDER BY Id_escritura, rowid");
        sqlite3_bind_int64(s, 1, id);
        qint64 acto = 0;
        if (sqlite3_step(s) == SQLITE_ROW)
            acto = sqlite3_column_int64(s, 0);
        mover.leer(s);
        for (const char *sql : {"SELECT * FROM TPartes_Acto WHERE Id_acto = ? ORDER BY Id_acto, rowid",
                                "SELECT * FROM TInmuebles WHERE Id_acto = ? ORDER BY Id_acto, rowid"}) {
            s = mover.st(sql);
            sqlite3_bind_int64(s, 1, acto);
            mover.leer(s);
        }
        for (const char *sql :
             {"SELECT * FROM TMartilleros WHERE Id_escritura = ? ORDER BY Id_escritura, Id_martillero_vendedor, rowid",
              "SELECT * FROM TVendedores WHERE Id_escritura = ? ORDER BY Id_escritura, Id_martillero_vendedor, rowid"}) {
            s = mover.st(sql);
            sqlite3_bind_int64(s, 1, id);
            mover.leer(s);
        }
    });
    Linea(QStringLiteral("pasar a la escritura siguiente, con sus cinco detalles"), motor, referencia, QStringLiteral("µs"));
    benchmark::DoNotOptimize(suma + m.suma);
}

// The engine on both databases at once, batch after batch in turn, so that both meet the
// same moments of a busy machine.
void Tamanio()
{
    Titulo(QStringLiteral("El motor con 20 años frente a 1 año (motor = 20 años, referencia = 1 año; "
                          "tandas alternadas, mediana)"));
    Motor uno(bench::Base(1)), veinte(bench::Base(20));
    auto alternar = [&](const QString &medida, int veces, void (Motor::*op)(), bool transaccion) {
        std::vector<double> a, b;
        for (int t = 0; t < 7; ++t)
            for (auto [m, v] : {std::pair{&uno, &a}, std::pair{&veinte, &b}})
                v->push_back(transaccion ? m->enTransaccion(1, veces, op) : bench::Promedio(veces, [&] { (m->*op)(); }));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        Linea(medida, b[3], a[3], QStringLiteral("µs"));
    };
    alternar(QStringLiteral("alta de una persona, en disco al volver"), 5, &Motor::persona, false);
    alternar(QStringLiteral("alta de una persona dentro de una transacción"), 200, &Motor::persona, true);
    alternar(QStringLiteral("alta de una escritura dentro de una transacción"), 60, &Motor::escritura, true);
    alternar(QStringLiteral("consulta QBuscoPersonaxCuitCuil"), 1000, &Motor::consulta, false);
    uno.dm->TEscrituras->first();
    veinte.dm->TEscrituras->first();
    alternar(QStringLiteral("pasar a la escritura siguiente"), 50, &Motor::mover, false);
}

// ---- start-up -----------------------------------------------------------------------------

double Proceso(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer reloj;
    reloj.start();
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("arranque")), args);
    p.waitForFinished(-1);
    return reloj.nsecsElapsed() / 1e6;
}

void Arranque()
{
    Titulo(QStringLiteral("Arranque (proceso completo, mediana de 15)"));
    const QString base = bench::Base(20);
    std::vector<double> programa, datos, vacia;
    for (int i = 0; i < 15; ++i) {
        vacia.push_back(Proceso({QStringLiteral("vacia")}));
        programa.push_back(Proceso({QStringLiteral("programa"), base}));
        datos.push_back(Proceso({QStringLiteral("datos"), base}));
    }
    for (auto *v : {&programa, &datos, &vacia})
        std::sort(v->begin(), v->end());
    Linea(QStringLiteral("programa con 20 años frente a una ventana Qt vacía"), programa[7], vacia[7], QStringLiteral("ms"));
    Linea(QStringLiteral("sólo TDModulo y AbrirTablas frente a la ventana vacía"), datos[7], vacia[7], QStringLiteral("ms"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("El motor frente a SQLite solo haciendo lo mismo sobre los mismos archivos.\n");
    Carga();
    Medir(1);
    Medir(20);
    Tamanio();
    bench::Declaraciones();
    Arranque();
    bench::ArchivoDeclaracion();
    bench::Mantenimiento();
    // Benchmarks of other parts of the program, written with Google Benchmark.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
