#pragma once
// The persons registry: the parties of the acts are picked from it.
#include "registries/Padron.h"

#include <memory>

namespace Ui {
class TFPadronPersonas;
}

class TFPadronPersonas : public VentanaPadron {
    Q_OBJECT
public:
    explicit TFPadronPersonas(QWidget *parent = nullptr);
    ~TFPadronPersonas() override;

private:
    std::unique_ptr<Ui::TFPadronPersonas> ui;
};
