#pragma once
// The program's objects, created once in the designed order and kept until it ends. This is
// the one place that knows every window: it creates them and gives each window the others it
// opens.
#include <QString>

class TFPrincipal;
class TDModulo;
class TFGenerar_Informes;
class TFProgresoDisco;
class TQRDeclaracionJurada;

struct Aplicacion {
    // programFolder: where "Base" lies; configDir: the engine configuration (empty: user's).
    explicit Aplicacion(const QString &programFolder, const QString &configDir = QString());
    ~Aplicacion();

    // False, after telling the user in an error box, when another copy of the program holds the
    // data folder: this copy must then end without writing anything.
    bool CarpetaPropia();

    TFPrincipal *principal = nullptr;
    TDModulo *modulo = nullptr;
    TFGenerar_Informes *FGenerar_Informes = nullptr;   // the report chooser
    TFProgresoDisco *FProgresoDisco = nullptr;         // the disk window
    TQRDeclaracionJurada *QRDeclaracionJurada = nullptr;   // the printed form, created last
};
