/*
 * Shows one modal message box for a request and reports the answer. The box is parented to the
 * active modal widget, or else to the active window, shows its text as plain text with line
 * endings made uniform, and gets Spanish captions. A question returns whether Yes was chosen; a
 * notice or error always returns true.
 */
#include "ui/CajasMensaje.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

// Created on the first call and kept for the rest of the run.
CajasMensaje &CajasMensaje::reales()
{
    static CajasMensaje cajas;
    return cajas;
}

bool CajasMensaje::show(const Shown &s)
{
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setIcon(s.kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowTitle(s.title);
    box.setTextFormat(Qt::PlainText);   // our texts are never markup
    QString shown = s.text;
    // "\r\n" is replaced before a lone '\r', so "a\r\nb" becomes "a\nb"; the other order would
    // give "a\n\nb".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    if (s.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    const int r = box.exec();
    // Escape on a question answers No.
    return s.buttons == Buttons::YesNo ? r == QMessageBox::Yes : true;
}
