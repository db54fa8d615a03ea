#pragma once
// The declared deeds: the notary's declarations and, for the selected one, the deeds it
// declared, each of which can be viewed read-only. While it is open the shared deeds table is
// filtered to the selected declaration (the data module's scroll rule follows the selection);
// closing puts back the undeclared-deeds filter of the deeds administration that opened it.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFEscriturasporAnticipo;
}
class TFVerEscritura;

class TFEscriturasporAnticipo : public Ventana {
    Q_OBJECT
public:
    explicit TFEscriturasporAnticipo(QWidget *parent = nullptr);
    ~TFEscriturasporAnticipo() override;

    // The deed view it opens; set by the program (unset: a programming error, reported).
    TFVerEscritura *FVerEscritura = nullptr;

    void FormActivate() override;
    void BVerEscrituraClick();
    void BVolverClick();
    // Closing, by "&Volver" or the close box.
    void done(int r) override;

private:
    std::unique_ptr<Ui::TFEscriturasporAnticipo> ui;
};
