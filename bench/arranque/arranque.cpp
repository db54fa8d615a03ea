// Start-up probe for the benchmarks, run once per measurement in a process of its own:
//   arranque vacia    an empty main window, shown
//   arranque programa CARPETA   the program on that data folder: every window created, the main
//                     window shown and its activation done (the tables opened)
//   arranque datos CARPETA      only the data module and AbrirTablas
// It prints the milliseconds from the start of main() to the end.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "data/engine/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer reloj;
    reloj.start();
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir config;
    if (argc > 2) {
        eng::Session s(QStringLiteral("Arranque"), config.path());
        s.addStandardAlias(TDModulo::kAlias, QString::fromLocal8Bit(argv[2]), QStringLiteral("STANDARD"));
        s.saveConfig();
    }
    if (modo == QLatin1String("vacia")) {
        QMainWindow w;
        w.show();
        QCoreApplication::processEvents();
    } else if (modo == QLatin1String("datos")) {
        TDModulo dm(config.path(), config.path());
        dm.AbrirTablas();
    } else if (modo == QLatin1String("programa")) {
        Aplicacion programa(config.path(), config.path());
        programa.principal->show();
        while (!TDModulo::instance()->TEscribano->isActive())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    } else {
        std::fprintf(stderr, "uso: arranque vacia | programa CARPETA | datos CARPETA\n");
        return 2;
    }
    std::printf("%lld\n", reloj.elapsed());
    return 0;
}
