#pragma once
// The about box: names the system and its version; no data, no effect. "&Volver" closes it.
#include "ui/Ventana.h"

#include <memory>

class QLabel;
class QToolButton;

namespace Ui {
class TFAcercaDe;
}

class TFAcercaDe : public Ventana {
    Q_OBJECT
public:
    explicit TFAcercaDe(QWidget *parent = nullptr);
    ~TFAcercaDe() override;

    void FormActivate() override;

    QLabel *LTitulo = nullptr;
    QLabel *ImgLogo = nullptr;
    QToolButton *BVolver = nullptr;
    QLabel *LOrganismo = nullptr;
    QLabel *LVersion = nullptr;

private:
    std::unique_ptr<Ui::TFAcercaDe> ui;
};
