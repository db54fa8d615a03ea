// Program entry: the application, the main window, the data module and every window, each
// created once, then the event loop until the main window closes.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);   // the pictures live in the static core library
    QApplication::setApplicationName(QStringLiteral("ddjj-escribanos"));
    QApplication::setApplicationDisplayName(QStringLiteral("Declaraciones Juradas - Escribanos"));
    Aplicacion programa(QCoreApplication::applicationDirPath());
    programa.principal->show();
    return app.exec();
}
