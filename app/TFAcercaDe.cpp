/*
 * Builds the about box from its .ui form, exposes its widgets as public members, and shows a logo
 * decoded from a JPEG resource; activating it only moves focus to the return button.
 */
#include "app/TFAcercaDe.h"
#include "app/JpegImagen.h"
#include "ui/Recursos.h"
#include "ui_TFAcercaDe.h"

#include <QFile>
#include <QLabel>
#include <QToolButton>

TFAcercaDe::TFAcercaDe(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFAcercaDe>())
{
    // Loaded before setupUi so the pictures the form names exist.
    CargarRecursos();
    ui->setupUi(this);
    LTitulo = ui->LTitulo;
    ImgLogo = ui->ImgLogo;
    BVolver = ui->BVolver;
    LOrganismo = ui->LOrganismo;
    LVersion = ui->LVersion;
    // The picture is stored with the window as a JPEG and decoded with libjpeg.
    QFile jpeg(QStringLiteral(":/acercade.jpg"));
    // An unopenable resource leaves the logo unset; damaged data gives an empty pixmap.
    if (jpeg.open(QIODevice::ReadOnly))
        ImgLogo->setPixmap(QPixmap::fromImage(DecodificarJpeg(jpeg.readAll())));
}

TFAcercaDe::~TFAcercaDe() = default;

void TFAcercaDe::FormActivate() { BVolver->setFocus(Qt::OtherFocusReason); }
