// FormatearImporte on any double: a finite value gives "-"?digits "." two digits, within a cent
// of the value (cut after the third decimal, then rounded); an infinite or NaN value gives the
// conversion error.
#include "data/Formato.h"
#include "data/engine/Errors.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double valor = 0;
    if (size >= sizeof valor)
        std::memcpy(&valor, data, sizeof valor);
    else if (size > 0)
        valor = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).toDouble();
    QString texto;
    try {
        texto = ddjj::FormatearImporte(valor);
    } catch (const eng::EngineError &e) {
        if (std::isfinite(valor) || e.code() != eng::ErrConversion)
            std::abort();
        return 0;
    }
    if (!std::isfinite(valor))
        std::abort();
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]+\\.[0-9][0-9]$"));
    if (!forma.match(texto).hasMatch())
        std::abort();
    if (texto.startsWith(QLatin1Char('-')) != std::signbit(valor) && valor != 0)
        std::abort();
    if (std::fabs(valor) < 1e12) {   // where a double still tells thousandths apart
        const double leido = texto.toDouble();
        if (std::fabs(leido - valor) > 0.0051 + std::fabs(valor) * 1e-15)
            std::abort();
    }
    return 0;
}
