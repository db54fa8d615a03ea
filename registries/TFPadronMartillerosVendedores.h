#pragma once
// The registry of auctioneers and sellers: one registry for both roles, which are given onlyn// when an entry is attached to a deed.
#include "registries/Padron.h"

#include <memory>

namespace Ui {
class TFPadronMartillerosVendedores;
}

class TFPadronMartillerosVendedores : public VentanaPadron {
    Q_OBJECT
public:
    explicit TFPadronMartillerosVendedores(QWidget *parent = nullptr);
    ~TFPadronMartillerosVendedores() override;

private:
    std::unique_ptr<Ui::TFPadronMartillerosVendedores> ui;
};
