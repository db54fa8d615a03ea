#pragma once
// The edit masks of the bound boxes: the classic notation the fields carry ("!99/99/0000;1;_")
// as Qt's line edit reads it, and what the box's masked text means as a value.
#include <QString>

// The classic mask written for QLineEdit::setInputMask: '0' (a required digit) and '9' (an
// optional one) swap, "!" goes, the blank character (after the second ';', "_" by default)
// stays.
QString MascaraQt(const QString &mascara);

// The value a masked box's text stands for: unfilled positions ('_') are not data, blanks at
// the ends go, and a text without a letter or digit (the bare separators) is empty.
QString TextoDeMascara(const QString &mostrado);
