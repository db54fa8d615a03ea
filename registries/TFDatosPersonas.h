#pragma once
// One person of the persons registry.
#include "registries/DatosPadron.h"

class TFDatosPersonas : public DialogoDatosPadron {
    Q_OBJECT
public:
    explicit TFDatosPersonas(QWidget *parent = nullptr);
};
