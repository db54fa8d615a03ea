// Build-time tool: writes the delivered database into the folder given as argument.
#include "data/BaseEntregada.h"
#include "data/engine/Errors.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: crear_base CARPETA\n");
        return 2;
    }
    try {
        ddjj::CrearBaseEntregada(QString::fromLocal8Bit(argv[1]));
    } catch (const eng::EngineError &e) {
        std::fprintf(stderr, "crear_base: %s\n", e.what());
        return 1;
    }
    return 0;
}
