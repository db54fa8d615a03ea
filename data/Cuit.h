#pragma once
#include <QString>

namespace ddjj {

// Check-digit test of a CUIT/CUIL. An empty text is valid. Otherwise the text must read as a
// signed 64-bit whole number (leading blanks and a sign allowed), else the number reader's
// conversion error (eng::EngineError, eng::ErrConversion) is raised. The number's canonical
// decimal form must have 11 characters whose last is the modulo-11 check digit of the first ten,
// weighted 5432765432 (a check of 10 or 11 counts as 0). A ten-digit negative number raises the
// conversion error for the text "-".
bool CuitCuilValido(const QString &text);

} // namespace ddjj
