/*
 * Shared benchmark helpers. They keep one temporary root per process for generated databases,
 * copies of the delivered base and fresh folders, and cache generated databases by their number of
 * years. They also open data modules bound to a folder through a separate engine configuration.
 * Timing and fixed-width result printing complete the set. The root and configurations are
 * function statics, so they last until the process ends.
 */
#include "bench/ComunBench.h"
#include "data/BaseEntregada.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace bench {

namespace {
QTemporaryDir &Raiz()
{
    // A function static, so the root is made on first use and removed at process exit.
    static QTemporaryDir raiz;
    return raiz;
}
QHash<int, QString> &Bases()
{
    static QHash<int, QString> bases;
    return bases;
}
std::vector<std::unique_ptr<QTemporaryDir>> &Configuraciones()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> c;
    return c;
}
double ms(const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }
} // namespace

QString Base(int anios)
{
    // A hit returns the same folder, so each year count is generated at most once per process.
    auto it = Bases().constFind(anios);
    if (it != Bases().cend())
        return it.value();
    // For 20 years the folder is "base-20" under the root.
    const QString carpeta = QDir(Raiz().path()).filePath(QStringLiteral("base-%1").arg(anios));
    generador::Opciones op;
    op.anios = anios;
    generador::GenerarCarpeta(carpeta, op);
    RegistrarBase(anios, carpeta);
    return carpeta;
}

void RegistrarBase(int anios, const QString &carpeta) { Bases().insert(anios, carpeta); }

QString Nueva(const QString &nombre) { return QDir(Raiz().path()).filePath(nombre); }

QString CopiaEntregada()
{
    static int n = 0;
    // The counter gives each call its own folder: entregada-1, entregada-2 and so on.
    const QString carpeta = QDir(Raiz().path()).filePath(QStringLiteral("entregada-%1").arg(++n));
    ddjj::CrearBaseEntregada(carpeta);
    return carpeta;
}

std::unique_ptr<TDModulo> Modulo(const QString &carpeta)
{
    // The configuration directory is kept in the vector so it outlives the module returned.
    Configuraciones().push_back(std::make_unique<QTemporaryDir>());
    const QString config = Configuraciones().back()->path();
    {
        eng::Session s(QStringLiteral("Bench"), config);
        s.addStandardAlias(TDModulo::kAlias, carpeta, QStringLiteral("STANDARD"));
        s.saveConfig();
    }
    auto dm = std::make_unique<TDModulo>(config, config);
    dm->AbrirTablas();
    return dm;
}

double Mediana(int veces, const std::function<void()> &una)
{
    std::vector<double> t;
    QElapsedTimer reloj;
    for (int i = 0; i < veces; ++i) {
        reloj.start();
        una();
        t.push_back(reloj.nsecsElapsed() / 1000.0);
    }
    std::sort(t.begin(), t.end());
    // For an even count this is the upper middle sample, e.g. index 2 of 4; veces must be at least
    // 1.
    return t[t.size() / 2];
}

double Promedio(int veces, const std::function<void()> &una)
{
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < veces; ++i)
        una();
    // Result is microseconds per call, averaged over one timed run; veces must be positive.
    return reloj.nsecsElapsed() / 1000.0 / veces;
}

double Tandas(int tandas, int veces, const std::function<void()> &una)
{
    std::vector<double> t;
    for (int i = 0; i < tandas; ++i)
        t.push_back(Promedio(veces, una));
    std::sort(t.begin(), t.end());
    // Median of the batch averages, which damps batches disturbed by other load.
    return t[t.size() / 2];
}

double CpuPropio()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // User plus system CPU of this process, in milliseconds.
    return ms(r.ru_utime) + ms(r.ru_stime);
}

double CpuHijos()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    // Counts only child processes already waited for, such as a finished QProcess.
    return ms(r.ru_utime) + ms(r.ru_stime);
}

void Titulo(const QString &texto)
{
    // Column widths match Linea: a 58-character label, then 12 characters each for engine,
    // reference and ratio.
    std::printf("\n%s\n%-58s %12s %12s %8s\n", qUtf8Printable(texto), "", "motor", "referencia", "razón");
}

void Linea(const QString &medida, double motor, double referencia, const QString &unidad)
{
    std::printf("%-58s %9.1f %-2s %9.1f %-2s %7.2fx\n", qUtf8Printable(medida), motor, qUtf8Printable(unidad), referencia,
                qUtf8Printable(unidad), referencia > 0 ? motor / referencia : 0.0);
    std::fflush(stdout);
}

void Nota(const QString &texto)
{
    std::printf("  %s\n", qUtf8Printable(texto));
    std::fflush(stdout);
}

} // namespace bench
