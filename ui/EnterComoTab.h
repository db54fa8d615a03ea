#pragma once
// Data-entry windows see every key before their controls: Enter (Return or the keypad's
// Enter) moves the focus to the next control in tab order, as Tab does, and is then
// discarded, so no box, button or default button ever receives it. Other keys pass.
#include <QWidget>

// Applies the behaviour to window and to every control it holds, now or later.
void InstalarEnterComoTab(QWidget *window);
