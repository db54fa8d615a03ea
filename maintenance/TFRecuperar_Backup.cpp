/*
 * Restores a backup set over the data folder's tables, either from a folder picked in the folder
 * list or from an archive picked with the file dialog. FormActivate reads the data folder, clears
 * any earlier archive choice and shows the default backup folder; the buttons then decide which
 * restore path runs. Both paths end the same way: they confirm twice, release the tables, replace
 * them through the respaldo functions with a busy indicator and progress bar, and report through
 * MostrarResultado. The session stays inactive after LiberarTablas until FormClose reactivates it
 * on any closing.
 */
#include "maintenance/TFRecuperar_Backup.h"
#include "maintenance/Textos.h"
#include "ui_TFRecuperar_Backup.h"

#include "data/ArchivoRespaldo.h"
#include "data/Messages.h"
#include "data/Respaldo.h"
#include "data/TDModulo.h"
#include "ui/Guard.h"
#include "ui/Ocupado.h"
#include "ui/PanelCarpetas.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
const QString kIncompleta = QStringLiteral("\rLa Carpeta Seleccionada no Posee la Totalidad de los Archivos \r\rVerifique.");
const QString kPregunta = QStringLiteral(
    "\rSe Restaurará la Información del Archivo Seleccionado\r"
    "Esto causará la Perdida de la Información Actual de la Base de Datos\r\r¿Está Seguro de Proceder?");
const QString kNoModificada = QStringLiteral("La Base de Datos Actual no fue Modificada.");
const QString kConfirma = QStringLiteral("\r¿Está seguro de Perder toda la Información Actual de la Base de Datos?");
const QString kEsLaBase = QStringLiteral(
    "\rLa Carpeta Seleccionada es la Carpeta de la Base de Datos.\r\r"
    "Seleccione la Carpeta de una Copia de Respaldo.");
const QString kNoEsCopia = QStringLiteral(
    "\rLa Carpeta Seleccionada es una Carpeta de Trabajo de la Base de Datos, no una Copia de Respaldo.\r\r"
    "Seleccione la Carpeta de una Copia de Respaldo.");
} // namespace

TFRecuperar_Backup::TFRecuperar_Backup(QWidget *parent)
    : Ventana(parent), ui(std::make_unique<Ui::TFRecuperar_Backup>())
{
    ui->setupUi(this);
    panel_ = new PanelCarpetas(ui->DriveComboBox1, ui->DirectoryListBox1, this);
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Abrir"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilter(QStringLiteral("DJ ESCR DB (ESCRDB-*.zip)"));
    OpenDialog1->setDefaultSuffix(QStringLiteral("zip"));
    ConectarClick(ui->BitBtn1, this, &TFRecuperar_Backup::BitBtn1Click);
    ConectarClick(ui->BitBtn2, this, &TFRecuperar_Backup::BitBtn2Click);
    ConectarClick(ui->BitBtn3, this, &TFRecuperar_Backup::BitBtn3Click);
    ConectarClick(ui->BitBtn4, this, &TFRecuperar_Backup::BitBtn4Click);
    // Every closing, by "&Volver" or by the close box.
    connect(this, &QDialog::finished, this, [this] { Guarded([this] { FormClose(); }); });
}

TFRecuperar_Backup::~TFRecuperar_Backup() = default;

// The default folder is the "Respaldo" folder under the data folder; with a data folder "/datos"
// it is "/datos/Respaldo". It is only meaningful after FormActivate has set DirectorioDatos.
QString TFRecuperar_Backup::DirectorioPorDefecto() const { return QDir(DirectorioDatos).filePath(QStringLiteral("Respaldo")); }

QString TFRecuperar_Backup::CarpetaElegida() const { return panel_->Carpeta(); }

void TFRecuperar_Backup::FormActivate()
{
    // The data folder is read again at every activation, so the default folder and the restore
    // target follow the alias's current folder.
    DirectorioDatos = TDModulo::instance()->Sesion1->aliasPath(TDModulo::kAlias);
    // Clearing the archive choice here means a later "&Recupera Copia" restores the folder in the
    // list until "&Abrir" picks an archive again.
    ArchivoElegido.clear();
    carpetaDelArchivo_.clear();
    // The folder is created if missing so the list and the dialog can open on it.
    QDir().mkpath(DirectorioPorDefecto());
    panel_->Mostrar(DirectorioPorDefecto());
    OpenDialog1->setDirectory(DirectorioPorDefecto());
    ui->BitBtn2->setFocus(Qt::OtherFocusReason);
    ui->ProgressBar1->setRango(0, 0);
    ui->ProgressBar1->paso = 1;
    ui->ProgressBar1->setPosicion(0);
    ui->ProgressBar1->repaint();
}

void TFRecuperar_Backup::BitBtn4Click()
{
    // This only moves the list; an archive chosen earlier stays recorded, but it is no longer
    // restored unless the list shows its folder again.
    QDir().mkpath(DirectorioPorDefecto());
    panel_->Mostrar(DirectorioPorDefecto());
}

