#pragma once
// The program on a generated year of a notary's work: tables open, main window on screen, every
// message box recorded; what the tables hold read back by the sqlite3 command line.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "tests/support/Cajas.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"
#include "tests/support/FakeMessages.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

// Every row of every table file of a folder, table by table, as the sqlite3 command line reads
// them (in stored order).
QMap<QString, QStringList> Filas(const QString &carpeta);
QStringList FilasDe(const QString &archivo);
// The bytes of each ordinary file at the top of a folder, by name.
QMap<QString, QByteArray> Contenidos(const QString &carpeta);
// Overwrites `n` bytes in the middle of a file.
void Daniar(const QString &archivo, qint64 n = 4096);

class Mantenimiento : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program on the data folder (again, after a stop).
    void Iniciar();
    void Detener();
    TFPrincipal &principal() { return *app->principal; }
    TDModulo &dm() { return *app->modulo; }

    // Picks a folder in a window's folder list, as a click on it does.
    static void ElegirCarpeta(QDialog &w, const QString &carpeta);
    // A backup through "&Generar Copia de Respaldo" into the default folder; the set's path.
    QString HacerCopia();
    // "R&ecuperar desde Copia de Respaldo" from `origen`, then "&Volver".
    void Recuperar(const QString &origen);
    // "&Reparar Base de Datos", "&Reparar", then "&Volver"; the memo shown at the end.
    QString Reparar();

    QString Juego() const;   // today's set in the default folder

    Carpeta carpeta;
    FakeMessages msgs;
    std::unique_ptr<Aplicacion> app;
};
