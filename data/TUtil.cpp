/*
 * Provides handle-based table utilities over the table files: a caller gets a handle from TUInit,
 * may register a progress callback, then asks for a table's properties, descriptor counts, a
 * filled descriptor, a verification or a rebuild, and ends with TUExit. Each call checks the
 * handle, resolves the path to its definition and its ".DB" file, and returns 0 or an error code
 * whose text TUUltimoError returns. A rebuild descriptor is sized by DimensionarDescriptor from
 * TUGetCRTblDescCount's counts, filled by TUFillCRTblDesc, then passed to TURebuildTable. The
 * sessions, the next handle and the last error text are shared globals.
 */
#include "data/TUtil.h"
#include "data/Esquema.h"
#include "data/engine/Errors.h"
#include "data/engine/Session.h"
#include "data/engine/Utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Each live handle maps to its progress callback, which stays empty until TURegisterProgress sets
// one.
QHash<hUTILSession, TUProgreso> g_sesiones;
// Starts at 1 so that 0 is never handed out as a handle.
hUTILSession g_siguiente = 1;
QString g_ultimo;

// Stores the text for TUUltimoError and passes the code through, so callers can write `return
// Error(...)`; a later successful call does not clear the text.
int Error(int codigo, const QString &texto)
{
    g_ultimo = texto;
    return codigo;
}

bool Valida(hUTILSession h) { return g_sesiones.contains(h); }

int SinSesion() { return Error(eng::ErrGeneral, QStringLiteral("La sesión de utilidades no fue iniciada.")); }

// The table's file and definition from its path ("…/Base/TActos").
struct Tabla {
    QString archivo;
    const eng::TableDef *def = nullptr;
};

// The definition is found by the path's last component and the file beside it: "…/Base/TActos"
// gives the definition "TActos" and the file TActos.DB in "…/Base". A missing definition or file
// returns its error code, otherwise 0.
int Resolver(const QString &tablePath, Tabla *t)
{
    const QFileInfo ruta(tablePath);
    try {
        t->def = &ddjj::DefinicionTabla(ruta.fileName());
    } catch (const eng::EngineError &e) {
        return Error(e.code(), e.message());
    }
    t->archivo = eng::Session::resolveFile(ruta.absolutePath(), ruta.fileName() + QStringLiteral(".DB"));
    if (!QFileInfo(t->archivo).isFile())
        return Error(eng::ErrFileNotFound, QStringLiteral("No se encuentra el archivo de la tabla %1.")
                                               .arg(QDir::toNativeSeparators(t->archivo)));
    return 0;
}

} // namespace

int TUInit(hUTILSession *phSession)
{
    if (!phSession)
        return Error(eng::ErrGeneral, QStringLiteral("Falta dónde guardar la sesión de utilidades."));
    // Skips 0 and any handle still in use, so that a wrapped counter never reuses a live handle.
    while (g_siguiente == 0 || g_sesiones.contains(g_siguiente))
        ++g_siguiente;
    *phSession = g_siguiente++;
    g_sesiones.insert(*phSession, {});
    return 0;
}

int TUExit(hUTILSession hSession)
{
    if (!g_sesiones.remove(hSession))
        return SinSesion();
    return 0;
}

int TURegisterProgress(hUTILSession hSession, const TUProgreso &callback)
{
    if (!Valida(hSession))
        return SinSesion();
    // Replaces any callback registered before for this handle.
    g_sesiones[hSession] = callback;
    return 0;
}

int TUFillCURProps(hUTILSession hSession, const QString &tablePath, CURProps *props)
{
    if (!Valida(hSession))
        return SinSesion();
    Tabla t;
    if (const int rc = Resolver(tablePath, &t))
        return rc;
    props->szName = QFileInfo(t.archivo).fileName();
    // The counts are narrowed to quint16 without a check.
    props->iFields = quint16(t.def->fields.size());
    props->iIndexes = quint16(t.def->indexes.size());
    // Every resolved table is reported as protected.
    props->bProtected = true;
    return 0;
}

int TUVerifyTable(hUTILSession hSession, const QString &tablePath, const QString &, const QString &,
                  const QString &password, int, int *errorLevel)
{
    if (!Valida(hSession))
        return SinSesion();
    Tabla t;
    if (const int rc = Resolver(tablePath, &t))
        return rc;
    try {
        // An empty password falls back to ddjj::kClaveTablas; errorLevel may be null, in which
        // case the health is dropped.
        const eng::VerifyReport r =
            eng::verifyTableFile(t.archivo, {password.isEmpty() ? ddjj::kClaveTablas : password});
        if (errorLevel)
            *errorLevel = int(r.health);
        return 0;
    } catch (const eng::EngineError &e) {
        return Error(e.code(), e.message());
    }
}

int TUGetCRTblDescCount(hUTILSession hSession, const QString &tablePath, quint16 *iFldCount, quint16 *iIdxCount,
                        quint16 *iSecRecCount, quint16 *iValChkCount, quint16 *iRintCount, quint16 *iOptParams,
                        quint16 *iOptDataLen)
{
    if (!Valida(hSession))
        return SinSesion();
    Tabla t;
    if (const int rc = Resolver(tablePath, &t))
        return rc;
    // Each field with a non-null default counts as one validity-check entry, the room
    // TUFillCRTblDesc needs in pvchkDesc.
    quint16 defaults = 0;
    for (const eng::FieldDef &f : t.def->fields)
        defaults += f.defaultValue.isNull() ? 0 : 1;
    *iFldCount = quint16(t.def->fields.size());
    *iIdxCount = quint16(t.def->indexes.size());
    *iSecRecCount = 0;
    *iValChkCount = defaults;
    *iRintCount = 0;
    *iOptParams = 0;
    *iOptDataLen = 0;
    return 0;
}

