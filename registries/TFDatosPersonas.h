/*
 * The edit dialog for one entry of the persons registry, built on the shared registry dialog.
 */
#pragma once
// One person of the persons registry.
#include "registries/DatosPadron.h"

#include <memory>

namespace Ui {
class TFDatosPersonas;
}

class TFDatosPersonas : public DialogoDatosPadron {
    Q_OBJECT
public:
    explicit TFDatosPersonas(QWidget *parent = nullptr);
    ~TFDatosPersonas() override;

private:
    std::unique_ptr<Ui::TFDatosPersonas> ui;
};
