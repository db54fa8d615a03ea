#include "app/TFPrincipal.h"
#include "app/TFAcercaDe.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "data/engine/Errors.h"
#include "declarations/TFAdmDDJJ.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"
#include "ui/Guard.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString kFaltanArchivos = QStringLiteral(
    "\rNo se ha/n Encontrado el/los Archivo/s de la Base de Datos.\r\r"
    "Se habilitará solo la opción de Recuperación de Copia de Respaldo.");

QLabel *Rotulo(const QString &text, int pointSize, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

TFPrincipal::TFPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FPrincipal"));
    // Process-wide formats: numbers and dates are written by our own formatter (decimal
    // point, blank thousands, DD/MM/YYYY) whatever the system's regional settings say; Qt's
    // own conversions use the C locale.
    QLocale::setDefault(QLocale::c());
    setWindowTitle(QStringLiteral("Escribanos - Declaraciones Juradas"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto action = [this](const QString &name, const QString &text, void (TFPrincipal::*handler)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    // A menu item that shows the window the member points to (read when triggered: the
    // windows are created after the main window).
    auto show = [this](const QString &name, const QString &text, auto member, const QString &icon) {
        auto *a = new QAction(QIcon(icon), text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, member] { Guarded([this, member] { Mostrar(this->*member); }); });
        return a;
    };

    QMenu *admin = menuBar()->addMenu(QStringLiteral("&Administración"));
    admin->setObjectName(QStringLiteral("MAdministracion"));
    MReparar = action("MReparar", QStringLiteral("&Reparar Base de Datos"), &TFPrincipal::MRepararClick);
    MCopiaRespaldo = action("MCopiaRespaldo", QStringLiteral("&Generar Copia de Respaldo"), &TFPrincipal::MCopiaRespaldoClick);
    MRecuperar = action("MRecuperar", QStringLiteral("R&ecuperar desde Copia de Respaldo"), &TFPrincipal::MRecuperarClick);
    admin->addActions({MReparar, MCopiaRespaldo, MRecuperar});

    MEscribano = action("MEscribano", QStringLiteral("&Escribano"), &TFPrincipal::MEscribanoClick);
    menuBar()->addAction(MEscribano);

    QMenu *escrituras = menuBar()->addMenu(QStringLiteral("E&scrituras"));
    escrituras->setObjectName(QStringLiteral("MEscriturasMenu"));
    MEscrituras = escrituras->menuAction();
    MEscrituras->setObjectName(QStringLiteral("MEscrituras"));
    MAdmEscrituras = show("MAdmEscrituras", QStringLiteral("&Administración de Escrituras"),
                          &TFPrincipal::FAdmEscrituras, ":/escrituras.png");
    MAdmDDJJ = show("MAdmDDJJ", QStringLiteral("Administración de &Declaraciones Juradas"), &TFPrincipal::FAdmDDJJ,
                    ":/ddjj.png");
    MPadronPersonas = show("MPadronPersonas", QStringLiteral("&Padrón de Personas (Partes)"),
                           &TFPrincipal::FPadronPersonas, ":/personas.png");
    MPadronMartilleros = show("MPadronMartilleros", QStringLiteral("P&adrón de Martilleros y/o Vendedores"),
                              &TFPrincipal::FPadronMartillerosVendedores, ":/martilleros.png");
    escrituras->addActions({MAdmEscrituras, MAdmDDJJ, MPadronPersonas, MPadronMartilleros});

    MSalir = action("MSalir", QStringLiteral("&Salir"), &TFPrincipal::MSalirClick);
    menuBar()->addAction(MSalir);
    MAcercaDe = action("MAcercaDe", QStringLiteral("A&cerca de..."), &TFPrincipal::MAcercaDeClick);
    menuBar()->addAction(MAcercaDe);

    QToolBar *bar = addToolBar(QStringLiteral("Barra"));
    bar->setObjectName(QStringLiteral("BarraHerramientas"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    SBPadronPersonas = BotonBarra("SBPadronPersonas", ":/personas.png", QStringLiteral("Padrón de Personas (Partes)"));
    SBPadronMartilleroVendedor = BotonBarra("SBPadronMartilleroVendedor", ":/martilleros.png",
                                            QStringLiteral("Padrón de Martilleros y/o Vendedores"));
    SBAdmEscrituras = BotonBarra("SBAdmEscrituras", ":/escrituras.png", QStringLiteral("Administración de Escrituras"));
    SBAdmddjj = BotonBarra("SBAdmddjj", ":/ddjj.png", QStringLiteral("Adm. de Declaraciones Juradas"));
    SBSalir = BotonBarra("SBSalir", ":/salir.png", QString());
    SBSalir->setAccessibleName(QStringLiteral("Salir"));
    // Each toolbar button does what its menu item does.
    const QList<std::pair<QToolButton *, QAction *>> mismos = {{SBPadronPersonas, MPadronPersonas},
                                                               {SBPadronMartilleroVendedor, MPadronMartilleros},
                                                               {SBAdmEscrituras, MAdmEscrituras},
                                                               {SBAdmddjj, MAdmDDJJ},
                                                               {SBSalir, MSalir}};
    for (const auto &[boton, accion] : mismos)
        connect(boton, &QToolButton::clicked, accion, &QAction::trigger);
    for (QToolButton *b : {SBPadronPersonas, SBPadronMartilleroVendedor, SBAdmEscrituras, SBAdmddjj})
        bar->addWidget(b);
    bar->addSeparator();
    bar->addWidget(SBSalir);

    // The framed panel: title, picture and the three header lines.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PPrincipal"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *lay = new QVBoxLayout(panel);
    auto *titulo = Rotulo(QStringLiteral("Declaraciones Juradas de Escribanos"), 20, true, panel);
    titulo->setObjectName(QStringLiteral("LTitulo"));
    titulo->setFrameShape(QFrame::Panel);
    titulo->setFrameShadow(QFrame::Sunken);
    lay->addWidget(titulo);
    auto *imagen = new QLabel(panel);
    imagen->setObjectName(QStringLiteral("ImgPrincipal"));
    imagen->setAccessibleName(QStringLiteral("Imagen"));
    imagen->setPixmap(QPixmap(QStringLiteral(":/principal.png")));
    imagen->setAlignment(Qt::AlignCenter);
    lay->addWidget(imagen, 1);
    auto *pie = new QFrame(panel);
    pie->setObjectName(QStringLiteral("PEncabezado"));
    pie->setFrameShape(QFrame::Panel);
    pie->setFrameShadow(QFrame::Sunken);
    auto *pieLay = new QVBoxLayout(pie);
    pieLay->addWidget(Rotulo(QStringLiteral("Gobierno de la Provincia"), 14, true, pie));
    pieLay->addWidget(Rotulo(QStringLiteral("Ministerio de Hacienda y Finanzas"), 12, true, pie));
    pieLay->addWidget(Rotulo(QStringLiteral("Agencia Provincial de Recaudación Tributaria"), 10, false, pie));
    lay->addWidget(pie);
    setCentralWidget(panel);

    setFixedSize(720, 520);
}

QToolButton *TFPrincipal::BotonBarra(const QString &name, const QString &icon, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(44, 44);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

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
    dm->CerrarTablas();
    Mostrar(FRecuperar_Backup);
    // What the recovery leaves behind decides the state.
    dm->Sesion1->setActive(true);
    dm->DarClave();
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
