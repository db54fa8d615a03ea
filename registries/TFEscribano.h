#pragma once
// The notary's own record: name, CUIT, address, locality, the province (shown only) and the
// optional postal code and e-mail. The main window puts the record into edit or insert mode
// before showing it, and posts or cancels after it closes.
#include "ui/Ventana.h"

class DBEdit;
class QPushButton;

class TFEscribano : public Ventana {
    Q_OBJECT
public:
    explicit TFEscribano(QWidget *parent = nullptr);

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

    DBEdit *EApellidoNombre = nullptr;
    DBEdit *ECuit = nullptr;
    DBEdit *EDomicilio = nullptr;
    DBEdit *ELocalidad = nullptr;
    DBEdit *EProvincia = nullptr;
    DBEdit *ECodigoPostal = nullptr;
    DBEdit *EEmail = nullptr;
    QPushButton *BGuardar = nullptr;
    QPushButton *BCancelar = nullptr;
};
