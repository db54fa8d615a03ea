/*
 * Restore and rebuild are run without windows, in the order the recovery and repair windows use:
 * the tables are released, the operation runs, and Reabrir brings the tables back. Each operation
 * returns the box's or the utility's error text, or empty on success. BaseConRespaldo builds a
 * folder with three persons, copies it as a backup set, adds two more, and keeps the result as its
 * template.
 */
#include "tests/maintenance/Operaciones.h"
#include "data/Esquema.h"
#include "data/Respaldo.h"
#include "data/TUtil.h"
#include "maintenance/Textos.h"

#include <QDir>

QString RestaurarComoVentana(TDModulo &dm, const QString &juego, const QString &base)
{
    // Tables closed and the session made inactive before the restore, so no table file is open
    // while it is replaced.
    dm.CerrarTablas();
    dm.Sesion1->setActive(false);
    const respaldo::Resultado r = respaldo::Restaurar(juego, base);
    if (r.ok)
        return {};
    // If a replacement is left pending, the box says it will finish when the tables open;
    // otherwise, that the current base is untouched.
    return mantenimiento::Fracaso(r.motivo, respaldo::HayPendiente(base)
                                                ? QStringLiteral("La Recuperación se Completará al Abrir las Tablas.")
                                                : QStringLiteral("La Base de Datos Actual no fue Modificada."));
}

void Reabrir(TDModulo &dm)
{
    // The session is reactivated only if a restore left it inactive.
    if (!dm.Sesion1->isActive())
        dm.ReactivarSesion();
    dm.ArchivosPresentes();
    dm.AbrirTablas();
}

QString ReconstruirComoVentana(TDModulo &dm, const QString &base, const QString &tabla)
{
    dm.CerrarTablas();
    return ReconstruirTabla(base, tabla);
}

QString ReconstruirTabla(const QString &base, const QString &tabla)
{
    hUTILSession h = 0;
    if (TUInit(&h) != 0)
        return TUUltimoError();
    // The guard calls TUExit on every return after a successful TUInit, error returns included.
    struct Fin {
        hUTILSession h;
        ~Fin() { TUExit(h); }
    } fin{h};
    const QString ruta = QDir(base).filePath(tabla);
    int nivel = 0;
    // A table that fails verification is not rebuilt; the utility's last error is returned.
    if (TUVerifyTable(h, ruta, QStringLiteral("PARADOX"), QStringLiteral("VERIFY.DB"), QString(), 0, &nivel) != 0)
        return TUUltimoError();
    quint16 campos = 0, indices = 0, seguridad = 0, validaciones = 0, integridad = 0, opciones = 0, datos = 0;
    // The counts size the descriptor before TUFillCRTblDesc fills it.
    if (TUGetCRTblDescCount(h, ruta, &campos, &indices, &seguridad, &validaciones, &integridad, &opciones, &datos) != 0)
        return TUUltimoError();
    CRTblDesc desc;
    desc.szTblName = ruta;
    desc.szPassword = ddjj::kClaveTablas;
    DimensionarDescriptor(&desc, campos, indices, seguridad, validaciones, integridad, opciones, datos);
    if (TUFillCRTblDesc(h, &desc, ruta, QString()) != 0)
        return TUUltimoError();
    // Set after filling, so whatever the fill leaves there does not stand.
    desc.bProtected = true;
    const QString respaldo = QDir(QDir(base).filePath(QStringLiteral("back"))).filePath(tabla + QStringLiteral(".db"));
    if (TURebuildTable(h, ruta, QStringLiteral("PARADOX"), respaldo, QStringLiteral("KEYVIOL.DB"),
                       QStringLiteral("PROBLEM.DB"), &desc)
        != 0)
        return TUUltimoError();
    return {};
}

namespace {
// Five distinct CUITs: the first three are in the set, the last two are added after it.
const char *const kCuits[] = {"20300000003", "20300000011", "20300000038", "20300000046", "20300000054"};
}

void BaseConRespaldo::SetUp()
{
    Modulo::SetUp();
    for (int i = 0; i < 3; ++i)
        Agregar(dm->TPersonas, {{"Razon_social", QStringLiteral("PERSONA %1").arg(i)},
                                {"Cuit_Cuil", kCuits[i]}});
    dm->CerrarTablas();
    juego = carpeta.path() + QStringLiteral("/Respaldo/ESCRDB-01-03-2011");
    QDir().mkpath(juego);
    // Copied while the tables are closed.
    ASSERT_TRUE(respaldo::CopiarJuego(carpeta.base(), respaldo::ArchivosComunes(carpeta.base()), juego).ok);
    dm->AbrirTablas();
    for (int i = 3; i < 5; ++i)
        Agregar(dm->TPersonas, {{"Razon_social", QStringLiteral("PERSONA %1").arg(i)},
                                {"Cuit_Cuil", kCuits[i]}});
    // Saved with all five persons.
    GuardarPlantilla();
}

void BaseConRespaldo::Reponer()
{
    Modulo::Reponer();
    // Removes both staging folders a restore may leave beside the base.
    for (const QString &lugar : {carpeta.path() + QStringLiteral("/Base-Restauracion"),
                                 carpeta.path() + QStringLiteral("/Base-Restauracion-Lista")})
        QDir(lugar).removeRecursively();
}
