#pragma once
// The edit dialog of one registry entry (a person, an auctioneer or seller): name, CUIT/CUIL,
// address, locality and province from the pick lists, postal code and e-mail. Its opener puts
// the row into insert or edit mode (or leaves it browsing, the first change edits it), shows
// the dialog and posts or cancels after it closes.
#include "ui/Ventana.h"

class DBEdit;
class DBPickCombo;
class QPushButton;

namespace eng {
class Table;
}

// What tells the registries' dialogs apart.
struct DescripcionDatos {
    QString titulo;         // the window's caption
    eng::Table *tabla;      // the registry's table
    QString campoCuit;      // "Cuit_Cuil" / "Cuit_cuil"
    QString hintCancelar;   // hint of "&Cancelar"
    QString incompletos;    // notice of incomplete data
};

class DialogoDatosPadron : public Ventana {
    Q_OBJECT
public:
    DialogoDatosPadron(QWidget *parent, const DescripcionDatos &d);

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

    DBEdit *ERazonSocial = nullptr;
    DBEdit *ECuitCuil = nullptr;
    DBEdit *EDomicilio = nullptr;
    DBPickCombo *CBLocalidad = nullptr;
    DBPickCombo *CBProvincia = nullptr;
    DBEdit *ECodigoPostal = nullptr;
    DBEdit *EEmail = nullptr;
    QPushButton *BGuardar = nullptr;
    QPushButton *BCancelar = nullptr;

private:
    DescripcionDatos d_;
};
