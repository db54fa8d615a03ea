/*
 * Writes the program's number texts: the amounts of the declaration file, the LIKE pattern of the
 * text searches, two-digit months and the years a declaration can have. FormatearImporte reads the
 * double's exact binary value as m·2^e. Whole numbers go through enteroExacto's multi-limb decimal
 * arithmetic; fractions go through one 128-bit product that is cut to thousandths and then rounded
 * to cents.
 */
#include "data/Formato.h"

#include "data/engine/Errors.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ddjj {

namespace {

// Decimal digits of m * 2^e, e >= 0, by schoolbook arithmetic on base 10^9 limbs.
std::string enteroExacto(std::uint64_t m, int e)
{
    constexpr std::uint32_t kBase = 1000000000u;
    std::vector<std::uint32_t> limbs; // least significant first
    while (m > 0) {
        limbs.push_back(static_cast<std::uint32_t>(m % kBase));
        m /= kBase;
    }
    while (e > 0) {
        // A limb is below 10^9, and 10^9·2^29 is about 5.4·10^17, so adding the carry still fits
        // in 64 bits. Example: m = 3, e = 2 gives the single limb 12, so "12".
        const int paso = e < 29 ? e : 29; // limb * 2^29 stays well inside 64 bits
        std::uint64_t acarreo = 0;
        for (auto &limb : limbs) {
            const std::uint64_t x = (static_cast<std::uint64_t>(limb) << paso) + acarreo;
            limb = static_cast<std::uint32_t>(x % kBase);
            acarreo = x / kBase;
        }
        while (acarreo > 0) {
            limbs.push_back(static_cast<std::uint32_t>(acarreo % kBase));
            acarreo /= kBase;
        }
        e -= paso;
    }
    if (limbs.empty())
        return "0";
    // Only the most significant limb is written without padding; limbs {5, 1} give "1" followed by
    // "000000005".
    std::string out = std::to_string(limbs.back());
    for (auto i = limbs.size() - 1; i-- > 0;) {
        const std::string parte = std::to_string(limbs[i]);
        out.append(9 - parte.size(), '0');
        out += parte;
    }
    return out;
}

} // namespace

QString FormatearImporte(double value)
{
    if (!std::isfinite(value))
        throw eng::EngineError(eng::ErrConversion,
                               QString("'%1' is not a valid floating point value").arg(value));

    const QString signo = value < 0 ? QStringLiteral("-") : QString();
    int exp2 = 0;
    const double fraccion = std::frexp(std::fabs(value), &exp2);
    // The magnitude is exactly m * 2^e with a 53-bit integer m.
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraccion, 53));
    const int e = exp2 - 53;

    if (e >= 0) // a whole number: no decimals to round
        return signo + QString::fromLatin1(enteroExacto(m, e)) + QStringLiteral(".00");

    // Thousandths of the magnitude, cut (not rounded): floor(m * 1000 / 2^-e).
    const int k = -e;
    // Example: 2.675 is stored as 2.67499999…, so the cut thousandths are 2674; the last digit 4
    // is below 5, which leaves 267 cents and "2.67".
    const unsigned __int128 producto = static_cast<unsigned __int128>(m) * 1000u;
    // A shift of 128 or more is undefined for the 128-bit type, so those tiny magnitudes are taken
    // as 0 thousandths.
    const auto milesimos = k < 128 ? static_cast<std::uint64_t>(producto >> k) : std::uint64_t{0};
    std::uint64_t centesimos = milesimos / 10;
    if (milesimos % 10 >= 5)
        ++centesimos;
    return signo + QString::number(centesimos / 100) + kSeparadorDecimal
           + QStringLiteral("%1").arg(centesimos % 100, 2, 10, QChar(u'0'));
}

QString PatronBusqueda(const QString &text)
{
    int inicio = 0;
    // "  juan perez" gives "%juan%perez%"; a trailing blank also becomes '%' ("juan " gives
    // "%juan%%").
    while (inicio < text.size() && text[inicio].unicode() <= 32)
        ++inicio;
    if (inicio == text.size())
        return QString();
    QString patron = text.mid(inicio);
    patron.replace(u' ', u'%');
    return QChar(u'%') + patron + QChar(u'%');
}

// Only a one-character text is padded; an empty text stays empty.
QString MesDosDigitos(const QString &mes) { return mes.size() == 1 ? QLatin1Char('0') + mes : mes; }

bool AnioDeDeclaracion(qint64 anio) { return anio >= 1000 && anio <= 9999; }

} // namespace ddjj
