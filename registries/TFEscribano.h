#pragma once
// The notary's own record: name, CUIT, address, locality, the province (shown only) and the
// optional postal code and e-mail. The main window puts the record into edit or insert mode
// before showing it, and posts or cancels after it closes.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFEscribano;
}

class TFEscribano : public Ventana {
    Q_OBJECT
public:
    explicit TFEscribano(QWidget *parent = nullptr);
    ~TFEscribano() override;

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

private:
    std::unique_ptr<Ui::TFEscribano> ui;
};
