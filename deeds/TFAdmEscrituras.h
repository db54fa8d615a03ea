#pragma once
// The deeds administration: the notary's undeclared deeds in number order, a search by number,
// a new deed or the selected one handed to the deed editor, the removal of a deed with
// everything that hangs from it, and the way to the declared deeds. While it is open the deeds
// table shows only the undeclared deeds.
#include "ui/Ventana.h"

#include <memory>

class TFEscrituras;

namespace Ui {
class TFAdmEscrituras;
}

class TFAdmEscrituras : public Ventana {
    Q_OBJECT
public:
    explicit TFAdmEscrituras(QWidget *parent = nullptr);
    ~TFAdmEscrituras() override;

    // Given by the program when it creates the windows: the deed editor, and the browser of
    // the declared deeds (once that window exists).
    TFEscrituras *FEscrituras = nullptr;
    QDialog *FEscriturasporAnticipo = nullptr;

    void FormActivate() override;
    // Closing: the deeds table shows all the notary's deeds again. A pending edit of a deed is
    // posted first; if it is refused the window stays open.
    void FormClose();

    void BNuevaClick();
    void BModificarClick();
    void BEliminarClick();
    void BEscriturasDeclaradasClick();
    void BBuscarClick();
    void BVolverClick();

protected:
    void done(int r) override;

private:
    TFEscrituras &Editor() const;
    // "&Modificar", "&Eliminar" and "&Buscar" while deeds are listed.
    void HabilitarBotones();
    void HabilitarDeclaradas();

    std::unique_ptr<Ui::TFAdmEscrituras> ui;
};
