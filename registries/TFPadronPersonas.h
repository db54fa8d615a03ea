#pragma once
// The persons registry: the parties of the acts are picked from it.
#include "registries/Padron.h"

class TFPadronPersonas : public VentanaPadron {
    Q_OBJECT
public:
    explicit TFPadronPersonas(QWidget *parent = nullptr);
};