int TUFillCRTblDesc(hUTILSession hSession, CRTblDesc *desc, const QString &tablePath, const QString &)
{
    if (!Valida(hSession))
        return SinSesion();
    Tabla t;
    if (const int rc = Resolver(tablePath, &t))
        return rc;
    // The field and index arrays must match the definition exactly, as DimensionarDescriptor sizes
    // them from TUGetCRTblDescCount's counts.
    if (!desc || desc->pfldDesc.size() != size_t(t.def->fields.size()) || desc->pidxDesc.size() != size_t(t.def->indexes.size()))
        return Error(eng::ErrGeneral, QStringLiteral("El descriptor no tiene lugar para la estructura de la tabla %1.")
                                          .arg(t.def->name));
    size_t chequeo = 0;
    for (int i = 0; i < t.def->fields.size(); ++i) {
        desc->pfldDesc[i] = t.def->fields[i];
        // Defaults move out of the field entries into pvchkDesc with a 1-based field number: a
        // default on the third field becomes {3, value}.
        desc->pfldDesc[i].defaultValue = {};
        if (!t.def->fields[i].defaultValue.isNull()) {
            if (chequeo >= desc->pvchkDesc.size())
                return Error(eng::ErrGeneral, QStringLiteral("El descriptor no tiene lugar para los valores por defecto."));
            desc->pvchkDesc[chequeo++] = {quint16(i + 1), t.def->fields[i].defaultValue};
        }
    }
    for (int i = 0; i < t.def->indexes.size(); ++i)
        desc->pidxDesc[i] = t.def->indexes[i];
    return 0;
}

int TURebuildTable(hUTILSession hSession, const QString &tablePath, const QString &, const QString &backupName,
                   const QString &keyviolName, const QString &problemName, CRTblDesc *desc)
{
    if (!Valida(hSession))
        return SinSesion();
    Tabla t;
    if (const int rc = Resolver(tablePath, &t))
        return rc;
    if (!desc || desc->pfldDesc.empty())
        return Error(eng::ErrGeneral, QStringLiteral("Falta la estructura de la tabla %1.").arg(t.def->name));
    // The new table as the descriptor describes it.
    eng::TableDef def;
    def.name = t.def->name;
    def.fileName = t.def->fileName;
    def.fields = QList<eng::FieldDef>(desc->pfldDesc.begin(), desc->pfldDesc.end());
    def.indexes = QList<eng::IndexDef>(desc->pidxDesc.begin(), desc->pidxDesc.end());
    // Undoes that move: entry {3, value} sets the default of fields[2]; numbers of 0 or beyond the
    // field count are ignored.
    for (const VCHKDesc &v : desc->pvchkDesc)
        if (v.iFldNum >= 1 && v.iFldNum <= def.fields.size())
            def.fields[v.iFldNum - 1].defaultValue = v.defaultValue;
    // The key-violation and problem files go in the backup's folder, named after the table with
    // "_" before the given name, e.g. "TActos_" plus keyviolName.
    const QString back = QFileInfo(backupName).absolutePath();
    eng::RebuildFiles files{t.archivo, QFileInfo(backupName).absoluteFilePath(),
                            QDir(back).filePath(t.def->name + QLatin1Char('_') + keyviolName),
                            QDir(back).filePath(t.def->name + QLatin1Char('_') + problemName)};
    // The callback is copied before the rebuild, and a handle without one gives an empty callback,
    // which the lambda skips.
    const TUProgreso progreso = g_sesiones.value(hSession);
    // A password is passed only when the descriptor is marked protected.
    const eng::RebuildReport r = eng::rebuildTableFile(files, def, desc->bProtected ? desc->szPassword : QString(),
                                                       [&](qint64 filas) {
                                                           if (progreso)
                                                               progreso(filas);
                                                       });
    if (!r.ok)
        return Error(eng::ErrGeneral, r.message);
    return 0;
}

QString TUUltimoError() { return g_ultimo; }

void DimensionarDescriptor(CRTblDesc *desc, quint16 campos, quint16 indices, quint16 seguridad, quint16 validaciones,
                           quint16 integridad, quint16 opciones, quint16 datosOpcionales)
{
    desc->iFldCount = campos;
    desc->pfldDesc.assign(campos, {});
    desc->iIdxCount = indices;
    desc->pidxDesc.assign(indices, {});
    desc->iSecRecCount = seguridad;
    desc->psecDesc.assign(seguridad, {});
    desc->iValChkCount = validaciones;
    desc->pvchkDesc.assign(validaciones, {});
    desc->iRintCount = integridad;
    desc->printDesc.assign(integridad, {});
    desc->iOptParams = opciones;
    desc->pfldOptParams.assign(opciones, {});
    desc->iOptDataLen = datosOpcionales;
    // Reserves 128 bytes for each optional data entry, widened to size_t before multiplying.
    desc->pOptData.assign(size_t(datosOpcionales) * 128, 0);
}
