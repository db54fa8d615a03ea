/*
 * Differs from the sellers' dialog only in its generated form, table and notice, all chosen in the
 * constructor.
 */
#pragma once
// The auctioneers of a deed (see DialogoMartilleroVendedor).
#include "deeds/DialogoMartilleroVendedor.h"

#include <memory>

namespace Ui {
class TFMartillerosEscritura;
}

class TFMartillerosEscritura : public DialogoMartilleroVendedor {
    Q_OBJECT
public:
    explicit TFMartillerosEscritura(QWidget *parent = nullptr);
    ~TFMartillerosEscritura() override;

private:
    std::unique_ptr<Ui::TFMartillerosEscritura> ui;
};
