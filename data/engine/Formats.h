#pragma once
// Number and date text conventions of the whole program: decimal point ".", a blank between
// thousands, dates DD/MM/YYYY. They are fixed and never follow the system's regional settings.
// The engine's fields show and read their values with them.
#include <QChar>
#include <QDate>
#include <QString>

namespace eng {

inline constexpr QChar kSeparadorDecimal = u'.';
inline constexpr QChar kSeparadorMiles = u' ';
inline constexpr QChar kSeparadorFecha = u'/';
inline constexpr char kFormatoFecha[] = "dd/MM/yyyy";

// Formats a number with a display format: an optional literal prefix and suffix around one
// numeric section of '0' (digit always shown) and '#' (digit shown when significant)
// placeholders, with ',' anywhere in the integer part asking for thousands grouping and '.'
// starting the decimals. No scaling: "0.00%" shows 12.5 as "12.50%". The value is rounded
// half away from zero on its shortest decimal form (12.345 shows as 12.35); a negative value
// carries "-" right before its digits ("$ -1 234.50"), unless it rounds to zero.
QString FormatFloat(const QString &format, double v);

// "05/03/2011"; an invalid date gives an empty text.
QString FormatDate(const QDate &d);

// Reads a date typed as day/month/year, as it comes from the edit mask "!99/99/0000;1;_": day and
// month of one or two digits, possibly padded with blanks or '_', the year of exactly four digits.
// Returns false (leaving *out alone) for any other text or an impossible date. out may be null.
bool ParseDate(const QString &text, QDate *out);

} // namespace eng
