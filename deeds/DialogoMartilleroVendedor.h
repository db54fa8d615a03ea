#pragma once
// What the two twin dialogs share that attach an entry of the auctioneers and sellers registry
// to a deed, with the amount subject to withholding and the amount withheld from it
// (TFMartillerosEscritura, TFVendedoresEscritura): the deed shown read-only, the entry chosen
// from the registry (which can be opened to add one, chosen at once), and the check of
// "&Guardar". The deed editor puts the row into insertion or editing before showing the dialog,
// and posts or cancels it after; a duplicate entry is refused when it posts.
#include "ui/Ventana.h"

class QAbstractButton;

namespace eng {
class Table;
}

class DialogoMartilleroVendedor : public Ventana {
    Q_OBJECT
public:
    // The auctioneers and sellers registry, given by the program when it creates the windows.
    QDialog *FPadronMartillerosVendedores = nullptr;

    void FormActivate() override;
    void BPadronMartillerosClick();
    void BGuardarClick();
    void BCancelarClick();

protected:
    // The controls of the dialog's .ui, in the order of the checks.
    struct Controles {
        QWidget *razonSocial = nullptr;
        QWidget *importeSujeto = nullptr;
        QWidget *importeRetenido = nullptr;
        QAbstractButton *padron = nullptr;
        QAbstractButton *guardar = nullptr;
        QAbstractButton *cancelar = nullptr;
    };

    // tabla: the deed's auctioneers or sellers; incompletos: the dialog's notice.
    DialogoMartilleroVendedor(QWidget *parent, eng::Table *tabla, const QString &incompletos);
    // Called once the .ui is set up and bound.
    void Conectar(const Controles &c);

private:
    eng::Table *tabla_;
    QString incompletos_;
    Controles c_;
};