void TFRecuperar_Backup::BitBtn2Click()
{
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
        ArchivoElegido = OpenDialog1->selectedFiles().first();
        // The list shows where the archive lies; picking another folder there restores that
        // folder instead.
        panel_->Mostrar(QFileInfo(ArchivoElegido).absolutePath());
        // The folder is stored as the panel reports it after Mostrar, so the comparison in
        // BitBtn1Click uses the same form as CarpetaElegida.
        carpetaDelArchivo_ = CarpetaElegida();
        ui->BitBtn1->setEnabled(true);
    }
}

void TFRecuperar_Backup::BitBtn3Click() { close(); }

void TFRecuperar_Backup::BitBtn1Click()
{
    using namespace mantenimiento;
    const QString origen = CarpetaElegida();
    // The archive path runs only while the list still shows the archive's folder. If the archive
    // lies in "/datos/Respaldo" and the user then picks "/otra" in the list, origen differs and
    // "/otra" is restored as a folder.
    if (!ArchivoElegido.isEmpty() && origen == carpetaDelArchivo_) {
        RecuperarArchivo();
        return;
    }
    // The data folder itself, or a folder inside it, is refused before any file is checked.
    switch (respaldo::ClasificarOrigen(origen, DirectorioDatos)) {
    case respaldo::Origen::CarpetaDatos:
        Aviso(kEsLaBase, kTitulo);
        return;
    case respaldo::Origen::DentroDeDatos:
        Aviso(kNoEsCopia, kTitulo);
        return;
    case respaldo::Origen::Valido:
        break;
    }
    // Every group is checked before anything is touched.
    if (!respaldo::GrupoIncompleto(origen).isEmpty()) {
        Aviso(kIncompleta, kTitulo);
        return;
    }
    // Either question answered no leaves the tables untouched, because nothing has been released
    // yet.
    if (!Pregunta(kPregunta, kTitulo) || !Pregunta(kConfirma, QStringLiteral("  Atención")))
        return;
    LiberarTablas();
    // The bar's maximum is the number of table files in the set; each callback from Restaurar
    // advances it once.
    ui->ProgressBar1->setMaximo(respaldo::ArchivosDeTablas(origen));
    respaldo::Resultado r;
    {
        // The busy indicator is scoped to the restore, so it is gone before MostrarResultado shows
        // its box.
        Ocupado ocupado;
        r = respaldo::Restaurar(origen, DirectorioDatos, [&] {
            ui->ProgressBar1->avanzar();
            ocupado.refrescar();
        });
    }
    MostrarResultado(r);
}

// An archive chosen with "&Abrir": unpacked into the staging folder and checked there before
// anything is asked, then put in place as a set folder is.
void TFRecuperar_Backup::RecuperarArchivo()
{
    using namespace mantenimiento;
    // Here the bar counts groups, one step per callback of the preparation, not files.
    ui->ProgressBar1->setMaximo(int(respaldo::GruposJuego().size()));
    QString preparacion;
    respaldo::Resultado r;
    {
        Ocupado ocupado;
        // preparacion receives the staging folder where the archive is unpacked and checked; a
        // failure here leaves the data folder unchanged, so the questions are never asked.
        r = respaldo::PrepararDesdeArchivo(ArchivoElegido, DirectorioDatos, &preparacion, [&] {
            ui->ProgressBar1->avanzar();
            ocupado.refrescar();
        });
    }
    if (!r.ok) {
        Aviso(Fracaso(r.motivo, kNoModificada), kTitulo);
        return;
    }
    if (!Pregunta(kPregunta, kTitulo) || !Pregunta(kConfirma, QStringLiteral("  Atención"))) {
        // A declined restore removes the staging folder; the tables were never released.
        respaldo::Descartar(preparacion);
        return;
    }
    LiberarTablas();
    {
        Ocupado ocupado;
        r = respaldo::Reemplazar(preparacion, DirectorioDatos);
    }
    // After a failed replace, the staging folder is removed only when no recovery is left pending.
    // Otherwise it is kept, matching the message that recovery completes when the tables are
    // opened.
    if (!r.ok && !respaldo::HayPendiente(DirectorioDatos))
        respaldo::Descartar(preparacion);
    MostrarResultado(r);
}

// The table files are released; the session stays inactive until the window closes. Nothing is
// replaced while another copy of the program holds the data folder.
void TFRecuperar_Backup::LiberarTablas()
{
    TDModulo *dm = TDModulo::instance();
    dm->ExigirCarpetaPropia();
    dm->CerrarTablas();
    dm->Sesion1->setActive(false);
}

void TFRecuperar_Backup::MostrarResultado(const respaldo::Resultado &r)
{
    using namespace mantenimiento;
    // When the replace fails, the message depends on HayPendiente: either recovery completes at
    // the next opening of the tables, or the database was not modified.
    if (r.ok)
        Aviso(kExito, kTitulo);
    else
        Aviso(Fracaso(r.motivo, respaldo::HayPendiente(DirectorioDatos)
                                    ? QStringLiteral("La Recuperación se Completará al Abrir las Tablas.")
                                    : kNoModificada),
              kTitulo);
}

// This undoes the setActive(false) of LiberarTablas. It runs on every closing, whether or not
// anything was restored.
void TFRecuperar_Backup::FormClose() { TDModulo::instance()->ReactivarSesion(); }
