#pragma once
// The disk window: the user picks the destination folder (a volume and a folder of it; the
// data folder's "ddjj" by default) and starts the writing. The window checks a removable
// volume's free space, computes the control code, writes the declaration file with its status
// text and progress bar and, once the file is complete, shows the printed form twice in the
// preview: the copy for the tax authority, then the copy for the withholding agent. It is
// *done* while its completion note shows (until "&Volver"), *ready* otherwise.
#include "data/Volumen.h"
#include "ui/Ventana.h"

#include <functional>
#include <memory>

namespace Ui {
class TFProgresoDisco;
}
class TQRDeclaracionJurada;

class TFProgresoDisco : public Ventana {
    Q_OBJECT
public:
    explicit TFProgresoDisco(QWidget *parent = nullptr);
    ~TFProgresoDisco() override;

    static inline const QString kEstadoAgrupando = QStringLiteral("Agrupando Información .......");
    static inline const QString kCapacidadInsuficiente =
        QStringLiteral("\rUd. ha Seleccionado una Unidad de Disco que no posee\rla Capacidad Suficiente para Albergar el "
                       "Archivo que\rContiene la Declaración Jurada.\r\rSeleccione otra Unidad de Disco.");
    static inline const QString kDiscoNoDisponible =
        QStringLiteral("\rEl Disco no se Encuentra en Condiciones\rde Almacenar la Información Solicitada.");
    static inline const QString kTituloDisco = QStringLiteral("Atencion");

    // The printed form previewed after a complete file (set by the program).
    TQRDeclaracionJurada *QRDeclaracionJurada = nullptr;
    // What the window learns about the volume of the chosen folder: whether it is removable
    // and its free space (tests give their own).
    std::function<ddjj::Volumen(const QString &carpeta)> VolumenDe = ddjj::VolumenDeCarpeta;

    // Runs when the window is shown, and again each time it gets the focus back from a preview.
    void FormActivate() override;
    void BitBtn3Click();
    void BComenzarClick();
    void BVolverClick();

    // The close box and Escape leave the window as "&Volver" does.
    void reject() override;

private:
    bool Terminado() const;
    // The data folder's "ddjj" folder, created when missing (the data folder itself when it
    // cannot be created).
    QString CarpetaPorDefecto() const;
    void MostrarCopia(const QString &para);

    std::unique_ptr<Ui::TFProgresoDisco> ui;
    QString carpetaDatos_;   // the data folder: the alias's folder, read at every activation
};
