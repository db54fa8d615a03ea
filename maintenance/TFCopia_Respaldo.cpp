/*
 * Backs up the data folder. Activation reads the data folder from the session alias, makes and
 * shows the default destination, and empties the progress bar. Generate checks free space, makes
 * the dated set folder, copies the files with progress, then packs the set into an archive. The
 * default-folder button shows Respaldo again, and Volver closes.
 */
#include "maintenance/TFCopia_Respaldo.h"
#include "maintenance/Textos.h"
#include "ui_TFCopia_Respaldo.h"

#include "data/ArchivoRespaldo.h"
#include "data/Messages.h"
#include "data/Respaldo.h"
#include "data/TDModulo.h"
#include "ui/Guard.h"
#include "ui/Ocupado.h"
#include "ui/PanelCarpetas.h"

#include <QDate>
#include <QDir>

namespace {
const QString kSinLugar = QStringLiteral(
    "\rNo es Posible colocar la Totalidad de la Base de Datos en el \rDisco Seleccionado.\r\r"
    "Por Favor, Seleccione otra Unidad como Destino.");
const QString kSinCarpeta = QStringLiteral("No es Posible crear Carpeta Destino de la Copia de Respaldo.");
} // namespace

TFCopia_Respaldo::TFCopia_Respaldo(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFCopia_Respaldo>())
{
    ui->setupUi(this);
    panel_ = new PanelCarpetas(ui->DriveComboBox1, ui->DirectoryListBox1, this);
    ConectarClick(ui->BitBtn1, this, &TFCopia_Respaldo::BitBtn1Click);
    ConectarClick(ui->BitBtn2, this, &TFCopia_Respaldo::BitBtn2Click);
    ConectarClick(ui->BitBtn3, this, &TFCopia_Respaldo::BitBtn3Click);
}

TFCopia_Respaldo::~TFCopia_Respaldo() = default;

QString TFCopia_Respaldo::DirectorioPorDefecto() const { return QDir(DirectorioDatos).filePath(QStringLiteral("Respaldo")); }

QString TFCopia_Respaldo::CarpetaElegida() const { return panel_->Carpeta(); }

void TFCopia_Respaldo::FormActivate()
{
    // Read here rather than in the constructor, so the default folder and the copy both use the
    // alias's current path.
    DirectorioDatos = TDModulo::instance()->Sesion1->aliasPath(TDModulo::kAlias);
    // The default destination is made when it is missing.
    QDir().mkpath(DirectorioPorDefecto());
    panel_->Mostrar(DirectorioPorDefecto());
    // A 0..0 range shows an empty bar until the copy sets the maximum to the file count.
    ui->ProgressBar1->setRango(0, 0);
    ui->ProgressBar1->paso = 1;
    ui->ProgressBar1->setPosicion(0);
    ui->ProgressBar1->repaint();
}

void TFCopia_Respaldo::BitBtn3Click()
{
    QDir().mkpath(DirectorioPorDefecto());
    panel_->Mostrar(DirectorioPorDefecto());
}

void TFCopia_Respaldo::BitBtn2Click() { close(); }

void TFCopia_Respaldo::BitBtn1Click()
{
    using namespace mantenimiento;
    const QString destino = CarpetaElegida();
    const QStringList archivos = respaldo::ArchivosComunes(DirectorioDatos);
    // The total size of the files must fit in the destination before anything is created there.
    if (!respaldo::HayLugar(destino, respaldo::TamanioTotal(DirectorioDatos, archivos))) {
        Aviso(kSinLugar, kTitulo);
        return;
    }
    const QString nombre = respaldo::NombreJuego(QDate::currentDate());
    const QString juego = QDir(destino).filePath(nombre);
    // A set of the same date is copied into again; only a folder made here is removed on failure.
    const bool nuevo = !QDir(juego).exists();
    if (nuevo && !QDir(destino).mkdir(nombre)) {
        Aviso(kSinCarpeta, kTitulo);
        return;
    }
    // One step per file: 12 files give a maximum of 12, and each copy callback advances by the
    // step of 1.
    ui->ProgressBar1->setMaximo(int(archivos.size()));
    respaldo::Resultado r, archivo;
    {
        // Ocupado spans only the copy and the packing; both callbacks call its refrescar.
        Ocupado ocupado;
        r = respaldo::CopiarJuego(DirectorioDatos, archivos, juego, [&] {
            ui->ProgressBar1->avanzar();
            ocupado.refrescar();
        });
        // The set packed into one archive beside its folder; the folder stands either way.
        if (r.ok)
            archivo = respaldo::EmpaquetarJuego(juego, respaldo::ArchivoDelJuego(juego), [&] { ocupado.refrescar(); });
    }
    if (!r.ok) {
        if (nuevo)
            QDir(destino).rmdir(nombre);   // only when nothing is left in it
        Aviso(Fracaso(r.motivo, QStringLiteral("La Copia de Respaldo no fue Generada.")), kTitulo);
        return;
    }
    Aviso(QStringLiteral("%1\r\rSe Recomienda Compactar la Carpeta\r\r\"%2\"\r\ry Colocar la Copia de Respaldo en un Lugar Seguro.")
              .arg(kExito, QDir::toNativeSeparators(juego)),
          kTitulo);
    // A packing failure is told after the success notice, because the copied set folder is
    // complete either way.
    if (!archivo.ok)
        Aviso(QStringLiteral("\rNo se pudo Generar el Archivo Comprimido de la Copia de Respaldo.\r\r%1\r\r"
                             "La Copia de Respaldo está Completa en la Carpeta\r\r\"%2\"")
                  .arg(archivo.motivo, QDir::toNativeSeparators(juego)),
              kTitulo);
}
