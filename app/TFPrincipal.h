#pragma once
// The main window: menus, toolbar and the three command states (database missing, no
// notary record, ready).
#include <QMainWindow>

#include <memory>

class QAction;
class QToolButton;
class QDialog;
class TFAcercaDe;
class TFAdmDDJJ;
class TFAdmEscrituras;
class TFCopia_Respaldo;
class TFRecuperar_Backup;
class TFReparacion;
class TFEscribano;
class TFPadronMartillerosVendedores;
class TFPadronPersonas;

namespace Ui {
class TFPrincipal;
}

class TFPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // The windows shown from here. The program (app/Aplicacion) creates them at start-up and
    // sets these; showing one that was never set is a programming error, reported, never
    // ignored.
    TFEscribano *FEscribano = nullptr;
    TFPadronPersonas *FPadronPersonas = nullptr;
    TFPadronMartillerosVendedores *FPadronMartillerosVendedores = nullptr;
    TFAdmEscrituras *FAdmEscrituras = nullptr;
    TFAdmDDJJ *FAdmDDJJ = nullptr;
    TFCopia_Respaldo *FCopia_Respaldo = nullptr;
    TFRecuperar_Backup *FRecuperar_Backup = nullptr;
    TFReparacion *FReparacion = nullptr;
    TFAcercaDe *FAcercaDe = nullptr;

    // Start-up check (runs once, when the window is first shown).
    void FormActivate();

    // Command states.
    void EstadoBaseFaltante(bool avisar);   // only recovery, exit and the about box
    void EstadoSinEscribano();               // deeds, registries and declarations disabled
    void EstadoListo();                      // everything enabled

    // Menu and toolbar handlers.
    void MEscribanoClick();
    void MRepararClick();
    void MCopiaRespaldoClick();
    void MRecuperarClick();
    void MSalirClick();
    void MAcercaDeClick();
    // Shows a window modally; throws std::logic_error when the window was never created.
    void Mostrar(QDialog *window);

    QAction *MEscribano = nullptr;
    QAction *MEscrituras = nullptr;   // the "E&scrituras" menu
    QAction *MAdmEscrituras = nullptr;
    QAction *MAdmDDJJ = nullptr;
    QAction *MPadronPersonas = nullptr;
    QAction *MPadronMartilleros = nullptr;
    QAction *MReparar = nullptr;
    QAction *MCopiaRespaldo = nullptr;
    QAction *MRecuperar = nullptr;
    QAction *MSalir = nullptr;
    QAction *MAcercaDe = nullptr;
    QToolButton *SBPadronPersonas = nullptr;
    QToolButton *SBPadronMartilleroVendedor = nullptr;
    QToolButton *SBAdmEscrituras = nullptr;
    QToolButton *SBAdmddjj = nullptr;
    QToolButton *SBSalir = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ComandoMantenimiento(QDialog *window);
    bool AbrirBase();
    void HabilitarRegistros(bool on);

    std::unique_ptr<Ui::TFPrincipal> ui;
    bool controlHecho_ = false;
};
