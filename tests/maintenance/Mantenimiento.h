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

// The texts of the backup and recovery boxes.
inline const QString kTitulo = QStringLiteral(" Atención");
inline const QString kPregunta = QStringLiteral(
    "\rSe Restaurará la Información del Archivo Seleccionado\r"
    "Esto causará la Perdida de la Información Actual de la Base de Datos\r\r¿Está Seguro de Proceder?");
inline const QString kConfirma = QStringLiteral("\r¿Está seguro de Perder toda la Información Actual de la Base de Datos?");
inline const QString kExito = QStringLiteral("\rTransacción Finalizada con Exito.");
inline const QString kFracaso = QStringLiteral("\rTransacción No ha Finalizado con Exito.\r\r");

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
    // The same from an archive chosen with "&Abrir" (its name typed in the file dialog); with
    // `carpeta`, that folder picked in the list afterwards.
    void RecuperarArchivo(const QString &zip, const QString &carpeta = QString());
    // "&Reparar Base de Datos", "&Reparar", then "&Volver"; the memo shown at the end.
    QString Reparar();

    QString Juego() const;   // today's set in the default folder

    Carpeta carpeta;
    FakeMessages msgs;
    std::unique_ptr<Aplicacion> app;
};
