#pragma once
// One declared deed with its acts, parties, real estate, auctioneers and sellers, read-only:
// the deed editor's layout without its buttons. It shows the current deed of the shared
// tables and changes nothing, not even the position.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFVerEscritura;
}

class TFVerEscritura : public Ventana {
    Q_OBJECT
public:
    explicit TFVerEscritura(QWidget *parent = nullptr);
    ~TFVerEscritura() override;

    void BVolverClick();

private:
    std::unique_ptr<Ui::TFVerEscritura> ui;
};
