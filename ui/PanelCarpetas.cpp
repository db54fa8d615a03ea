/*
 * Links a drive combo to a tree view over a QFileSystemModel that lists directories only. Choosing
 * a volume in the combo roots the tree at it, Mostrar does the same starting from a folder path,
 * and Carpeta reads the choice back. The combo's items hold the volume's root path as data and
 * show it with native separators.
 */
#include "ui/PanelCarpetas.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>

PanelCarpetas::PanelCarpetas(QComboBox *unidades, QTreeView *carpetas, QObject *parent)
    : QObject(parent), unidades_(unidades), carpetas_(carpetas), modelo_(new QFileSystemModel(this))
{
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modelo_->setReadOnly(true);
    carpetas_->setModel(modelo_);
    // Only the name column stays visible.
    for (int c = 1; c < modelo_->columnCount(); ++c)
        carpetas_->hideColumn(c);
    carpetas_->header()->hide();
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            unidades_->addItem(QDir::toNativeSeparators(v.rootPath()), v.rootPath());
    connect(unidades_, &QComboBox::activated, this, &PanelCarpetas::UnidadElegida);
}

void PanelCarpetas::Raiz(const QString &volumen)
{
    int i = unidades_->findData(volumen);
    // A volume the box does not list yet is added so that it can be shown.
    if (i < 0) {
        unidades_->addItem(QDir::toNativeSeparators(volumen), volumen);
        i = unidades_->count() - 1;
    }
    unidades_->setCurrentIndex(i);
    modelo_->setRootPath(volumen);
    carpetas_->setRootIndex(modelo_->index(volumen));
}

void PanelCarpetas::UnidadElegida(int indice)
{
    const QString volumen = unidades_->itemData(indice).toString();
    Raiz(volumen);
    // Making the root's index current turns the volume itself into the chosen folder after a drive
    // change.
    carpetas_->setCurrentIndex(modelo_->index(volumen));
}

void PanelCarpetas::Mostrar(const QString &carpeta)
{
    const QString ruta = QDir(carpeta).absolutePath();
    // QStorageInfo gives the volume root of the absolute path, so the combo follows the folder.
    Raiz(QStorageInfo(ruta).rootPath());
    const QModelIndex indice = modelo_->index(ruta);
    // Every ancestor is expanded so that the folder is reachable and can be scrolled into view.
    for (QModelIndex p = indice.parent(); p.isValid(); p = p.parent())
        carpetas_->expand(p);
    carpetas_->setCurrentIndex(indice);
    carpetas_->scrollTo(indice);
}

QString PanelCarpetas::Carpeta() const
{
    const QModelIndex actual = carpetas_->currentIndex();
    // With no current item, the volume root stored in the box is returned.
    return actual.isValid() ? modelo_->filePath(actual) : unidades_->currentData().toString();
}
