#include "app/TFPrincipal.h"
#include "app/TFAcercaDe.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "data/engine/Errors.h"
#include "declarations/TFAdmDDJJ.h"
#include "deeds/TFAdmEscrituras.h"
#include "maintenance/TFCopia_Respaldo.h"
#include "maintenance/TFRecuperar_Backup.h"
#include "maintenance/TFReparacion.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"
#include "ui/Guard.h"
#include "ui/Recursos.h"
#include "ui_TFPrincipal.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace {
const QString kFaltanArchivos = QStringLiteral(
    "\rNo se ha/n Encontrado el/los Archivo/s de la Base de Datos.\r\r"
    "Se habilitará solo la opción de Recuperación de Copia de Respaldo.");
} // namespace

TFPrincipal::TFPrincipal(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TFPrincipal>())
{
    // Process-wide formats: numbers and dates are written by our own formatter (decimal
    // point, blank thousands, DD/MM/YYYY) whatever the system's regional settings say; Qt's
    // own conversions use the C locale.
    QLocale::setDefault(QLocale::c());
    CargarRecursos();   // the pictures the .ui file names
    ui->setupUi(this);
    // Fixed size, minimise allowed, no maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    MEscribano = ui->MEscribano;
    MEscrituras = ui->MEscriturasMenu->menuAction();
    MEscrituras->setObjectName(QStringLiteral("MEscrituras"));
    MAdmEscrituras = ui->MAdmEscrituras;
    MAdmDDJJ = ui->MAdmDDJJ;
    MPadronPersonas = ui->MPadronPersonas;
    MPadronMartilleros = ui->MPadronMartilleros;
    MReparar = ui->MReparar;
    MCopiaRespaldo = ui->MCopiaRespaldo;
    MRecuperar = ui->MRecuperar;
    MSalir = ui->MSalir;
    MAcercaDe = ui->MAcercaDe;
    SBPadronPersonas = ui->SBPadronPersonas;
    SBPadronMartilleroVendedor = ui->SBPadronMartilleroVendedor;
    SBAdmEscrituras = ui->SBAdmEscrituras;
    SBAdmddjj = ui->SBAdmddjj;
    SBSalir = ui->SBSalir;

    // The commands (the toolbar buttons trigger their menu items: see the .ui file).
    auto comando = [this](QAction *a, void (TFPrincipal::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    comando(MEscribano, &TFPrincipal::MEscribanoClick);
    comando(MReparar, &TFPrincipal::MRepararClick);
    comando(MCopiaRespaldo, &TFPrincipal::MCopiaRespaldoClick);
    comando(MRecuperar, &TFPrincipal::MRecuperarClick);
    comando(MSalir, &TFPrincipal::MSalirClick);
    comando(MAcercaDe, &TFPrincipal::MAcercaDeClick);
    // A menu item that shows the window the member points to (read when triggered: the
    // windows are created after the main window).
    auto mostrar = [this](QAction *a, auto member) {
        connect(a, &QAction::triggered, this, [this, member] { Guarded([this, member] { Mostrar(this->*member); }); });
    };
    mostrar(MAdmEscrituras, &TFPrincipal::FAdmEscrituras);
    mostrar(MAdmDDJJ, &TFPrincipal::FAdmDDJJ);
    mostrar(MPadronPersonas, &TFPrincipal::FPadronPersonas);
    mostrar(MPadronMartilleros, &TFPrincipal::FPadronMartillerosVendedores);
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!controlHecho_) {
        controlHecho_ = true;
        move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
        QTimer::singleShot(0, this, [this] { Guarded([this] { FormActivate(); }); });
    }
}

void TFPrincipal::FormActivate()
{
    controlHecho_ = true;
    TDModulo *dm = TDModulo::instance();
    if (!dm->ArchivosPresentes()) {
        EstadoBaseFaltante(true);
        return;
    }
    if (!AbrirBase() || dm->TEscribano->isEmpty())
        HabilitarRegistros(false);
}

bool TFPrincipal::AbrirBase()
{
    // A table that cannot be opened (damaged, unreadable, wrong password) is reported, and
    // the commands that need the data stay off; repair, backup and recovery remain.
    try {
        TDModulo::instance()->AbrirTablas();
        return true;
    } catch (const eng::EngineError &e) {
        ErrorBox(e.message());
        return false;
    }
}

void TFPrincipal::HabilitarRegistros(bool on)
{
    MEscrituras->setEnabled(on);
    for (QToolButton *b : {SBPadronPersonas, SBPadronMartilleroVendedor, SBAdmEscrituras, SBAdmddjj})
        b->setEnabled(on);
}

void TFPrincipal::EstadoBaseFaltante(bool avisar)
{
    if (avisar)
        Aviso(kFaltanArchivos, QStringLiteral("  Atención"));
    MEscribano->setEnabled(false);
    HabilitarRegistros(false);
    MReparar->setEnabled(false);
    MCopiaRespaldo->setEnabled(false);
}

void TFPrincipal::EstadoSinEscribano()
{
    MEscribano->setEnabled(true);
    MReparar->setEnabled(true);
    MCopiaRespaldo->setEnabled(true);
    HabilitarRegistros(false);
}

void TFPrincipal::EstadoListo()
{
    MEscribano->setEnabled(true);
    MReparar->setEnabled(true);
    MCopiaRespaldo->setEnabled(true);
    HabilitarRegistros(true);
}

void TFPrincipal::Mostrar(QDialog *window)
{
    if (!window)
        throw std::logic_error("La ventana pedida no fue creada.");
    window->exec();
}

void TFPrincipal::MEscribanoClick()
{
    TDModulo *dm = TDModulo::instance();
    eng::Table *t = dm->TEscribano;
    if (t->recordCount() > 0)
        t->edit();
    else
        t->insert();
    if (!FEscribano)
        throw std::logic_error("La ventana TFEscribano no fue creada.");
    if (FEscribano->exec() == QDialog::Accepted) {
        t->edit();
        t->post();
        t->flushBuffers();
        HabilitarRegistros(true);
    } else {
        t->edit();
        t->cancel();
    }
}

void TFPrincipal::ComandoMantenimiento(QDialog *window)
{
    if (!window)
        throw std::logic_error("La ventana de mantenimiento pedida no fue creada.");
    TDModulo *dm = TDModulo::instance();
    dm->ExigirCarpetaPropia();
    dm->CerrarTablas();
    Mostrar(window);
    dm->AbrirTablas();
}

void TFPrincipal::MRepararClick() { ComandoMantenimiento(FReparacion); }

void TFPrincipal::MCopiaRespaldoClick() { ComandoMantenimiento(FCopia_Respaldo); }

void TFPrincipal::MRecuperarClick()
{
    if (!FRecuperar_Backup)
        throw std::logic_error("La ventana TFRecuperar_Backup no fue creada.");
    TDModulo *dm = TDModulo::instance();
    dm->ExigirCarpetaPropia();
    dm->CerrarTablas();
    Mostrar(FRecuperar_Backup);
    // What the recovery leaves behind decides the state. The window made the session active
    // again as it closed; a window that did not (or a failure on its way out) is caught here.
    dm->ReactivarSesion();
    if (dm->ArchivosPresentes()) {
        EstadoListo();
        if (!AbrirBase() || dm->TEscribano->isEmpty())
            HabilitarRegistros(false);
    } else {
        EstadoBaseFaltante(true);
    }
}

void TFPrincipal::MSalirClick()
{
    TDModulo::instance()->CerrarTablas();
    close();
}

void TFPrincipal::MAcercaDeClick() { Mostrar(FAcercaDe); }
