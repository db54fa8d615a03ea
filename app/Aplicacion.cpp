#include "app/Aplicacion.h"
#include "app/TFAcercaDe.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "registries/TFDatosMartilleroVendedor.h"
#include "registries/TFDatosPersonas.h"
#include "registries/TFEscribano.h"
#include "registries/TFPadronMartillerosVendedores.h"
#include "registries/TFPadronPersonas.h"

Aplicacion::Aplicacion(const QString &programFolder, const QString &configDir)
{
    principal = new TFPrincipal;
    modulo = new TDModulo(programFolder, configDir);
    // Every other window, once, in the designed order; each is owned by the main window.
    auto add = [this](const QString &name, QDialog *w) {
        w->setObjectName(name);
        principal->RegistrarVentana(name, w);
    };
    add(QStringLiteral("TFEscribano"), new TFEscribano(principal));
    add(QStringLiteral("TFPadronMartillerosVendedores"), new TFPadronMartillerosVendedores(principal));
    add(QStringLiteral("TFDatosMartilleroVendedor"), new TFDatosMartilleroVendedor(principal));
    add(QStringLiteral("TFPadronPersonas"), new TFPadronPersonas(principal));
    add(QStringLiteral("TFDatosPersonas"), new TFDatosPersonas(principal));
    add(QStringLiteral("TFAcercaDe"), new TFAcercaDe(principal));
}

Aplicacion::~Aplicacion()
{
    delete principal;
    delete modulo;
}
