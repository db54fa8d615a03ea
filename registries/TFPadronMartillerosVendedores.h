#pragma once
// The registry of auctioneers and sellers: one registry for both roles, which are given only
// when an entry is attached to a deed.
#include "registries/Padron.h"

class TFPadronMartillerosVendedores : public VentanaPadron {
    Q_OBJECT
public:
    explicit TFPadronMartillerosVendedores(QWidget *parent = nullptr);
};
