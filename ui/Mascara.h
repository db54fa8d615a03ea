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

// Whether a text pasted into a box with this mask (classic notation) can be placed as it is:
// besides blanks at its ends, only characters the mask takes (digits where it asks for
// digits) and the mask's own separators, and no more of them than the mask has places. The
// line edit would otherwise skip what does not fit and place the rest where it does not
// belong ("2011-02-03" pasted into a date would become 20/11/0203).
bool PegadoEncaja(const QString &mascara, const QString &pegado);

// The notice that refuses such a paste, naming the text and the form the box expects
// ("__/__/____").
QString MensajePegadoNoEncaja(const QString &mascara, const QString &pegado);
