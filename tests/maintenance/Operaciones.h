#pragma once
// The maintenance operations as the windows run them, without windows, on a small data folder
// with a backup set: what the injected-fault sweeps and the kill tests of restore and rebuild
// run.
#include "tests/data/ModuloFixture.h"

#include <QString>

// The recovery window's steps after its questions (tables released, the set staged, checked
// and put in place); the box's text when it fails, empty when it succeeds.
QString RestaurarComoVentana(TDModulo &dm, const QString &juego, const QString &base);
// What the program does when the recovery or repair window closes and the tables are shown
// again: an interrupted replacement completed, the tables opened.
void Reabrir(TDModulo &dm);
// The repair window's calls on one table (verify, then rebuild from the definition), the tables
// released first; the utility's error text when one fails, empty when it succeeds.
QString ReconstruirComoVentana(TDModulo &dm, const QString &base, const QString &tabla);
// The same without a data module (a child process that only rebuilds).
QString ReconstruirTabla(const QString &base, const QString &tabla);

// A data folder with five persons and a backup set of it taken when it had three; the folder
// kept as a template from which it is made anew.
class BaseConRespaldo : public Modulo {
protected:
    void SetUp() override;
    // The data folder as the template holds it, and no staging folder of a restore.
    void Reponer() override;

    QString juego;
};
