#include "ui/Recursos.h"

#include <QtGlobal>

// Global scope: the macro declares an extern function.
void CargarRecursos()
{
    static const bool cargados = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)cargados;
}
