/*
 * Differs from the auctioneers' dialog only in its generated form, table and notice, all chosen in
 * the constructor.
 */
#pragma once
// The sellers of a deed (see DialogoMartilleroVendedor).
#include "deeds/DialogoMartilleroVendedor.h"

#include <memory>

namespace Ui {
class TFVendedoresEscritura;
}

class TFVendedoresEscritura : public DialogoMartilleroVendedor {
    Q_OBJECT
public:
    explicit TFVendedoresEscritura(QWidget *parent = nullptr);
    ~TFVendedoresEscritura() override;

private:
    std::unique_ptr<Ui::TFVendedoresEscritura> ui;
};
