#pragma once
// The report chooser: the selected declaration (year, month and its six totals, read-only)
// and "&Informe en Disco", which restricts the deeds to the declaration and opens the disk
// window. The deeds keep that restriction only while the disk window is open.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFGenerar_Informes;
}
class TFProgresoDisco;

class TFGenerar_Informes : public Ventana {
    Q_OBJECT
public:
    explicit TFGenerar_Informes(QWidget *parent = nullptr);
    ~TFGenerar_Informes() override;

    // The disk window (set by the program when it creates the windows).
    TFProgresoDisco *FProgresoDisco = nullptr;

    void FormActivate() override;
    void BitBtn4Click();
    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFGenerar_Informes> ui;
};
