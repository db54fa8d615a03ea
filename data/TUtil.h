#pragma once
// The table utility calls the repair is designed against, over the engine (data/engine/
// Utilidades): verification is SQLite's integrity check plus the engine's check of its own
// records; the rebuild makes a fresh file from the table's definition (data/Esquema) and keeps
// every row that can be read. Every call takes the utility session first and returns 0 on
// success, otherwise an engine error code; TUUltimoError() tells what failed.
//
// A table is named by its path without extension ("…/Base/TActos"); its file is found without
// regard to case. The rebuild keeps the former file under the backup name it is given
// ("…/Base/back/TActos.db", its folder made when missing) and sets rows aside beside it, one
// file per table: rows that break a unique key in "<table>_KEYVIOL.DB", unreadable rows in
// "<table>_PROBLEM.DB" (the names it is given, prefixed with the table's name).
#include "data/engine/Schema.h"

#include <QString>

#include <functional>
#include <vector>

using hUTILSession = quint16;

// What TUFillCURProps tells of a table.
struct CURProps {
    QString szName;          // the table's file
    quint16 iFields = 0;
    quint16 iIndexes = 0;
    bool bProtected = false;
};

// A security descriptor (no table has auxiliary passwords) and a referential-integrity
// descriptor (no table has one): kept for the descriptor's shape.
struct SECDesc {};
struct RINTDesc {};
// A validity check: a field's default value.
struct VCHKDesc {
    quint16 iFldNum = 0;     // 1-based field number
    QVariant defaultValue;
};

// The table-restructure descriptor: what the rebuild makes the new table from.
struct CRTblDesc {
    QString szTblName;       // the table's path
    QString szTblType;       // "PARADOX"
    QString szErrTblName;    // "Rebuild.DB"
    QString szPassword;
    bool bProtected = false;
    quint16 iFldCount = 0;
    std::vector<eng::FieldDef> pfldDesc;
    quint16 iIdxCount = 0;
    std::vector<eng::IndexDef> pidxDesc;
    quint16 iSecRecCount = 0;
    std::vector<SECDesc> psecDesc;
    quint16 iValChkCount = 0;
    std::vector<VCHKDesc> pvchkDesc;
    quint16 iRintCount = 0;
    std::vector<RINTDesc> printDesc;
    quint16 iOptParams = 0;
    std::vector<eng::FieldDef> pfldOptParams;
    quint16 iOptDataLen = 0;
    std::vector<quint8> pOptData;
};

// Sets the descriptor's counts and gives each block room for its count (optional data: 128
// bytes a unit), as TUGetCRTblDescCount tells them.
void DimensionarDescriptor(CRTblDesc *desc, quint16 campos, quint16 indices, quint16 seguridad, quint16 validaciones,
                           quint16 integridad, quint16 opciones, quint16 datosOpcionales);

// Verification levels (TUVerifyTable's error level).
enum NivelVerificacion { kVerificadaSana = 0, kVerificadaDaniada = 1, kVerificadaSinRegistros = 2, kNoEsTabla = 3 };

// A general-progress report (rows read so far); the answer 0 lets the work go on.
using TUProgreso = std::function<int(qint64)>;

int TUInit(hUTILSession *phSession);
int TUExit(hUTILSession hSession);
int TUFillCURProps(hUTILSession hSession, const QString &tablePath, CURProps *props);
// 0 whenever the table could be verified (its state in `errorLevel`); an error when its file
// is missing or cannot be opened.
int TUVerifyTable(hUTILSession hSession, const QString &tablePath, const QString &driverType,
                  const QString &errTblName, const QString &password, int options, int *errorLevel);
int TUGetCRTblDescCount(hUTILSession hSession, const QString &tablePath, quint16 *iFldCount, quint16 *iIdxCount,
                        quint16 *iSecRecCount, quint16 *iValChkCount, quint16 *iRintCount, quint16 *iOptParams,
                        quint16 *iOptDataLen);
// Fills the descriptor's blocks, sized by the caller from TUGetCRTblDescCount.
int TUFillCRTblDesc(hUTILSession hSession, CRTblDesc *desc, const QString &tablePath, const QString &password);
// 0 only when the rebuilt table is in place and sound.
int TURebuildTable(hUTILSession hSession, const QString &tablePath, const QString &driverType,
                   const QString &backupName, const QString &keyviolName, const QString &problemName, CRTblDesc *desc);
// The progress callback of the session (empty: none).
int TURegisterProgress(hUTILSession hSession, const TUProgreso &callback);

// What the last failing call reported.
QString TUUltimoError();
