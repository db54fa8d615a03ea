/*
 * Runs the disk window. The user picks a folder, by default "ddjj" under the session alias's data
 * folder. Comenzar checks removable media for room, then writes the declaration file under a fresh
 * control code while a label and a bar report progress. On success it previews two copies of the
 * declaration report carrying that code. Memo1's visibility is the window's finished state: it is
 * shown after success and hidden on any close.
 */
#include "declarations/TFProgresoDisco.h"
#include "ui_TFProgresoDisco.h"

#include "data/ArchivoDeclaracion.h"
#include "data/Messages.h"
#include "data/TDModulo.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "ui/Enlazador.h"
#include "ui/Guard.h"
#include "ui/Ocupado.h"

#include <QDir>

#include <stdexcept>

TFProgresoDisco::TFProgresoDisco(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFProgresoDisco>())
{
    ui->setupUi(this);
    EnlazarControles(this);
    ConectarClick(ui->BitBtn3, this, &TFProgresoDisco::BitBtn3Click);
    ConectarClick(ui->BComenzar, this, &TFProgresoDisco::BComenzarClick);
    ConectarClick(ui->BVolver, this, &TFProgresoDisco::BVolverClick);
}

TFProgresoDisco::~TFProgresoDisco() = default;

// Memo1 is shown only by a successful run and hidden by reject, so this is true from success until
// the window closes.
bool TFProgresoDisco::Terminado() const { return !ui->Memo1->isHidden(); }

QString TFProgresoDisco::CarpetaPorDefecto() const
{
    const QString ddjj = QDir(carpetaDatos_).filePath(QStringLiteral("ddjj"));
    // mkpath also succeeds when the folder already exists; if it cannot be made, the data folder
    // itself is used. For example, "C:/Datos" gives "C:/Datos/ddjj".
    return QDir().mkpath(ddjj) ? ddjj : carpetaDatos_;
}

void TFProgresoDisco::FormActivate()
{
    // After a finished run, which re-runs this from MostrarCopia, Comenzar stays disabled and the
    // status label stays hidden.
    if (!Terminado()) {
        ui->BComenzar->setEnabled(true);
        ui->Label4->show();
        ui->ProgressBar1->show();
    }
    // This must be reloaded before CarpetaPorDefecto uses it two lines below.
    carpetaDatos_ = TDModulo::instance()->Sesion1->aliasPath(TDModulo::kAlias);
    ui->DriveComboBox1->releer();
    ui->DirectoryListBox1->setCarpeta(CarpetaPorDefecto());
    ui->BVolver->setFocus(Qt::OtherFocusReason);
    // The bar is reset empty; BComenzarClick sets its maximum to 10 when the work starts.
    ui->ProgressBar1->setRango(0, 0);
    ui->ProgressBar1->paso = 1;
    ui->ProgressBar1->setPosicion(0);
    ui->ProgressBar1->repaint();
}

void TFProgresoDisco::BitBtn3Click()
{
    ui->DirectoryListBox1->setCarpeta(CarpetaPorDefecto());
    ui->DriveComboBox1->repaint();
    ui->DirectoryListBox1->repaint();
}

void TFProgresoDisco::BComenzarClick()
{
    const QString carpeta = ui->DirectoryListBox1->carpeta();
    // Removable media (the role diskettes played) must have room; other volumes are not asked.
    if (ddjj::CapacidadInsuficiente(VolumenDe(carpeta))) {
        Aviso(kCapacidadInsuficiente);
        return;
    }
    if (!QRDeclaracionJurada)
        throw std::logic_error("El formulario TQRDeclaracionJurada no fue creado.");

    QString codigo;
    ddjj::ResultadoArchivo resultado;
    {
        // Ocupado and the progress callbacks, which capture it and ui by reference, live only
        // inside this block. They are gone before any notice or preview is shown.
        Ocupado ocupado;
        ui->Label4->setText(kEstadoAgrupando);
        ui->Label4->repaint();
        // The same code is written into the file and later printed on both copies (QRLPass).
        codigo = ddjj::CodigoControl();
        ui->ProgressBar1->setMaximo(10);
        ddjj::ProgresoArchivo progreso;
        progreso.estado = [&](const QString &texto) {
            ui->Label4->setText(texto);
            ui->Label4->repaint();
            ocupado.refrescar();
        };
        progreso.avanzar = [&] {
            ui->ProgressBar1->avanzar();
            ocupado.refrescar();
        };
        progreso.ocultarBarra = [&] {
            ui->ProgressBar1->hide();
            ui->ProgressBar1->setPosicion(0);
        };
        resultado = ddjj::GenerarArchivoDeclaracion(codigo, carpeta, progreso);
    }
    if (!resultado.ok()) {
        // Still ready for another try: the bar may have been hidden before the file failed.
        ui->ProgressBar1->setPosicion(0);
        ui->ProgressBar1->show();
        // A Datos failure shows the result's own reason; any other failure shows the
        // disk-not-available notice.
        if (resultado.falla == ddjj::ResultadoArchivo::Falla::Datos)
            Aviso(resultado.motivo);
        else
            Aviso(kDiscoNoDisponible, kTituloDisco);
        return;
    }

    // This must come before the previews, so the FormActivate each one triggers sees Terminado and
    // leaves Comenzar disabled.
    ui->Memo1->show();
    ui->BComenzar->setEnabled(false);
    ui->Label4->hide();
    QRDeclaracionJurada->QRLPass.Caption = codigo;
    QRDeclaracionJurada->QRLvacio.Caption = TQRDeclaracionJurada::LineaPeriodoVacio(
        TDModulo::instance()->TAnticipos->field(QStringLiteral("Total_retenido"))->asFloat());
    QRDeclaracionJurada->Orientation = informe::Orientacion::Vertical;
    // The two previews run one after the other; QRLPara is overwritten for each recipient.
    MostrarCopia(TQRDeclaracionJurada::kParaKaru);
    MostrarCopia(TQRDeclaracionJurada::kParaAgente);
}

void TFProgresoDisco::MostrarCopia(const QString &para)
{
    QRDeclaracionJurada->QRLPara.Caption = para;
    QRDeclaracionJurada->Preview(this);
    // The preview is gone and the window has the focus again: its activation runs.
    activateWindow();
    Guarded([this] { FormActivate(); });
}

void TFProgresoDisco::BVolverClick() { reject(); }

void TFProgresoDisco::reject()
{
    // Hiding Memo1 on every close (Volver or Escape) clears Terminado, so the next opening enables
    // Comenzar again.
    ui->Memo1->hide();
    Ventana::reject();
}
