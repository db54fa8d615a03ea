// Program entry: the application, the main window, the data module and every window, each
// created once, then the event loop until the main window closes.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "ui/CajasMensaje.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);   // the pictures live in the static app library
    // The name shown in the task bar. No display name: the window system would append it to
    // every window's title.
    QApplication::setApplicationName(QStringLiteral("Declaraciones Juradas - Escribanos"));
    CajasMensaje::instalar();
    Aplicacion programa(QCoreApplication::applicationDirPath());
    programa.principal->show();
    return app.exec();
}
