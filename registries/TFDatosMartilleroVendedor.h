#pragma once
// One entry of the auctioneers and sellers registry.
#include "registries/DatosPadron.h"

#include <memory>

namespace Ui {
class TFDatosMartilleroVendedor;
}

class TFDatosMartilleroVendedor : public DialogoDatosPadron {
    Q_OBJECT
public:
    explicit TFDatosMartilleroVendedor(QWidget *parent = nullptr);
    ~TFDatosMartilleroVendedor() override;

private:
    std::unique_ptr<Ui::TFDatosMartilleroVendedor> ui;
};
