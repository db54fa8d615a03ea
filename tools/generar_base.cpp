// Writes a realistic database of N years into a folder (the delivered database plus the
// generated months), or the same rows as SQL for the sqlite3 command line.
//
//   generar_base CARPETA [--anios N] [--semilla S] [--escala X]
//   generar_base --sql ARCHIVO [--anios N] [--semilla S] [--escala X]
#include "bench/generador/GeneradorBase.h"
#include "data/engine/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

// Exit codes: 2 for bad usage or options, 1 for an unwritable SQL file or an engine failure, 0
// after printing the summary.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Genera una base de datos de prueba de N años."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("carpeta"), QStringLiteral("Carpeta de datos a crear."));
    cli.addOption({QStringLiteral("anios"), QStringLiteral("Años de escrituras (20)."), QStringLiteral("N"), QStringLiteral("20")});
    cli.addOption({QStringLiteral("semilla"), QStringLiteral("Semilla (1)."), QStringLiteral("S"), QStringLiteral("1")});
    cli.addOption({QStringLiteral("escala"), QStringLiteral("Escrituras y personas por mes (1.0)."), QStringLiteral("X"),
                   QStringLiteral("1.0")});
    cli.addOption({QStringLiteral("sql"), QStringLiteral("Escribe el SQL equivalente en ARCHIVO."), QStringLiteral("ARCHIVO")});
    cli.process(app);

    generador::Opciones op;
    op.anios = cli.value(QStringLiteral("anios")).toInt();
    op.semilla = cli.value(QStringLiteral("semilla")).toULongLong();
    op.escala = cli.value(QStringLiteral("escala")).toDouble();
    if (op.anios <= 0 || op.escala <= 0) {
        std::fprintf(stderr, "generar_base: --anios y --escala deben ser positivos\n");
        return 2;
    }
    QElapsedTimer reloj;
    reloj.start();
    generador::Resumen r;
    try {
        // When --sql is set, the folder argument is not used.
        if (cli.isSet(QStringLiteral("sql"))) {
            QFile f(cli.value(QStringLiteral("sql")));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                std::fprintf(stderr, "generar_base: no se puede escribir %s\n", qUtf8Printable(f.fileName()));
                return 1;
            }
            // `out` is declared after `f`, so it is destroyed first and flushes into the
            // still-open file.
            QTextStream out(&f);
            r = generador::EscribirSql(out, op);
        } else {
            if (cli.positionalArguments().size() != 1) {
                // showHelp ends the process with exit code 2, so first() below never runs on an
                // empty list.
                cli.showHelp(2);
            }
            r = generador::GenerarCarpeta(cli.positionalArguments().first(), op);
        }
    } catch (const eng::EngineError &e) {
        // Only EngineError is caught here; its message() is printed as UTF-8.
        std::fprintf(stderr, "generar_base: %s\n", qUtf8Printable(e.message()));
        return 1;
    }
    // The elapsed milliseconds are divided by 1000 to give seconds with one decimal; the anticipos
    // count is printed as "declaraciones".
    std::printf("%d años en %.1f s: %lld escrituras, %lld actos, %lld partes, %lld inmuebles, %lld martilleros, "
                "%lld vendedores, %lld personas, %lld martilleros/vendedores, %lld declaraciones\n",
                op.anios, reloj.elapsed() / 1000.0, r.escrituras, r.actos, r.partes, r.inmuebles, r.martilleros,
                r.vendedores, r.personas, r.martillerosVendedores, r.anticipos);
    return 0;
}
