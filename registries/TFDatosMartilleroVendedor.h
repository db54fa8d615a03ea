#pragma once
// One entry of the auctioneers and sellers registry.
#include "registries/DatosPadron.h"

class TFDatosMartilleroVendedor : public DialogoDatosPadron {
    Q_OBJECT
public:
    explicit TFDatosMartilleroVendedor(QWidget *parent = nullptr);
};
