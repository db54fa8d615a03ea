/*
 * The test fixture's steps: SetUp copies the delivered database into the test folder, starts the
 * application on it and shows the main window; TearDown destroys the application. The helpers
 * enter the notary through the main window's dialog, or reach the tables directly through the data
 * module's first session.
 */
#include "tests/support/Programa.h"
#include "data/engine/Table.h"

#include <QAction>
#include <QPushButton>

void Programa::SetUp()
{
    // The copy must be in place before Aplicacion opens its tables from the folder.
    carpeta.copiarBaseEntregada();
    app = std::make_unique<Aplicacion>(carpeta.path(), carpeta.config());
    principal().FormActivate();
    principal().show();
    ASSERT_TRUE(dm().TPersonas->isActive());
}

void Programa::TearDown() { app.reset(); }

void Programa::IngresarEscribano()
{
    const int r = ConVentana([&] { principal().MEscribano->trigger(); },
                             [&](QDialog &w) {
                                 Escribir(Control(&w, "EApellidoNombre"), "GARCIA LUIS ALBERTO");
                                 Escribir(Control(&w, "ECuit"), "20123456786");
                                 Escribir(Control(&w, "EDomicilio"), "SAN MARTIN 1200");
                                 Escribir(Control(&w, "ELocalidad"), "GODOY CRUZ");
                                 Clic(Control(&w, "BGuardar"));
                             });
    ASSERT_EQ(r, QDialog::Accepted);
    ASSERT_EQ(dm().TEscribano->recordCount(), 1);
    // Messages shown while entering the notary are dropped, so a test's checks of msgs start
    // empty.
    msgs.shown.clear();
}

qint64 Programa::AgregarFila(const QString &tableFile, const QVariantMap &values)
{
    eng::Table t(dm().Sesion1);
    t.setDatabaseName(TDModulo::kAlias);
    t.setTableName(tableFile);
    t.open();
    t.insert();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        t.field(it.key())->setValue(it.value());
    t.post();
    t.flushBuffers();
    // Read after posting and flushing, so an auto-increment key holds the value the insert gave
    // it.
    const qint64 clave = t.fields().first()->asInteger();
    t.close();
    return clave;
}

void Programa::Sql(const QString &sql)
{
    eng::Query q(dm().Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    q.setSql(sql);
    q.execSql();
}

QString Valor(eng::Dataset *t, const QString &field) { return t->field(field)->asString(); }
