#pragma once
// Pieces the record windows of the registries are built from: a labelled row whose label
// names the control for screen readers, a button with its hint, an upper-case search box, and
// the completeness check of a record dialog.
#include <QList>
#include <QString>

class DBEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace eng {
class Dataset;
}

// Adds "label  control" as the next row of `grid`; the label is the control's buddy.
QLabel *AgregarFila(QGridLayout *grid, const QString &labelName, const QString &text, QWidget *control);

// A push button with its caption and hint; Enter never makes it the dialog's default.
QPushButton *NuevoBoton(QWidget *parent, const QString &name, const QString &caption, const QString &hint);

// Typed letters become upper case (for boxes that are not bound to a field).
void ForzarMayusculas(QLineEdit *edit);

// One required field of a record dialog and the control that receives the focus when it is
// empty (none: the focus stays where it was).
struct Requerido {
    QString campo;
    QWidget *control = nullptr;
};

// Tests the fields in order; at the first empty one shows `mensaje`, moves the focus to its
// control and gives false.
bool DatosCompletos(eng::Dataset *ds, const QList<Requerido> &campos, const QString &mensaje);

// The body of a record dialog: a raised panel holding its labelled rows and, centred under
// them, "&Guardar" and "&Cancelar".
struct PanelRegistro {
    QFrame *panel = nullptr;
    QGridLayout *filas = nullptr;
    QPushButton *guardar = nullptr;
    QPushButton *cancelar = nullptr;
};
PanelRegistro NuevoPanelRegistro(QWidget *dialog);
// Adds the two buttons under the rows and lays the panel into the dialog.
void TerminarPanelRegistro(QWidget *dialog, PanelRegistro &p, const QString &hintCancelar);

// A box of the panel bound to a field.
DBEdit *NuevoEdit(QWidget *parent, const QString &name, eng::Dataset *ds, const QString &field, int width, bool upper);

// Chains the Tab order through the controls, in the order given.
void OrdenTab(const QList<QWidget *> &orden);
