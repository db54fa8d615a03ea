#pragma once
// One piece of real estate of the current act: economic value, identification (through its
// edit mask), fiscal address, locality and province from the pick lists, and the optional
// postal code. The act it belongs to is shown above, read-only.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFInmueblesActo;
}

class TFInmueblesActo : public Ventana {
    Q_OBJECT
public:
    explicit TFInmueblesActo(QWidget *parent = nullptr);
    ~TFInmueblesActo() override;

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

private:
    std::unique_ptr<Ui::TFInmueblesActo> ui;
};
