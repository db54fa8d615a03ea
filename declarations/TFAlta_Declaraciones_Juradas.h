#pragma once
// The new declaration: the year (picked from 2010 to 2050 or typed) and the month, with the
// month's totals of the undeclared deeds shown as they are chosen. The declarations
// administration puts a new row of TAnticipos into insertion before showing it, and creates
// the declaration (or drops the row) after it closes.
#include "ui/Ventana.h"

#include <memory>

namespace Ui {
class TFAlta_Declaraciones_Juradas;
}
namespace eng {
class Query;
}

class TFAlta_Declaraciones_Juradas : public Ventana {
    Q_OBJECT
public:
    explicit TFAlta_Declaraciones_Juradas(QWidget *parent = nullptr);
    ~TFAlta_Declaraciones_Juradas() override;

    void FormActivate() override;
    void DBCBAnioChange();
    void BAceptarClick();
    void BCancelarClick();

private:
    // Redraws the two boxes that show a totals query's results.
    void RedibujarTotales(eng::Query *q);

    std::unique_ptr<Ui::TFAlta_Declaraciones_Juradas> ui;
};
