// The printed declaration form is created at start-up, last, and shown through the report engine.
#include "app/Aplicacion.h"
#include "app/TFPrincipal.h"
#include "data/TDModulo.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "tests/support/Carpeta.h"
#include "tests/support/Conductor.h"
#include "tests/support/FakeMessages.h"

#include <QPrintPreviewDialog>
#include <gtest/gtest.h>

TEST(FormularioImpreso, CreatedLastAndPreviewedByTheReportEngine)
{
    Carpeta c;
    c.copiarBaseEntregada();
    FakeMessages msgs;
    Aplicacion app(c.path(), c.config());
    TQRDeclaracionJurada *form = app.QRDeclaracionJurada;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent(), app.principal);
    // children() lists children in creation order, so the form must be the last one created.
    EXPECT_EQ(app.principal->children().last(), form) << "the last object created at start-up";

    app.modulo->AbrirTablas();
    form->QRLPara.Caption = TQRDeclaracionJurada::kParaKaru;
    // The second callable receives the dialog opened by the first: it must be the report engine's
    // preview, titled with the form's title, and it is rejected so that Preview returns.
    ConVentana([&] { form->Preview(app.principal); },
               [](QDialog &d) {
                   EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(&d), nullptr);
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("Resumen de Operaciones"));
                   d.reject();
               });
    // The whole run, preview included, must show no message.
    EXPECT_TRUE(msgs.shown.empty());
}
