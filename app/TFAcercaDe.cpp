#include "app/TFAcercaDe.h"
#include "app/JpegImagen.h"
#include "ui_TFAcercaDe.h"

#include <QFile>
#include <QLabel>
#include <QToolButton>

// The pictures live in the core library's resources; referencing them here keeps them in the
// program even though the library is linked statically. (Global scope: the macro declares an
// extern function.)
static void CargarRecursos()
{
    static const bool cargados = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)cargados;
}

TFAcercaDe::TFAcercaDe(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFAcercaDe>())
{
    CargarRecursos();
    ui->setupUi(this);
    LTitulo = ui->LTitulo;
    ImgLogo = ui->ImgLogo;
    BVolver = ui->BVolver;
    LOrganismo = ui->LOrganismo;
    LVersion = ui->LVersion;
    // The picture is stored with the window as a JPEG and decoded with libjpeg.
    QFile jpeg(QStringLiteral(":/acercade.jpg"));
    if (jpeg.open(QIODevice::ReadOnly))
        ImgLogo->setPixmap(QPixmap::fromImage(DecodificarJpeg(jpeg.readAll())));
}

TFAcercaDe::~TFAcercaDe() = default;

void TFAcercaDe::FormActivate() { BVolver->setFocus(Qt::OtherFocusReason); }
