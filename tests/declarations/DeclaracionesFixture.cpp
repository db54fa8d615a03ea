/*
 * Each helper clicks one control, a toolbar button or a button found by name in a dialog, and
 * hands that click and the caller's action to ConVentana, returning its result.
 */
#include "tests/declarations/DeclaracionesFixture.h"

#include <QLineEdit>
#include <QToolButton>

int AbrirAdministracion(TFPrincipal &p, const std::function<void(QDialog &)> &accion)
{
    return ConVentana([&] { Clic(p.SBAdmddjj); }, accion);
}

int NuevaDeclaracion(QDialog &adm, const std::function<void(QDialog &)> &accion)
{
    return ConVentana([&] { Clic(Control(&adm, "BNuevaddjj")); }, accion);
}

QStringList TotalesMostrados(QDialog &alta)
{
    QStringList out;
    // The order of these names fixes the order of the six returned texts.
    for (const char *nombre : {"DBETotalEscrituras", "DBETotalRetenido", "DBESujetoMartilleros", "DBERetMartilleros",
                               "DBESujetoVendedores", "DBERetVendedores"})
        out << Control<QLineEdit>(&alta, nombre)->text();
    return out;
}
