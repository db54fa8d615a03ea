#pragma once
// The backup window: every ordinary file of the data folder copied into a dated set
// "ESCRDB-DD-MM-YYYY" inside the chosen folder (by default the data folder's "Respaldo"), then
// the set's tables packed into "ESCRDB-DD-MM-YYYY.zip" beside it (a failure there is told after
// the completion box; the set folder stands). The main window closes the tables before showing
// it and opens them after.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFCopia_Respaldo;
}
class PanelCarpetas;

class TFCopia_Respaldo : public Ventana {
    Q_OBJECT
public:
    explicit TFCopia_Respaldo(QWidget *parent = nullptr);
    ~TFCopia_Respaldo() override;

    void FormActivate() override;
    void BitBtn1Click();   // "&Generar Copia"
    void BitBtn2Click();   // "&Volver"
    void BitBtn3Click();   // "&Directorio por Defecto"

    // The data folder (the alias's folder), read at every activation.
    QString DirectorioDatos;
    // The folder chosen in the folder list.
    QString CarpetaElegida() const;

private:
    QString DirectorioPorDefecto() const;

    std::unique_ptr<Ui::TFCopia_Respaldo> ui;
    PanelCarpetas *panel_ = nullptr;
};
