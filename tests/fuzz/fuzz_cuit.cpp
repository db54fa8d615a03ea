// CuitCuilValido on any text: true, false or the conversion error, nothing else; a valid
// CUIT/CUIL is eleven digits read as a number.
#include "data/Cuit.h"
#include "data/engine/Errors.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (ddjj::CuitCuilValido(texto) && !texto.isEmpty()) {
            bool ok = false;
            const qlonglong n = texto.trimmed().toLongLong(&ok);
            if (!ok || QString::number(n).size() != 11)
                std::abort();   // called valid what is not an eleven-digit number
        }
    } catch (const eng::EngineError &e) {
        if (e.code() != eng::ErrConversion)
            std::abort();
    }
    return 0;
}
