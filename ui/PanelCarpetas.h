#pragma once
// A drive box and the folder list it drives, as the windows that pick a folder show them: the
// drive box lists the host's mounted volumes, the folder list is a real view of the chosen
// volume's folders; the current folder of the list is the one chosen.
#include <QObject>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QTreeView;

class PanelCarpetas : public QObject {
    Q_OBJECT
public:
    PanelCarpetas(QComboBox *unidades, QTreeView *carpetas, QObject *parent = nullptr);

    // The drive box to the folder's volume, the list to the folder (made the current one).
    void Mostrar(const QString &carpeta);
    // The folder chosen in the list (the volume's root when none is).
    QString Carpeta() const;

private:
    void UnidadElegida(int indice);
    void Raiz(const QString &volumen);

    QComboBox *unidades_;
    QTreeView *carpetas_;
    QFileSystemModel *modelo_;
};
