#pragma once
// The repair window: every table verified and rebuilt, one after another, through the table
// utility calls (data/TUtil), its former file kept in the data folder's "back"; a success or a
// failure text at the end. The main window closes the tables before showing it and opens them
// after.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFReparacion;
}
class TBDEUtil;

class TFReparacion : public Ventana {
    Q_OBJECT
public:
    explicit TFReparacion(QWidget *parent = nullptr);
    ~TFReparacion() override;

    void FormActivate() override;
    void BitBtn1Click();       // "&Reparar"
    void BitBtn2Click();       // "&Volver"
    void FormClose();          // on every closing
    void TableComboChange();   // the hidden table list moved: the table's path

    // The data folder (the alias's folder).
    QString DirectorioDatos;

private:
    std::unique_ptr<Ui::TFReparacion> ui;
    std::unique_ptr<TBDEUtil> Util;
};
