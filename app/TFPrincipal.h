#pragma once
// The main window: menus, toolbar and the three command states (database missing, no
// notary record, ready).
#include <QHash>
#include <QMainWindow>

class QAction;
class QToolButton;
class QDialog;

class TFPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget *parent = nullptr);

    // The windows shown from here, by class name ("TFPadronPersonas"), created at start-up.
    void RegistrarVentana(const QString &name, QDialog *window);
    QDialog *Ventana(const QString &name) const { return ventanas_.value(name); }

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
    void Mostrar(const QString &name);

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
    void ComandoMantenimiento(const QString &window);
    bool AbrirBase();
    void HabilitarRegistros(bool on);
    QToolButton *BotonBarra(const QString &name, const QString &icon, const QString &hint);

    QHash<QString, QDialog *> ventanas_;
    bool controlHecho_ = false;
};
