#include "app/TFAcercaDe.h"
#include "app/JpegImagen.h"
#include "ui/Recursos.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *Panel(const QString &name, QFrame::Shadow shadow, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(shadow);
    return f;
}

QLabel *Linea(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TFAcercaDe::TFAcercaDe(QWidget *parent) : QDialog(parent)
{
    CargarRecursos();
    setObjectName(QStringLiteral("FAcercaDe"));
    setWindowTitle(QStringLiteral("Acerca de"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *panel = Panel(QStringLiteral("PFondo"), QFrame::Raised, this);
    auto *lay = new QVBoxLayout(panel);

    auto *pTitulo = Panel(QStringLiteral("PTitulo"), QFrame::Sunken, panel);
    auto *layTitulo = new QVBoxLayout(pTitulo);
    LTitulo = Linea(QStringLiteral("LTitulo"), QStringLiteral("Declaraciones Juradas de Escribanos"), pTitulo);
    QFont grande = LTitulo->font();
    grande.setPointSize(18);
    grande.setBold(true);
    grande.setItalic(true);
    LTitulo->setFont(grande);
    layTitulo->addWidget(LTitulo);
    lay->addWidget(pTitulo);

    auto *medio = new QHBoxLayout;
    ImgLogo = new QLabel(panel);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setAccessibleName(QStringLiteral("Logotipo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    QFile jpeg(QStringLiteral(":/acercade.jpg"));
    if (jpeg.open(QIODevice::ReadOnly))
        ImgLogo->setPixmap(QPixmap::fromImage(DecodificarJpeg(jpeg.readAll())));
    medio->addWidget(ImgLogo, 1);

    BVolver = new QToolButton(panel);
    BVolver->setObjectName(QStringLiteral("BVolver"));
    BVolver->setText(QStringLiteral("&Volver"));
    BVolver->setIcon(QIcon(QStringLiteral(":/volver.png")));
    BVolver->setIconSize(QSize(32, 32));
    BVolver->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BVolver->setToolTip(QStringLiteral("Pantalla Anterior"));
    BVolver->setCursor(Qt::PointingHandCursor);
    BVolver->setFocusPolicy(Qt::StrongFocus);
    BVolver->setMinimumSize(64, 64);
    connect(BVolver, &QToolButton::clicked, this, &QDialog::reject);
    medio->addWidget(BVolver, 0, Qt::AlignVCenter);
    lay->addLayout(medio, 1);

    auto *pie = Panel(QStringLiteral("PPie"), QFrame::Sunken, panel);
    auto *layPie = new QVBoxLayout(pie);
    LOrganismo = Linea(QStringLiteral("LOrganismo"), QStringLiteral("Agencia Provincial de Recaudación Tributaria"), pie);
    QFont negrita = LOrganismo->font();
    negrita.setBold(true);
    LOrganismo->setFont(negrita);
    LVersion = Linea(QStringLiteral("LVersion"), QStringLiteral("Versión 1.1"), pie);
    layPie->addWidget(LOrganismo);
    layPie->addWidget(LVersion);
    lay->addWidget(pie);

    auto *raiz = new QVBoxLayout(this);
    raiz->setObjectName(QStringLiteral("LayAcercaDe"));
    raiz->addWidget(panel);
    raiz->setSizeConstraint(QLayout::SetFixedSize);   // fixed size: the layout's own
}

void TFAcercaDe::showEvent(QShowEvent *e)
{
    // Centred on the window that owns it (on the screen when it has none showing).
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *s = screen())
        area = s->availableGeometry();
    if (area.isValid()) {
        QRect marco = frameGeometry();
        marco.moveCenter(area.center());
        move(marco.topLeft());
    }
    BVolver->setFocus();
    QDialog::showEvent(e);
}
