/*
 * Tests the required fields in order and stops at the first empty one, telling the user and
 * focusing its control when one is given.
 */
#include "ui/Formulario.h"
#include "data/Messages.h"
#include "data/engine/Dataset.h"

#include <QWidget>

bool DatosCompletos(eng::Dataset *ds, const QList<Requerido> &campos, const QString &mensaje)
{
    for (const Requerido &r : campos) {
        if (!ds->field(r.campo)->asString().isEmpty())
            continue;
        Aviso(mensaje);
        if (r.control)
            r.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}
