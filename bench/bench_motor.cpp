// The table engine against plain SQLite doing the same work on the same files, in one run:
//  - the bulk load of 20 years (the generator through the data module, and the same rows as SQL
//    through the sqlite3 command line);
//  - one post written to disk, and one post inside a transaction, at 1 and at 20 years;
//  - opening a named query, and moving in the deeds with their five detail tables following;
//  - start-up of the program on the 20-year database, against an empty Qt window.
// Each line prints the engine, its reference and the ratio; a last section sets the engine's
// cost at 20 years against its cost at 1 year. `make bench` runs it; benchmarks written with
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

struct Costos {
    double postDisco, postTx, escrituraTx, consulta, movimiento;
};

Costos Medir(int anios)
{
    Costos c{};
    const QString carpeta = bench::Base(anios);
    auto dm = bench::Modulo(carpeta);
    Titulo(QStringLiteral("%1 año%2 (%3 personas, %4 escrituras)")
               .arg(anios)
               .arg(anios > 1 ? "s" : "")
               .arg(dm->TPersonas->recordCount())
               .arg(dm->TEscrituras->recordCount()));
    static int serie = 0;
    eng::Table *personas = dm->TPersonas;
    auto persona = [&] {
        const int n = ++serie;
        personas->append();
        personas->field(QStringLiteral("Razon_social"))->setValue(QStringLiteral("BENCH, PERSONA %1").arg(n));
        personas->field(QStringLiteral("Cuit_Cuil"))->setValue(generador::Cuit(23, 10000000 + n));
        personas->field(QStringLiteral("Domicilio"))->setValue(QStringLiteral("CALLE %1").arg(n));
        personas->post();
    };
    Directa directa(carpeta, QStringLiteral("TPersonas.DB"));
    auto personaDirecta = [&] {
        const int n = ++serie;
        sqlite3_stmt *s = directa.st("INSERT INTO TPersonas (Razon_social, Cuit_Cuil, Domicilio) VALUES (?,?,?)");
        directa.texto(s, 1, QStringLiteral("BENCH, PERSONA %1").arg(n));
        directa.texto(s, 2, generador::Cuit(23, 10000000 + n));
        directa.texto(s, 3, QStringLiteral("CALLE %1").arg(n));
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    c.postDisco = bench::Mediana(41, persona);
    Linea(QStringLiteral("alta de una persona, en disco al volver (mediana)"), c.postDisco, bench::Mediana(41, personaDirecta),
          QStringLiteral("µs"));
    // Posts inside one transaction: the cost of the post itself, without waiting for the disk.
    auto enTransaccion = [&](Directa &ref, int veces, const std::function<void()> &motor,
                             const std::function<void()> &referencia) {
        std::pair<double, double> t;
        {
            eng::Transaction tx(*dm->Sesion1);
            t.first = bench::Tandas(5, veces / 5, motor);
            tx.commit();
        }
        ref.exec(QStringLiteral("BEGIN"));
        t.second = bench::Tandas(5, veces / 5, referencia);
        ref.exec(QStringLiteral("COMMIT"));
        return t;
    };
    const auto [postTx, refTx] = enTransaccion(directa, 1000, persona, personaDirecta);
    c.postTx = postTx;
    Linea(QStringLiteral("alta de una persona dentro de una transacción"), c.postTx, refTx, QStringLiteral("µs"));

    // A deed: ordered by its number as text among all the notary's deeds.
    eng::Table *escrituras = dm->TEscrituras;
    int numero = 900000;
    auto escritura = [&] {
        escrituras->append();
        escrituras->field(QStringLiteral("Numero_escritura"))->setValue(++numero);
        escrituras->field(QStringLiteral("Fecha_escritura"))->setValue(QDate(2030, 1, 15));
        escrituras->field(QStringLiteral("Monto_total_escritura"))->setValue(1000.0);
        escrituras->post();
    };
    Directa directaEsc(carpeta, QStringLiteral("TEscrituras.DB"));
    auto escrituraDirecta = [&] {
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
    const auto [escrituraTx, refEsc] = enTransaccion(directaEsc, 300, escritura, escrituraDirecta);
    c.escrituraTx = escrituraTx;
    Linea(QStringLiteral("alta de una escritura dentro de una transacción"), c.escrituraTx, refEsc, QStringLiteral("µs"));

    // ---- a named query: close, set the parameter, open, read ----
    QStringList cuits;
    {
        sqlite3_stmt *s = directa.st("SELECT Cuit_Cuil FROM TPersonas WHERE rowid % 97 = 0");
        while (sqlite3_step(s) == SQLITE_ROW)
            cuits << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
    }
    eng::Query *q = dm->QBuscoPersonaxCuitCuil;
    int i = 0;
    qint64 suma = 0;
    c.consulta = bench::Tandas(5, 1000, [&] {
        q->close();
        q->setParam(QStringLiteral("p_cuitcuil"), cuits[i++ % cuits.size()]);
        q->open();
        suma += q->field(QStringLiteral("id_persona"))->asInteger();
    });
    const double refConsulta = bench::Tandas(5, 1000, [&] {
        sqlite3_stmt *s = directa.st("select id_persona from tpersonas where cuit_cuil = ?");
        directa.texto(s, 1, cuits[i++ % cuits.size()]);
        if (sqlite3_step(s) == SQLITE_ROW)
            suma += sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    });
    Linea(QStringLiteral("consulta QBuscoPersonaxCuitCuil: abrir y leer"), c.consulta, refConsulta, QStringLiteral("µs"));
    eng::Query *nombre = dm->QBuscoPersona;
    const double like = bench::Promedio(50, [&] { dm->Buscar(nombre, QStringLiteral("p_razon"), QStringLiteral("PEREZ JUAN")); });
    const double refLike = bench::Promedio(50, [&] {
        sqlite3_stmt *s = directa.st("select Razon_social from tpersonas where razon_social like ?");
        directa.texto(s, 1, QStringLiteral("%PEREZ%JUAN%"));
        directa.leer(s);
    });
    Linea(QStringLiteral("búsqueda por nombre (recorre la tabla)"), like, refLike, QStringLiteral("µs"));

    // ---- moving in the deeds: acts, parties, real estate, auctioneers and sellers follow ----
    // The first 700 deeds, each seen once (a year holds some 750), in both databases.
    escrituras->first();
    c.movimiento = bench::Promedio(700, [&] {
        escrituras->next();
        for (eng::Table *t : {dm->TActos, dm->TPartesActo, dm->TInmuebles, dm->TMartilleros, dm->TVendedores})
            for (int r = 0; r < t->recordCount(); ++r)
                t->rowValues(r);
    });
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
    const double refMover = bench::Promedio(700, [&] {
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
    Linea(QStringLiteral("pasar a la escritura siguiente, con sus cinco detalles"), c.movimiento, refMover, QStringLiteral("µs"));
    benchmark::DoNotOptimize(suma);
    return c;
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
    const Costos uno = Medir(1);
    const Costos veinte = Medir(20);
    Titulo(QStringLiteral("Costo del motor a 20 años frente a 1 año (motor = 20 años, referencia = 1 año)"));
    Linea(QStringLiteral("alta de una persona, en disco al volver"), veinte.postDisco, uno.postDisco, QStringLiteral("µs"));
    Linea(QStringLiteral("alta de una persona dentro de una transacción"), veinte.postTx, uno.postTx, QStringLiteral("µs"));
    Linea(QStringLiteral("alta de una escritura dentro de una transacción"), veinte.escrituraTx, uno.escrituraTx,
          QStringLiteral("µs"));
    Linea(QStringLiteral("consulta QBuscoPersonaxCuitCuil"), veinte.consulta, uno.consulta, QStringLiteral("µs"));
    Linea(QStringLiteral("pasar a la escritura siguiente"), veinte.movimiento, uno.movimiento, QStringLiteral("µs"));
    Arranque();
    // Benchmarks of other parts of the program, written with Google Benchmark.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
