#pragma once
// The destination of a file as the user picks it: a drive box listing the host's mounted
// volumes and a folder list showing the folders of the chosen volume (a QFileSystemModel in a
// tree). The drive box drives its folder list: choosing a volume lists that volume's folders
// from its root; and it follows the list: whatever folder is chosen, the box shows its volume.
// A .ui file pairs them through the drive box's dynamic property listaCarpetas (see
// ui/Enlazador.h).
#include "data/Volumen.h"

#include <QComboBox>
#include <QTreeView>

class QFileSystemModel;

class ListaCarpetas : public QTreeView {
    Q_OBJECT
public:
    explicit ListaCarpetas(QWidget *parent = nullptr);

    // The chosen folder (absolute, with '/' separators). It stays what the user or the program
    // chose even if the folder disappears meanwhile: writing there then fails and says so.
    QString carpeta() const { return carpeta_; }
    // Lists the folders of the volume that holds `carpeta`, from the volume's root, and
    // chooses `carpeta` (opening the folders above it).
    void setCarpeta(const QString &carpeta);
    // Lists the folders under `raiz` and chooses `raiz` itself.
    void setRaiz(const QString &raiz);
    QString raiz() const { return raiz_; }

signals:
    void carpetaElegida(const QString &carpeta);

protected:
    void currentChanged(const QModelIndex &actual, const QModelIndex &anterior) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void Elegir(const QString &carpeta);
    // Scrolls the folder chosen by the program into view, until the user takes the list in hand.
    void Mostrar();

    QFileSystemModel *modelo_;
    QString carpeta_;
    QString raiz_;
    bool quitandoFilas_ = false;
    bool porMostrar_ = false;
};

class CajaUnidades : public QComboBox {
    Q_OBJECT
public:
    explicit CajaUnidades(QWidget *parent = nullptr);

    // The folder list it drives and follows.
    void setLista(ListaCarpetas *lista);
    ListaCarpetas *lista() const { return lista_; }

    // Reads the mounted volumes again, keeping the chosen one.
    void releer();
    // The chosen volume's root.
    QString raiz() const;
    // Shows the volume mounted at `raiz` (added to the box when the system does not list it).
    void setRaiz(const QString &raiz);

    void showPopup() override;

private:
    void Mostrar(const QList<ddjj::Volumen> &volumenes);

    ListaCarpetas *lista_ = nullptr;
};
