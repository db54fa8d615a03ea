#pragma once
// The recovery window: a backup set chosen in the folder list is checked (one file in each
// table's group), confirmed twice and restored over the data folder's tables through a staging
// folder, so that a failure at any point leaves the database as it was. The main window closes
// the tables before showing it; when it closes the session is made active again, and the main
// window reopens the tables and sets its commands from what the data folder now holds.
//
// "&Abrir" chooses a backup archive ("ESCRDB-DD-MM-YYYY.zip") and shows its folder in the list;
// "&Recupera Copia" then restores the archive (unpacked into the staging folder and checked
// before the questions), unless another folder was picked in the list since.
#include "data/Respaldo.h"
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFRecuperar_Backup;
}
class PanelCarpetas;
class QFileDialog;

class TFRecuperar_Backup : public Ventana {
    Q_OBJECT
public:
    explicit TFRecuperar_Backup(QWidget *parent = nullptr);
    ~TFRecuperar_Backup() override;

    void FormActivate() override;
    void BitBtn1Click();   // "&Recupera Copia"
    void BitBtn2Click();   // "&Abrir"
    void BitBtn3Click();   // "&Volver"
    void BitBtn4Click();   // "&Directorio por Defecto"
    void FormClose();      // on every closing

    // The data folder (the alias's folder), read at every activation.
    QString DirectorioDatos;
    // The folder chosen in the folder list, and the archive chosen with "&Abrir" (empty: none).
    QString CarpetaElegida() const;
    QString ArchivoElegido;
    // The file-open dialog of "&Abrir".
    QFileDialog *OpenDialog1 = nullptr;

private:
    QString DirectorioPorDefecto() const;
    void RecuperarArchivo();
    void LiberarTablas();
    void MostrarResultado(const respaldo::Resultado &r);

    // The folder the list showed when the archive was chosen.
    QString carpetaDelArchivo_;

    std::unique_ptr<Ui::TFRecuperar_Backup> ui;
    PanelCarpetas *panel_ = nullptr;
};
