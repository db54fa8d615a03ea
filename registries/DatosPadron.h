#pragma once
// The edit dialog of one registry entry (a person, an auctioneer or seller): name, CUIT/CUIL,
// address, locality and province from the pick lists, postal code and e-mail. Its opener puts
// the row into insert or edit mode (or leaves it browsing, the first change edits it), shows
// the dialog and posts or cancels after it closes. Each registry's dialog is its own class
// with its own .ui file; this class holds the handlers they share.
#include "ui/Ventana.h"

class DBEdit;
class DBPickCombo;
class QPushButton;

// The controls every registry's dialog declares in its .ui file, in the order of the
// completeness check (name, CUIT/CUIL, address, locality, province), then the rest.
struct ControlesDatos {
    DBEdit *razonSocial, *cuitCuil, *domicilio;
    DBPickCombo *localidad, *provincia;
    DBEdit *codigoPostal, *email;
    QPushButton *guardar, *cancelar;
};

class DialogoDatosPadron : public Ventana {
    Q_OBJECT
public:
    // incompletos: the notice of incomplete data.
    DialogoDatosPadron(QWidget *parent, const QString &incompletos);

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

protected:
    // Called by the registry's dialog once its .ui file has built the controls: binds them to
    // the data module and connects the handlers.
    void Armar(const ControlesDatos &c);

private:
    QString incompletos_;
    ControlesDatos c_{};
};
