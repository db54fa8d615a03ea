/*
 * Turns numbers and dates into text and dates back from text with the program's fixed conventions.
 * FormatFloat cuts the format into prefix, numeric section and suffix, gets the shortest decimal
 * digits of the magnitude from std::to_chars, places them around the decimal point and rounds on
 * the digit string itself, so binary rounding never shifts a half. It then trims and pads to the
 * format's minimum digits and groups thousands. FormatDate and ParseDate both use DD/MM/YYYY.
 */
#include "data/engine/Formats.h"

#include <charconv>
#include <cmath>
#include <string>

namespace eng {

namespace {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Only these start the numeric section; a ',' merely continues it, so a comma before the first
// placeholder stays part of the prefix.
bool esPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.'; }

bool esDeSeccion(QChar c) { return esPlaceholder(c) || c == u','; }

// The integer digits with a blank between thousands.
QString agrupar(const QString &entero)
{
    QString out;
    const int n = entero.size();
    for (int i = 0; i < n; ++i) {
        // A blank goes wherever a multiple of three digits remains: "1234567" gets one before
        // positions 1 and 4, giving "1 234 567".
        if (i > 0 && (n - i) % 3 == 0)
            out += kSeparadorMiles;
        out += entero[i];
    }
    return out;
}

// Adds one unit at the last digit of a string of decimal digits; returns false on a carry out
// of the first digit (the caller then puts a "1" in front).
bool incrementar(std::string &digitos)
{
    // "199" becomes "200" and returns true; "99" becomes "00" and returns false.
    for (auto i = digitos.size(); i-- > 0;) {
        if (digitos[i] != '9') {
            ++digitos[i];
            return true;
        }
        digitos[i] = '0';
    }
    return false;
}

} // namespace

QString FormatFloat(const QString &format, double v)
{
    // Split the format into prefix, numeric section and suffix.
    int inicio = 0;
    // "$ #,##0.00" splits into prefix "$ ", section "#,##0.00" and suffix "".
    while (inicio < format.size() && !esPlaceholder(format[inicio]))
        ++inicio;
    int fin = inicio;
    while (fin < format.size() && esDeSeccion(format[fin]))
        ++fin;
    const QString prefijo = format.left(inicio);
    const QString sufijo = format.mid(fin);
    const QString seccion = format.mid(inicio, fin - inicio);

    const int punto = seccion.indexOf(u'.');
    const QString parteEntera = punto < 0 ? seccion : seccion.left(punto);
    const QString parteDecimal = punto < 0 ? QString() : seccion.mid(punto + 1);
    // For "#,##0.00": minEnteros 1, grouping on, minDecimales 2 and maxDecimales 2.
    const int minEnteros = parteEntera.count(u'0');
    const bool agrupa = parteEntera.contains(u',');
    const int minDecimales = parteDecimal.count(u'0');
    const int maxDecimales = minDecimales + parteDecimal.count(u'#');

    if (std::isnan(v))
        return prefijo + QStringLiteral("NAN") + sufijo;
    if (std::isinf(v))
        return prefijo + (v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF")) + sufijo;

    // Shortest decimal form of the magnitude: digits d0.d1d2... times 10^exp.
    char buf[64];
    // Without a precision, scientific to_chars gives the shortest digits that read back to the
    // same double: 12.345 gives "1.2345e+01", so digitos "12345" and exp 1. The sign is added
    // later.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string texto(buf, res.ptr);
    const auto posE = texto.find('e');
    std::string digitos;
    for (std::size_t i = 0; i < posE; ++i)
        if (texto[i] != '.')
            digitos += texto[i];
    const int exp = std::stoi(texto.substr(posE + 1));

    // Lay the digits out around the decimal point at position p.
    std::string s;
    // p counts the integer digits. For 0.05, exp is -2 and p is -1, so s becomes "005" with p 1,
    // that is 0.05.
    int p = exp + 1;
    if (p <= 0) {
        s = std::string(1 - p, '0') + digitos;
        p = 1;
    } else {
        s = digitos;
        if (static_cast<int>(s.size()) < p)
            s.append(p - s.size(), '0');
    }

    // Round half away from zero at maxDecimales.
    const auto corte = static_cast<std::size_t>(p + maxDecimales);
    if (s.size() > corte) {
        const bool sube = s[corte] >= '5';
        s.resize(corte);
        if (sube && !incrementar(s)) {
            s.insert(s.begin(), '1');
            ++p;
        }
    } else {
        // Short strings are padded with zeros to exactly maxDecimales digits.
        s.append(corte - s.size(), '0');
    }

    std::string entero = s.substr(0, p);
    std::string decimales = s.substr(p);
    // Zero is decided after rounding, so -0.001 under "0.00" shows "0.00" with no minus sign.
    const bool esCero = s.find_first_not_of('0') == std::string::npos;
    const auto primero = entero.find_first_not_of('0');
    // Leading zeros are dropped, then restored up to minEnteros; with "#.##", 0.5 keeps an empty
    // integer part and shows ".5".
    entero = primero == std::string::npos ? std::string() : entero.substr(primero);
    if (static_cast<int>(entero.size()) < minEnteros)
        entero.insert(0, minEnteros - entero.size(), '0');
    // Trailing zeros are trimmed down to minDecimales: "0.0#" shows 1.5 as "1.5", not "1.50".
    while (static_cast<int>(decimales.size()) > minDecimales && decimales.back() == '0')
        decimales.pop_back();
    // When nothing remains, as with "#.##" and 0, the output is "0".
    if (entero.empty() && decimales.empty())
        entero.push_back('0');

    QString numero = QString::fromLatin1(entero);
    if (agrupa)
        numero = agrupar(numero);
    if (!decimales.empty())
        numero += kSeparadorDecimal + QString::fromLatin1(decimales);
    if (v < 0 && !esCero)
        numero.prepend(u'-');
    return prefijo + numero + sufijo;
}

QString FormatDate(const QDate &d)
{
    return d.isValid() ? d.toString(QString::fromLatin1(kFormatoFecha)) : QString();
}

bool ParseDate(const QString &text, QDate *out)
{
    QString limpio = text;
    // The mask's '_' fillers become blanks, which the trim of each part then drops: "5_/03/2011"
    // gives day "5".
    limpio.replace(u'_', u' ');
    const QStringList partes = limpio.split(kSeparadorFecha);
    if (partes.size() != 3)
        return false;
    int valores[3];
    // Day and month take one or two digits, the year exactly four; signs and any other character
    // are refused.
    const int maxLargo[3] = {2, 2, 4};
    const int minLargo[3] = {1, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const QString parte = partes[i].trimmed();
        if (parte.size() < minLargo[i] || parte.size() > maxLargo[i])
            return false;
        for (QChar c : parte)
            if (!esDigito(c))
                return false;
        valores[i] = parte.toInt();
    }
    // QDate takes year, month, day; an impossible date such as 31/02/2011 is invalid and the text
    // is refused.
    const QDate fecha(valores[2], valores[1], valores[0]);
    if (!fecha.isValid())
        return false;
    if (out)
        *out = fecha;
    return true;
}

} // namespace eng
