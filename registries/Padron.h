#pragma once
// The browse window of one registry (persons, or auctioneers and sellers): a grid of every
// entry in name order, "&Nueva" / "&Modificar" through the registry's edit dialog, a search by
// name that positions the grid, and "&Eliminar" refused while the entry is used in a deed.
#include "ui/Ventana.h"
#include "ui/DBGrid.h"

class QLineEdit;
class QPushButton;

namespace eng {
class Query;
class Table;
}

// What tells the registries' browse windows apart.
struct DescripcionPadron {
    QString titulo;               // the window's caption
    QString nombreGrilla;         // the grid's component name
    eng::Table *tabla;
    QString campoId;              // key of an entry
    QList<DBColumna> columnas;
    eng::Query *busqueda;         // names matching :p_razon
    QList<eng::Query *> usos;     // each counts an entry's uses (:p_id_persona -> cantidad)
    QString enUso;                // refusal when the entry is used
    QString preguntaBaja;         // first deletion question
};

class VentanaPadron : public Ventana {
    Q_OBJECT
public:
    VentanaPadron(QWidget *parent, const DescripcionPadron &d);

    void FormActivate() override;
    void BNuevaClick();
    void BModificarClick();
    void BEliminarClick();
    void BBuscarClick();
    void BVolverClick();

    DBGrid *Grilla = nullptr;
    QPushButton *BNueva = nullptr;
    QPushButton *BModificar = nullptr;
    QPushButton *BEliminar = nullptr;
    QLineEdit *EBuscar = nullptr;
    QPushButton *BBuscar = nullptr;
    QPushButton *BVolver = nullptr;

    // The registry's edit dialog, given by the program when it creates the windows.
    QDialog *Dialogo = nullptr;

private:
    void HabilitarBotones(bool on);
    QDialog &DialogoDatos() const;

    DescripcionPadron d_;
};
