#include "data/Cuit.h"

#include "data/engine/Errors.h"

#include <cstdint>
#include <limits>

namespace ddjj {

namespace {

eng::EngineError errorConversion(const QString &text)
{
    return eng::EngineError(eng::ErrConversion, QString("'%1' is not a valid integer value").arg(text));
}

// The number reader: leading blanks, an optional sign, then decimal digits to the end of the
// text, within the range of a signed 64-bit integer.
std::int64_t leerEntero64(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negativo = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negativo = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw errorConversion(text);
    // Accumulate the magnitude; the negative range is one larger than the positive one.
    const std::uint64_t limite = negativo
        ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
        : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitud = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            throw errorConversion(text);
        const std::uint64_t digito = c.unicode() - u'0';
        if (magnitud > (limite - digito) / 10)
            throw errorConversion(text);
        magnitud = magnitud * 10 + digito;
    }
    if (negativo)
        return magnitud == limite ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitud);
    return static_cast<std::int64_t>(magnitud);
}

// One character of the canonical form read back as a number.
int digito(QChar c)
{
    if (c < u'0' || c > u'9')
        throw errorConversion(QString(c));
    return c.unicode() - u'0';
}

} // namespace

bool CuitCuilValido(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QString canonico = QString::number(leerEntero64(text));
    if (canonico.size() != 11)
        return false;
    static const char kPesos[] = "5432765432";
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += digito(canonico[i]) * (kPesos[i] - '0');
    int verificador = 11 - suma % 11;
    if (verificador >= 10)
        verificador = 0;
    return digito(canonico[10]) == verificador;
}

} // namespace ddjj
