#pragma once
// The program running on a fresh copy of the delivered database: tables open, main window on
// screen, every message box recorded by the double.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "tests/support/Cajas.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"
#include "tests/support/FakeMessages.h"

#include <QVariantMap>
#include <gtest/gtest.h>

#include <memory>

class Programa : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TFPrincipal &principal() { return *app->principal; }
    TDModulo &dm() { return *app->modulo; }

    // Enters the notary through the "&Escribano" command and saves it.
    void IngresarEscribano();
    // Adds a row straight into a table file (test data, not a user's step); returns the value
    // of its first field (the auto-increment key where the table has one).
    qint64 AgregarFila(const QString &tableFile, const QVariantMap &values);
    // A statement of the test's own through the program's session (a temporary trigger that
    // refuses a step's statement, for one).
    void Sql(const QString &sql);

    Carpeta carpeta;
    FakeMessages msgs;
    std::unique_ptr<Aplicacion> app;
};

// The value of a field of a table's current row, as text.
QString Valor(eng::Dataset *t, const QString &field);
