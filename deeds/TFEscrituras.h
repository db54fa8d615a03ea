#pragma once
// The deed editor: the deed's header and its five lists (acts; the parties and the real estate
// of the selected act; auctioneers; sellers). Every detail row is entered in its dialog and
// written at once without a confirmation mark; "&Guardar" checks the deed and confirms every
// row, "&Cancelar" removes the rows entered since the deed was opened (and a new deed
// altogether) and offers to remove a deed left incomplete. A deed that was typed in, or that
// has rows, cannot be left any other way.
//
// The deeds administration puts the deeds table into insertion (new deed) or editing (existing
// deed) and sets `Modificacion` before showing the window.
#include "ui/Ventana.h"

#include <memory>

class QPushButton;
class TFActos;
class TFPartesActo;
class TFInmueblesActo;
class TFMartillerosEscritura;
class TFVendedoresEscritura;

namespace eng {
class Table;
}

namespace Ui {
class TFEscrituras;
}

class TFEscrituras : public Ventana {
    Q_OBJECT
public:
    explicit TFEscrituras(QWidget *parent = nullptr);
    ~TFEscrituras() override;

    // False: a new deed (the deeds table inserting); true: an existing one (editing).
    bool Modificacion = false;

    // The detail dialogs, given by the program when it creates the windows.
    TFActos *FActos = nullptr;
    TFPartesActo *FPartesActo = nullptr;
    TFInmueblesActo *FInmueblesActo = nullptr;
    TFMartillerosEscritura *FMartillerosEscritura = nullptr;
    TFVendedoresEscritura *FVendedoresEscritura = nullptr;

    void FormActivate() override;
    // Closing (close box, Escape, or after "&Guardar"/"&Cancelar"): refused while the window
    // may not close; an untouched new deed is abandoned.
    bool FormCloseQuery();
    void FormClose();
    // The user typed in a header box.
    void CabeceraChange();

    void BGuardarClick();
    void BCancelarClick();
    void BNuevoActoClick();
    void BModifActoClick();
    void BBajaActoClick();
    void BNuevaParteClick();
    void BModifParteClick();
    void BBajaParteClick();
    void BNuevoInmuebleClick();
    void BModifInmuebleClick();
    void BBajaInmuebleClick();
    void BNuevoMartilleroClick();
    void BModifMartilleroClick();
    void BBajaMartilleroClick();
    void BNuevoVendedorClick();
    void BModifVendedorClick();
    void BBajaVendedorClick();

    // The close box and Escape keep what is typed in the header: the close is refused unless
    // the deed may be left, and then nothing is left typed.
    void reject() override;

protected:
    void done(int r) override;

private:
    // One of the five lists: its table, its dialog and its Modify and Delete buttons.
    struct Lista {
        eng::Table *tabla;
        QDialog *dialogo;
        const char *nombreDialogo;
        QPushButton *modificar;
        QPushButton *eliminar;
        QString pregunta;   // first question of its deletion
    };
    Lista Actos() const;
    Lista Partes() const;
    Lista Inmuebles() const;
    Lista Martilleros() const;
    Lista Vendedores() const;

    // Shows the list's dialog on the row its table is inserting or editing: on OK posts it and
    // writes it at once (true), otherwise cancels it.
    bool Dialogo(const Lista &l);
    // "New" of a list: on OK the list's buttons are enabled; otherwise they follow its rows
    // (with `deshabilitar`, an empty list disables them; without, nothing changes).
    void Nuevo(const Lista &l, bool deshabilitar);
    // "New" of the auctioneers or sellers: the deed is stored first.
    void NuevaRetencion(const Lista &l);
    void Modificar(const Lista &l);
    void Eliminar(const Lista &l);
    static void Habilitar(const Lista &l, bool on);
    // Modify and delete of the acts, and New of parties, real estate, auctioneers, sellers.
    void HabilitarActos(bool on);
    // Stores the deed (a new one gets its key) before a row refers to it.
    void PostearEscritura();
    // The control that needs data for a completeness code, after "&Guardar" or after "No" to
    // the question of "&Cancelar".
    QWidget *FocoControl(int codigo, bool alCancelar) const;

    std::unique_ptr<Ui::TFEscrituras> ui;
    bool PermiteCerrar = false;
};
