// The pieces long operations are shown with: the progress bar that starts again from empty
// past its maximum, the busy scope that keeps painting but drops the user's input, and the
// drive box and folder list that a .ui pairs.
#include "ui/BarraProgreso.h"
#include "ui/Enlazador.h"
#include "ui/Ocupado.h"
#include "ui/Unidades.h"
#include "tests/support/Carpeta.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

TEST(BarraProgreso, FillsEveryTenStepsAndStartsAgainFromEmpty)
{
    BarraProgreso b;
    b.setRango(0, 0);
    b.setPosicion(0);
    // A bar without room is drawn empty, not as Qt's busy indicator.
    EXPECT_GT(b.maximum(), b.minimum());
    EXPECT_EQ(b.value(), b.minimum());
    EXPECT_FALSE(b.isTextVisible());

    b.setMaximo(10);
    QList<int> posiciones;
    for (int i = 0; i < 23; ++i) {
        b.avanzar();
        posiciones << b.posicion();
        EXPECT_EQ(b.value(), b.posicion());
    }
    EXPECT_EQ(posiciones, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));

    b.paso = 4;
    b.setPosicion(8);
    b.avanzar();
    EXPECT_EQ(b.posicion(), 0) << "past the maximum: from the minimum again";

    // On screen it is drawn now and then; what it shows catches up once the event loop runs.
    b.paso = 1;
    b.show();
    for (int i = 0; i < 2000; ++i)
        b.avanzar();
    EXPECT_EQ(b.posicion(), 2000 % 11);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.value() == b.posicion(); }));
}

TEST(Ocupado, PaintsButDropsInputAndCloseRequestsUntilItEnds)
{
    QDialog ventana;
    auto *boton = new QPushButton(QStringLiteral("&Comenzar"), &ventana);
    int clics = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++clics; });
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));

    bool temporizador = false;
    {
        Ocupado ocupado;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTimer::singleShot(0, [&] { temporizador = true; });
        QTest::mouseClick(boton, Qt::LeftButton);
        QTest::keyClick(boton, Qt::Key_Space);
        ocupado.refrescar();
        EXPECT_TRUE(temporizador) << "the first refresh lets the event loop run";
        EXPECT_EQ(clics, 0) << "clicks and keys are dropped while it works";
        // A close request from the desktop (the close box) is refused.
        ventana.windowHandle()->close();
        EXPECT_TRUE(ventana.isVisible());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(clics, 1) << "input reaches the window again";
}

TEST(Unidades, TheDriveBoxFollowsAndDrivesItsFolderList)
{
    Carpeta c;
    QDir(c.path()).mkpath(QStringLiteral("a/b"));
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("Ventana"));
    auto *unidades = new CajaUnidades(&ventana);
    unidades->setObjectName(QStringLiteral("DriveComboBox1"));
    unidades->setProperty("listaCarpetas", QStringLiteral("DirectoryListBox1"));
    auto *lista = new ListaCarpetas(&ventana);
    lista->setObjectName(QStringLiteral("DirectoryListBox1"));
    EnlazarControles(&ventana);
    ASSERT_EQ(unidades->lista(), lista);

    // Every mounted volume that holds folders is offered.
    for (const ddjj::Volumen &v : ddjj::VolumenesMontados())
        EXPECT_GE(unidades->findData(QDir::cleanPath(v.raiz)), 0) << v.raiz.toStdString();

    const QString b = QDir(c.path()).filePath(QStringLiteral("a/b"));
    lista->setCarpeta(b);
    EXPECT_EQ(lista->carpeta(), b);
    EXPECT_EQ(lista->raiz(), QDir::cleanPath(ddjj::VolumenDeCarpeta(b).raiz));
    EXPECT_EQ(unidades->raiz(), lista->raiz());
    EXPECT_TRUE(lista->currentIndex().isValid());

    // A folder that is not there stays chosen: writing there fails and says so.
    const QString falta = QDir(c.path()).filePath(QStringLiteral("no/hay"));
    lista->setCarpeta(falta);
    EXPECT_EQ(lista->carpeta(), falta);

    // The drive box without its list, or naming a list that is not there, is a programming error.
    unidades->setProperty("listaCarpetas", QStringLiteral("NoHay"));
    EXPECT_THROW(EnlazarControles(&ventana), std::logic_error);
}
