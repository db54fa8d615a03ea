#pragma once
// The program's objects, created once in the designed order and kept until it ends.
#include <QString>
#include <memory>

class TFPrincipal;
class TDModulo;

struct Aplicacion {
    // programFolder: where "Base" lies; configDir: the engine configuration (empty: user's).
    explicit Aplicacion(const QString &programFolder, const QString &configDir = QString());
    ~Aplicacion();

    TFPrincipal *principal = nullptr;
    TDModulo *modulo = nullptr;
};
