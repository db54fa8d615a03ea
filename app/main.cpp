// Program entry: the application, the main window, the data module and every window, each
// created once, then the event loop until the main window closes. With "--verificar FILE" it
// only checks a declaration file and reports in the terminal (no window, no tables).
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/VerificacionDeclaracion.h"
#include "ui/CajasMensaje.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--verificar") == 0) {
        QCoreApplication consola(argc, argv);
        QTextStream salida(stdout);
        return ddjj::ComandoVerificar(QCoreApplication::arguments().mid(1), salida);
    }
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);   // the pictures live in the static app library
    // The name shown in the task bar. No display name: the window system would append it to
    // every window's title.
    QApplication::setApplicationName(QStringLiteral("Declaraciones Juradas - Escribanos"));
    CajasMensaje::instalar();
    Aplicacion programa(QCoreApplication::applicationDirPath());
    // Another copy of the program has this data folder: say so and leave without writing.
    if (!programa.CarpetaPropia())
        return 1;
    programa.principal->show();
    return app.exec();
}
