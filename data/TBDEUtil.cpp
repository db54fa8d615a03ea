#include "data/TBDEUtil.h"
#include "data/engine/Errors.h"

void ComprobarTU(int resultado)
{
    if (resultado != 0)
        throw eng::EngineError(resultado, TUUltimoError());
}

TBDEUtil::TBDEUtil() { ComprobarTU(TUInit(&vhtSession)); }

// A session that cannot be ended holds nothing: the failure has nothing left to protect.
TBDEUtil::~TBDEUtil() { TUExit(vhtSession); }

bool TBDEUtil::FillCursorProps(const QString &tablePath) { return TUFillCURProps(vhtSession, tablePath, &CursorProps) == 0; }

void TBDEUtil::RegisterProgress()
{
    TURegisterProgress(vhtSession, [](qint64) { return 0; });
}

void TBDEUtil::UnregisterProgress() { TURegisterProgress(vhtSession, {}); }
