#pragma once
// The browse window of one registry (persons, or auctioneers and sellers): a grid of every
// entry in name order, "&Nueva" / "&Modificar" through the registry's edit dialog, a search by
// name that positions the grid, and "&Eliminar" refused while the entry is used in a deed.
// Each registry's window is its own class with its own .ui file; this class holds the
// handlers they share.
#include "ui/Ventana.h"

class DBGrid;
class QLineEdit;
class QPushButton;

namespace eng {
class Query;
class Table;
}

// The rules that tell the registries' browse windows apart.
struct DescripcionPadron {
    QString campoId;              // key of an entry
    eng::Query *busqueda;         // names matching :p_razon
    QList<eng::Query *> usos;     // each counts an entry's uses (:p_id_persona -> cantidad)
    QString enUso;                // refusal when the entry is used
    QString preguntaBaja;         // first deletion question
};

// The controls every registry's browse window declares in its .ui file.
struct ControlesPadron {
    DBGrid *grilla;
    QPushButton *nueva, *modificar, *eliminar;
    QLineEdit *buscar;
    QPushButton *bbuscar, *volver;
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

    // The registry's edit dialog, given by the program when it creates the windows.
    QDialog *Dialogo = nullptr;

protected:
    // Called by the registry's window once its .ui file has built the controls: binds them to
    // the data module and connects the handlers. The registry's table is the grid's.
    void Armar(const ControlesPadron &c);

private:
    void HabilitarBotones(bool on);
    QDialog &DialogoDatos() const;

    DescripcionPadron d_;
    ControlesPadron c_{};
    eng::Table *tabla_ = nullptr;
};
