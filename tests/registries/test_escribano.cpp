// The notary window, driven through the main window's "&Escribano" command.
#include "registries/TFEscribano.h"
#include "tests/support/Programa.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kIncompletos = QStringLiteral("\rDatos del Escribano Incompletos.\r\rVerifique.");
const QString kCuitInvalido = QStringLiteral("\rEl Número de C.U.I.T. es Inválido.\r\rVerifique, por favor.");

// True only when all five registry commands of the main window are enabled; a single disabled
// command makes it false. The tests use it to follow whether a notary record exists.
bool RegistrosHabilitados(TFPrincipal &p)
{
    return p.MEscrituras->isEnabled() && p.SBPadronPersonas->isEnabled() && p.SBPadronMartilleroVendedor->isEnabled()
        && p.SBAdmEscrituras->isEnabled() && p.SBAdmddjj->isEnabled();
}

class Escribano : public Programa {
protected:
    // Opens the notary window through its menu action and runs accion in it. It returns the
    // dialog's result, which the tests compare with Accepted or Rejected.
    int abrir(const std::function<void(QDialog &)> &accion)
    {
        return ConVentana([&] { principal().MEscribano->trigger(); }, accion);
    }
};

} // namespace

TEST_F(Escribano, LayoutLabelsHintsAndReadOnlyProvince)
{
    abrir([&](QDialog &w) {
        EXPECT_EQ(w.windowTitle(), "Datos del Escribano");
        const QList<QPair<QString, QString>> filas = {
            {"EApellidoNombre", "Apellido y Nombre:"}, {"ECuit", "C.U.I.T.:"},
            {"EDomicilio", "Domicilio:"},              {"ELocalidad", "Localidad:"},
            {"EProvincia", "Provincia"},               {"ECodigoPostal", "Código Postal:"},
            {"EEmail", "Correo Electrónico:"}};
        // Starts above any real position so that the first row passes. Each later box must stand
        // strictly lower than the one before, which fixes the order of the rows from top to
        // bottom.
        int y = -1;
        for (const auto &[name, label] : filas) {
            QWidget *c = Control(&w, name);
            EXPECT_EQ(NombreAccesible(c), label) << name.toStdString();
            EXPECT_GT(c->y(), y) << name.toStdString() << " stands under the row before";
            y = c->y();
        }
        EXPECT_EQ(Control<QPushButton>(&w, "BGuardar")->text(), "&Guardar");
        EXPECT_EQ(Control(&w, "BGuardar")->toolTip(), "Acepta los Datos Incorporados");
        EXPECT_EQ(Control<QPushButton>(&w, "BCancelar")->text(), "&Cancelar");
        EXPECT_EQ(Control(&w, "BCancelar")->toolTip(), "Cancela las Modificaciones");
        auto *provincia = Control<QLineEdit>(&w, "EProvincia");
        EXPECT_TRUE(provincia->isReadOnly());
        EXPECT_EQ(provincia->text(), "MENDOZA") << "the delivered database gives the province";
        // The window opens with the focus on the name box, so typing right after opening goes into
        // the name.
        EXPECT_EQ(Foco(), "EApellidoNombre");
        Clic(Control(&w, "BCancelar"));
    });
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(Escribano, EnterWalksTheTabOrderAndNeverReachesABox)
{
    abrir([&](QDialog &w) {
        Teclear("PEREZ");
        const QStringList orden = {"ECuit", "EDomicilio", "ELocalidad", "ECodigoPostal", "EEmail",
                                   "BGuardar", "BCancelar", "EApellidoNombre"};
        // Each Return moves the focus one step along the tab order, through both buttons and back
        // to the name. No box's text changes and no notice appears.
        for (const QString &siguiente : orden) {
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), siguiente);
        }
        Tecla(Qt::Key_Enter);   // the keypad's Enter too
        EXPECT_EQ(Foco(), "ECuit");
        EXPECT_TRUE(w.isVisible()) << "Enter on the buttons neither saved nor cancelled";
        EXPECT_EQ(Control<QLineEdit>(&w, "EApellidoNombre")->text(), "PEREZ");
        Clic(Control(&w, "BCancelar"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_TRUE(dm().TEscribano->isEmpty());
}

// First a cancelled entry, then the real one, then a cancelled correction.
TEST_F(Escribano, CancelOnceThenSaveThenCancelACorrection)
{
    // There is no IngresarEscribano here: the notary table starts empty, so the registry commands
    // start disabled.
    eng::Table *t = dm().TEscribano;
    EXPECT_FALSE(RegistrosHabilitados(principal()));

    // The first attempt is cancelled. The dialog ends Rejected, the table stays empty and back in
    // Browse so no insert is left pending, and the commands stay disabled.
    EXPECT_EQ(abrir([&](QDialog &w) {
                  Teclear("garcia");
                  EXPECT_EQ(Control<QLineEdit>(&w, "EApellidoNombre")->text(), "GARCIA");
                  Clic(Control(&w, "BCancelar"));
              }),
              QDialog::Rejected);
    EXPECT_TRUE(t->isEmpty());
    EXPECT_EQ(t->state(), eng::Dataset::State::Browse);
    EXPECT_FALSE(RegistrosHabilitados(principal()));

    EXPECT_EQ(abrir([&](QDialog &w) {
                  EXPECT_EQ(Control<QLineEdit>(&w, "EApellidoNombre")->text(), "") << "nothing left of the first try";
                  // Each Return leaves a box and moves to the next: name, CUIT, address, and then
                  // the locality, which is typed but not left.
                  Teclear("garcia luis");
                  Tecla(Qt::Key_Return);
                  Teclear("20123456786");
                  Tecla(Qt::Key_Return);
                  Teclear("san martin 1200");
                  Tecla(Qt::Key_Return);
                  Teclear("godoy cruz");
                  // Saved with the accelerator from the locality box: its text reaches the
                  // record before the check.
                  Control<QPushButton>(&w, "BGuardar")->click();
              }),
              QDialog::Accepted);
    // The boxes that were never touched store null, not an empty string. The province is filled
    // without any typing.
    EXPECT_TRUE(msgs.shown.empty());
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(Valor(t, "Apellido_Nombre"), "GARCIA LUIS");
    EXPECT_EQ(Valor(t, "Cuit"), "20123456786");
    EXPECT_EQ(Valor(t, "Domicilio"), "SAN MARTIN 1200");
    EXPECT_EQ(Valor(t, "Localidad"), "GODOY CRUZ");
    EXPECT_EQ(Valor(t, "Provincia"), "MENDOZA");
    EXPECT_TRUE(t->field("Codigo_Postal")->isNull());
    EXPECT_TRUE(t->field("E_mail")->isNull());
    // Saving the notary record enables the registry commands.
    EXPECT_TRUE(RegistrosHabilitados(principal()));

    EXPECT_EQ(abrir([&](QDialog &w) {
                  EXPECT_EQ(Control<QLineEdit>(&w, "EApellidoNombre")->text(), "GARCIA LUIS");
                  // A correction of two fields followed by Cancel; both fields are checked below
                  // as unchanged.
                  Escribir(Control(&w, "EDomicilio"), "LAS HERAS 50");
                  Escribir(Control(&w, "ECodigoPostal"), "5501");
                  Clic(Control(&w, "BCancelar"));
              }),
              QDialog::Rejected);
    // The table is refreshed so that the values read come from the table after the cancel.
    t->refresh();
    EXPECT_EQ(Valor(t, "Domicilio"), "SAN MARTIN 1200");
    EXPECT_TRUE(t->field("Codigo_Postal")->isNull());
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(Escribano, InvalidCuitKeepsTheFormerValue)
{
    // IngresarEscribano leaves a record whose CUIT is 20123456786. The text typed below differs
    // from it only in the last digit, and the check-digit rule refuses it.
    IngresarEscribano();
    abrir([&](QDialog &w) {
        auto *cuit = Control<QLineEdit>(&w, "ECuit");
        Escribir(cuit, "20123456785");
        // Return tries to leave the box: the notice appears, the focus stays, and the box goes
        // back to the stored CUIT.
        Tecla(Qt::Key_Return);
        ComprobarCajas(msgs, {AvisoEsperado(kCuitInvalido)});
        EXPECT_EQ(Foco(), "ECuit");
        EXPECT_EQ(cuit->text(), "20123456786");
        EXPECT_EQ(Valor(dm().TEscribano, "Cuit"), "20123456786");
        // Saving afterwards raises no notice and keeps the former CUIT.
        Clic(Control(&w, "BGuardar"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(Valor(dm().TEscribano, "Cuit"), "20123456786");
}

// The check reads the record, field by field in order; the first empty one names the box that
// gets the focus. The province cannot be typed here: when it is empty the focus stays put.
struct CasoIncompleto {
    // The record field that this case leaves empty.
    const char *campo;
    const char *foco;   // nullptr: the focus stays where it was
};

void PrintTo(const CasoIncompleto &c, std::ostream *os) { *os << c.campo; }

class EscribanoIncompleto : public Escribano, public ::testing::WithParamInterface<CasoIncompleto> {};

TEST_P(EscribanoIncompleto, MessageAndFocus)
{
    const CasoIncompleto caso = GetParam();
    // The list follows the order of the check, and each case leaves out exactly one field, so the
    // left-out field is the first empty one.
    const QList<QPair<QString, QString>> campos = {{"Apellido_Nombre", "EApellidoNombre"},
                                                   {"Cuit", "ECuit"},
                                                   {"Domicilio", "EDomicilio"},
                                                   {"Localidad", "ELocalidad"}};
    const QMap<QString, QString> textos = {{"Apellido_Nombre", "GARCIA LUIS"},
                                           {"Cuit", "20123456786"},
                                           {"Domicilio", "SAN MARTIN 1200"},
                                           {"Localidad", "GODOY CRUZ"}};
    abrir([&](QDialog &w) {
        // The province box is read-only, so for this case the field is cleared in the record
        // itself.
        if (QString(caso.campo) == "Provincia")
            dm().TEscribano->field("Provincia")->clear();
        for (const auto &[campo, edit] : campos)
            if (campo != caso.campo)
                Escribir(Control(&w, edit), textos[campo]);
        // The e-mail box is written last so that it holds the focus when Guardar is clicked; a
        // case where the focus does not move finds it there.
        Escribir(Control(&w, "EEmail"), "garcia@example.com");
        // As the accelerator does: the focus stays in the e-mail box.
        Control<QPushButton>(&w, "BGuardar")->click();
        // The save is refused. One notice appears, the window stays open and the record is still
        // being edited. The focus goes to the empty field's box, or stays in the e-mail box for
        // the province.
        ComprobarCajas(msgs, {AvisoEsperado(kIncompletos)});
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(dm().TEscribano->isEditing());
        EXPECT_EQ(Foco(), caso.foco ? caso.foco : "EEmail");
        Clic(Control(&w, "BCancelar"));
    });
    // Cancelling afterwards leaves the table empty.
    EXPECT_TRUE(dm().TEscribano->isEmpty());
}

// One instance per checked field; the province case carries nullptr as its focus.
INSTANTIATE_TEST_SUITE_P(Campos, EscribanoIncompleto,
                         ::testing::Values(CasoIncompleto{"Apellido_Nombre", "EApellidoNombre"},
                                           CasoIncompleto{"Cuit", "ECuit"},
                                           CasoIncompleto{"Domicilio", "EDomicilio"},
                                           CasoIncompleto{"Localidad", "ELocalidad"},
                                           CasoIncompleto{"Provincia", nullptr}));
