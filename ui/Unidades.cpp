/*
 * Drive box and folder list are separate widgets linked through setLista. The box lists the
 * mounted volumes with their cleaned roots as data; activating an item re-roots the list, and the
 * list's carpetaElegida moves the box to the chosen folder's volume. ListaCarpetas keeps the
 * chosen path in carpeta_ and reports it through Elegir whether code or the user changed it.
 * porMostrar_ keeps scrolling the chosen folder into view while the background model fills, until
 * the user clicks, types, scrolls or uses the scroll bar; quitandoFilas_ keeps a removed row from
 * changing the choice.
 */
#include "ui/Unidades.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Both classes compare paths in this form (absolute, without "." or ".." or doubled separators),
// so the box's data and the list's root match as text.
QString Limpia(const QString &ruta) { return QDir::cleanPath(QDir(ruta).absolutePath()); }

// "/media/USB  [PENDRIVE]", "C:\  [SISTEMA]".
QString Titulo(const ddjj::Volumen &v)
{
    QString t = QDir::toNativeSeparators(v.raiz);
    if (!v.nombre.isEmpty())
        t += QStringLiteral("  [%1]").arg(v.nombre);
    return t;
}

} // namespace

// ---- folder list ---------------------------------------------------------------------------

ListaCarpetas::ListaCarpetas(QWidget *parent) : QTreeView(parent), modelo_(new QFileSystemModel(this))
{
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modelo_->setReadOnly(true);
    setModel(modelo_);
    for (int c = 1; c < modelo_->columnCount(); ++c)
        hideColumn(c);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A folder that disappears is taken out of the view; the choice stays what it was.
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { quitandoFilas_ = true; });
    // Cleared once the removal ends, so later moves of the current item count as choices again.
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, [this] { quitandoFilas_ = false; });
    // The folders are read in the background: as they come in, the chosen folder is brought
    // into view again, until the user takes the list in hand.
    const auto luego = [this] { QTimer::singleShot(0, this, [this] { Mostrar(); }); };
    // Deferred through a zero timer so that the scroll happens after the view has taken in the new
    // rows.
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, luego);
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, luego);
    // Using the scroll bar also counts as the user taking the list in hand.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { porMostrar_ = false; });
}

void ListaCarpetas::setRaiz(const QString &raiz)
{
    raiz_ = Limpia(raiz);
    // setRootPath starts reading the new root and returns its index, which becomes the view's
    // root.
    setRootIndex(modelo_->setRootPath(raiz_));
    // With the current index cleared, the volume root itself is the choice.
    setCurrentIndex(QModelIndex());
    Elegir(raiz_);
}

void ListaCarpetas::setCarpeta(const QString &carpeta)
{
    const QString ruta = Limpia(carpeta);
    const QString raiz = Limpia(ddjj::VolumenDeCarpeta(ruta).raiz);
    if (raiz != raiz_) {
        raiz_ = raiz;
        setRootIndex(modelo_->setRootPath(raiz_));
    }
    // The root has no row in its own view, so choosing it leaves no current item.
    const QModelIndex i = ruta == raiz_ ? QModelIndex() : modelo_->index(ruta);
    {
        // With the view's signals blocked, currentChanged skips Elegir, so the single Elegir below
        // is the only report.
        const QSignalBlocker sinSenales(this);
        setCurrentIndex(i);
    }
    // Set only when there is a row to show; later growth of the model brings that row into view.
    porMostrar_ = i.isValid();
    Mostrar();   // opens the folders above it
    Elegir(ruta);
}

void ListaCarpetas::Mostrar()
{
    if (!porMostrar_ || !currentIndex().isValid())
        return;
    scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

void ListaCarpetas::mousePressEvent(QMouseEvent *e)
{
    porMostrar_ = false;
    QTreeView::mousePressEvent(e);
}

void ListaCarpetas::keyPressEvent(QKeyEvent *e)
{
    porMostrar_ = false;
    QTreeView::keyPressEvent(e);
}

void ListaCarpetas::wheelEvent(QWheelEvent *e)
{
    porMostrar_ = false;
    QTreeView::wheelEvent(e);
}

void ListaCarpetas::currentChanged(const QModelIndex &actual, const QModelIndex &anterior)
{
    QTreeView::currentChanged(actual, anterior);
    // quitandoFilas_ and blocked signals both keep moves made by code from becoming a choice.
    if (actual.isValid() && !quitandoFilas_ && !signalsBlocked())
        Elegir(modelo_->filePath(actual));
}

void ListaCarpetas::Elegir(const QString &carpeta)
{
    carpeta_ = carpeta;
    emit carpetaElegida(carpeta_);
}

// ---- drive box -----------------------------------------------------------------------------

CajaUnidades::CajaUnidades(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Mostrar(ddjj::VolumenesMontados());
    // activated fires only on a user's choice, not on setCurrentIndex, so setRaiz called from the
    // list does not loop back into it.
    connect(this, &QComboBox::activated, this, [this] {
        if (lista_)
            lista_->setRaiz(raiz());
    });
}

void CajaUnidades::setLista(ListaCarpetas *lista)
{
    lista_ = lista;
    // The list's choice moves the box to that folder's volume root, which setRaiz adds when the
    // box does not list it.
    connect(lista, &ListaCarpetas::carpetaElegida, this,
            [this](const QString &carpeta) { setRaiz(ddjj::VolumenDeCarpeta(carpeta).raiz); });
}

QString CajaUnidades::raiz() const { return currentData().toString(); }

void CajaUnidades::setRaiz(const QString &raiz)
{
    const QString r = Limpia(raiz);
    // Example: a root given as "/media/usb/" cleans to "/media/usb" and finds the item Mostrar
    // stored with that data.
    int i = findData(r);
    if (i < 0) {
        // An unlisted root takes its title from the volume found for it, with raiz replaced by the
        // cleaned path.
        ddjj::Volumen v = ddjj::VolumenDeCarpeta(r);
        v.raiz = r;
        addItem(Titulo(v), r);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void CajaUnidades::releer()
{
    // The current root is remembered before the items are rebuilt and chosen again afterwards,
    // added back if it is no longer mounted.
    const QString antes = raiz();
    Mostrar(ddjj::VolumenesMontados());
    if (!antes.isEmpty())
        setRaiz(antes);
}

void CajaUnidades::showPopup()
{
    releer();   // a medium put in since the box was last opened
    QComboBox::showPopup();
}

void CajaUnidades::Mostrar(const QList<ddjj::Volumen> &volumenes)
{
    // Blocked so that clearing and refilling the box sends no index change per item.
    const QSignalBlocker sinSenales(this);
    clear();
    for (const ddjj::Volumen &v : volumenes)
        addItem(Titulo(v), Limpia(v.raiz));
}
