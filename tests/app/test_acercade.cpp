// The about box: what it says, its picture, and that "&Volver" closes it.
#include "app/JpegImagen.h"
#include "app/TFAcercaDe.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(TFAcercaDe, CaptionTextsAndLook)
{
    QWidget principal;
    principal.setGeometry(100, 80, 720, 520);
    principal.show();
    TFAcercaDe f(&principal);
    // As the main window shows it: modally, centred on its owner, the focus on "&Volver".
    QTimer::singleShot(0, &f, [&] {
        EXPECT_TRUE(f.isModal());
        EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "fixed size";
        EXPECT_LE((f.frameGeometry().center() - principal.frameGeometry().center()).manhattanLength(), 2)
            << "centred on its owner";
        EXPECT_EQ(f.focusWidget(), f.findChild<QToolButton *>("BVolver"));
        f.reject();
    });
    f.exec();
    // Shown again without a loop, so the remaining checks look at laid-out, visible widgets.
    f.show();

    EXPECT_EQ(f.windowTitle(), "Acerca de");

    auto *titulo = f.findChild<QLabel *>("LTitulo");
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->text(), "Declaraciones Juradas de Escribanos");
    EXPECT_TRUE(titulo->font().bold());
    EXPECT_TRUE(titulo->font().italic());
    EXPECT_GT(titulo->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_TRUE(titulo->alignment() & Qt::AlignHCenter);

    auto *organismo = f.findChild<QLabel *>("LOrganismo");
    auto *version = f.findChild<QLabel *>("LVersion");
    ASSERT_TRUE(organismo && version);
    EXPECT_EQ(organismo->text(), "Agencia Provincial de Recaudación Tributaria");
    EXPECT_EQ(version->text(), "Versión 1.1");
    // Comparing the positions mapped into the dialog puts the organisation label above the version
    // label.
    EXPECT_LT(organismo->mapTo(&f, QPoint()).y(), version->mapTo(&f, QPoint()).y());

    auto *volver = f.findChild<QToolButton *>("BVolver");
    ASSERT_TRUE(volver);
    EXPECT_EQ(volver->text(), "&Volver");
    EXPECT_EQ(volver->toolTip(), "Pantalla Anterior");
    EXPECT_EQ(volver->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(volver->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(volver->icon().isNull());

    auto *logo = f.findChild<QLabel *>("ImgLogo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->accessibleName(), "Logotipo");
    // Past the picture's horizontal middle, so a button lying over the picture would fail.
    EXPECT_GT(volver->mapTo(&f, QPoint()).x(), logo->mapTo(&f, QPoint()).x() + logo->width() / 2)
        << "the button is to the right of the picture";

    // Every child widget must have an object name; the failure message names the class of any that
    // has none.
    for (QWidget *w : f.findChildren<QWidget *>())
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
}

TEST(TFAcercaDe, ShowsTheStoredJpeg)
{
    TFAcercaDe f;
    f.show();
    auto *logo = f.findChild<QLabel *>("ImgLogo");
    ASSERT_TRUE(logo);
    const QPixmap pix = logo->pixmap();
    ASSERT_FALSE(pix.isNull());

    QFile jpeg(":/acercade.jpg");
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QImage decoded = DecodificarJpeg(jpeg.readAll());
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(pix.size(), decoded.size());

    // Converted to the decoder's format, the shown pixmap must equal the decoded JPEG pixel for
    // pixel. Sampling every 7th pixel and expecting over 20 colours rules out a blank picture.
    const QImage shown = pix.toImage().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(shown, decoded);
    QSet<QRgb> colores;
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            colores.insert(shown.pixel(x, y));
    EXPECT_GT(colores.size(), 20);
    EXPECT_TRUE(logo->alignment() & Qt::AlignCenter);
}

TEST(TFAcercaDe, VolverClosesIt)
{
    TFAcercaDe f;
    f.show();
    ASSERT_TRUE(f.isVisible());
    f.findChild<QToolButton *>("BVolver")->click();
    EXPECT_FALSE(f.isVisible());

    // And as the main window shows it: modally, reused.
    for (int vez = 0; vez < 2; ++vez) {
        // The click is queued before exec, so it runs inside the dialog's loop; two rounds show
        // that the same dialog can be opened again after closing.
        QTimer::singleShot(0, &f, [&f] { f.findChild<QToolButton *>("BVolver")->click(); });
        EXPECT_EQ(f.exec(), QDialog::Rejected);
        EXPECT_FALSE(f.isVisible());
    }
}
