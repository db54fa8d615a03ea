#pragma once
// What record dialogs share beyond their .ui files: the completeness check.
#include <QList>
#include <QString>

class QWidget;

namespace eng {
class Dataset;
}

// One required field of a record dialog and the control that receives the focus when it is
// empty (none: the focus stays where it was).
struct Requerido {
    QString campo;
    QWidget *control = nullptr;
};

// Tests the fields in order; at the first empty one shows `mensaje`, moves the focus to its
// control and gives false.
bool DatosCompletos(eng::Dataset *ds, const QList<Requerido> &campos, const QString &mensaje);
