#pragma once
// A data module over a fresh copy of the delivered database, with its tables open and one
// notary, plus small helpers to add rows through the tables and read the stored data back.
#include "data/TDModulo.h"
#include "tests/support/Carpeta.h"
#include "tests/support/FakeMessages.h"
#include "tests/support/Lectura.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using Valores = std::vector<std::pair<const char *, QVariant>>;

class Modulo : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta.copiarBaseEntregada();
        dm = std::make_unique<TDModulo>(carpeta.path(), carpeta.config());
        dm->AbrirTablas();
        ASSERT_TRUE(dm->TEscribano->isActive());
        Agregar(dm->TEscribano, {{"Apellido_Nombre", "ESCRIBANO DE PRUEBA"}, {"Cuit", "20123456786"}});
        ASSERT_TRUE(msgs.shown.empty());
    }

    // Appends a row with these values, posts it and returns the value of its first field
    // (the auto-increment key). The table stays on the new row.
    qint64 Agregar(eng::Table *t, const Valores &valores)
    {
        t->append();
        for (const auto &[campo, valor] : valores)
            t->field(QLatin1String(campo))->setValue(valor);
        t->post();
        return t->fields().first()->asInteger();
    }

    // A deed of the notary; stamped with a declaration when anio is given.
    qint64 Escritura(int numero, const QDate &fecha, double monto = 0, double retenido = 0, int anio = 0,
                     int anticipo = 0)
    {
        Valores v = {{"Numero_escritura", numero}, {"Fecha_escritura", fecha},
                     {"Monto_total_escritura", monto}, {"Importe_retenido", retenido}};
        if (anio) {
            v.push_back({"Anio", anio});
            v.push_back({"Anticipo", anticipo});
        }
        return Agregar(dm->TEscrituras, v);
    }

    // Positions a table on the row whose field holds the value.
    void IrA(eng::Table *t, const char *campo, const QVariant &valor)
    {
        ASSERT_TRUE(t->locate({QLatin1String(campo)}, {valor})) << campo << "=" << valor.toString().toStdString();
    }

    // Reads the stored data with a statement of our own (first column of every row).
    QVariantList Columna(const QString &sql) { return ::Columna(dm->Sesion1, sql); }
    qint64 Contar(const QString &sql) { return Columna(sql).value(0).toLongLong(); }

    // Closes a named query, sets its parameters and opens it.
    eng::Query *Abrir(eng::Query *q, const Valores &params)
    {
        q->close();
        for (const auto &[nombre, valor] : params)
            q->setParam(QLatin1String(nombre), valor);
        q->open();
        return q;
    }

    // Keeps the data folder as it is now (the tables closed, no program on it) as the template
    // from which Reiniciar makes it again.
    void GuardarPlantilla()
    {
        dm->CerrarTablas();
        dm.reset();
        plantilla = carpeta.path() + QStringLiteral("/plantilla");
        Carpeta::copiarCarpeta(carpeta.base(), plantilla);
    }
    // The data folder as the template holds it, no program on it.
    virtual void Reponer()
    {
        dm.reset();
        QDir(carpeta.base()).removeRecursively();
        Carpeta::copiarCarpeta(plantilla, carpeta.base());
    }
    // The program started afresh on the folder as the template holds it.
    void Reiniciar()
    {
        Reponer();
        dm = std::make_unique<TDModulo>(carpeta.path(), carpeta.config());
        dm->AbrirTablas();
    }
    // Whatever a failed step left in editing or inserting, abandoned.
    void CancelarEdiciones()
    {
        for (eng::Table *t : dm->Tablas())
            if (t->isEditing())
                t->cancel();
    }

    // Exactly one notice was shown since the last check, with this text.
    void UnAviso(const QString &texto)
    {
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Notice);
        EXPECT_EQ(msgs.shown[0].title, QStringLiteral("Atención"));
        EXPECT_EQ(msgs.shown[0].buttons, Messages::Buttons::Ok);
        EXPECT_EQ(msgs.shown[0].text, texto);
        msgs.shown.clear();
    }

    Carpeta carpeta;
    FakeMessages msgs;
    std::unique_ptr<TDModulo> dm;
    QString plantilla;
};
