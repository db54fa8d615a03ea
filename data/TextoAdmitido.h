#pragma once
// What a text field may hold. Every text of the tables ends up in the declaration file, which
// is written in Windows-1252, one record per line, fields quoted and separated by commas: a
// stored text keeps to the characters that code page represents and holds no control
// character (no line break, no tab). The table rule and the text boxes share these pieces.
#include <QString>
#include <QStringView>

#include <optional>

namespace ddjj {

// True when the character can be written in Windows-1252 and is not a control character.
bool CaracterAdmitido(char32_t c);

// The first character of `texto` that a field cannot hold, if any (a broken surrogate pair
// counts as that unit).
std::optional<char32_t> PrimerCaracterNoAdmitido(QStringView texto);

// The notice that refuses `c`, naming it.
QString MensajeCaracterNoAdmitido(char32_t c);

// Upper case that stays within Windows-1252, one character for one: a letter whose capital
// Windows-1252 lacks ("µ", "ß") stays as it is, so the text keeps its length.
QString MayusculasWindows1252(const QString &texto);

// A text as a one-line box takes it: each line break ("\r\n", "\r", "\n" and the Unicode
// line and paragraph separators) and each tab becomes one blank. `cursor`, a position in
// `texto`, is moved to the same place in the result.
QString EnUnaLinea(const QString &texto, int *cursor = nullptr);

} // namespace ddjj
