#pragma once
// One act of a deed: its type, chosen from the act types, and its amount. The deed editor puts
// the act into insertion or editing before showing the dialog, and posts or cancels it after.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFActos;
}

class TFActos : public Ventana {
    Q_OBJECT
public:
    explicit TFActos(QWidget *parent = nullptr);
    ~TFActos() override;

    void FormActivate() override;
    void BGuardarClick();
    void BCancelarClick();

private:
    std::unique_ptr<Ui::TFActos> ui;
};
