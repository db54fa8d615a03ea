#pragma once
// One party of the current act: the person (chosen by name, or found by typing the CUIT/CUIL),
// the party's role and the tax exemption with its origin. The act it belongs to is shown above,
// read-only; the persons registry can be opened without leaving the party.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFPartesActo;
}

class TFPartesActo : public Ventana {
    Q_OBJECT
public:
    explicit TFPartesActo(QWidget *parent = nullptr);
    ~TFPartesActo() override;

    // The persons registry, given by the program when it creates the windows.
    QDialog *FPadronPersonas = nullptr;

    void FormActivate() override;
    // The CUIT/CUIL search box changed: searches when it holds 11 characters.
    void EBuscoCuitChange();
    void BPadronPersonasClick();
    void BGuardarClick();
    void BCancelarClick();

private:
    std::unique_ptr<Ui::TFPartesActo> ui;
};
