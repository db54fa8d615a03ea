// Text entry through the real windows, typed key by key and pasted from the clipboard: what
// each box stores. Upper case within Windows-1252 (µ and ß stay), characters the declaration
// file cannot hold refused with a notice that names them (the field keeps its value), the
// limit counted in characters, line breaks and tabs pasted into a one-line box become blanks.
#include "tests/support/Programa.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Builds the notice expected when a character is refused, naming the character and its code point,
// e.g. Rechazo("Ł", "U+0141"). The whole text is compared, \r breaks included, so any change of
// wording fails every case that uses it.
QString Rechazo(const QString &caracter, const QString &codigo)
{
    return QStringLiteral("\rEl Carácter \"%1\" (%2) no es Admitido en este Dato.\r\rVerifique.").arg(caracter, codigo);
}

// Puts the text on the system clipboard and sends Ctrl+V to the widget that has the focus, so the
// paste takes the same path as a user's. Whatever the clipboard held before is replaced.
void Pegar(const QString &texto)
{
    QGuiApplication::clipboard()->setText(texto);
    Tecla(Qt::Key_V, Qt::ControlModifier);
}

// Pasted text reaches the box as one string and typed text arrives key by key; the cases use both
// because the rules must hold either way.
enum class Como { Teclea, Pega };

// One row of kCasos. control is the object name of the box in the new-person dialog, and campo is
// the TPersonas field that box writes. antes is written with Escribir before entrada, so the box
// starts from known text.
struct Caso {
    const char *nombre;
    const char *control;
    const char *campo;
    QString antes;      // typed first (plain letters)
    Como como;
    QString entrada;
    QString guardado;   // what the field holds once the box is left
    QString aviso;      // the notice shown, if any
};

// gtest calls this to print a parameter in a failure message; the name alone keeps the report
// short.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre; }

// Runs of A that fill the Razon_social box to 58, 59 and 60 characters. FullBoxTakesNoMore shows
// that 60 is its limit: a 61st letter is dropped without a notice.
const QString A58(58, QLatin1Char('A')), A59(59, QLatin1Char('A')), A60(60, QLatin1Char('A'));

// Two cases are read against the limit. With 59 A, the emoji (one character, two UTF-16 units)
// brings the refusal notice and the 59 A stay. With 58 A, pasting "BC😀D" stores 58 A plus "BC",
// which is 60 characters, and no notice is expected although the emoji is not admitted, since it
// lies past the cut. A refused paste names only its first refused character: "王府井" gives 王 and
// "ŁÓDŹ" gives Ł. A control character gets its own wording, with only the code point.
const Caso kCasos[] = {
    {"EszettStays", "ERazonSocial", "Razon_social", "", Como::Teclea, "ab ß cd", "AB ß CD", ""},
    {"MicroSignStays", "ERazonSocial", "Razon_social", "", Como::Teclea, "µsculo ÿ š ñ", "µSCULO Ÿ Š Ñ", ""},
    {"LowerCaseBoxKeepsCase", "EEmail", "E_mail", "", Como::Teclea, "José.Pérez", "José.Pérez", ""},
    {"TypedLRefused", "ERazonSocial", "Razon_social", "juan ", Como::Teclea, "Ł", "JUAN ", Rechazo("Ł", "U+0141")},
    {"TypedZRefused", "EDomicilio", "Domicilio", "calle ", Como::Teclea, "Ź", "CALLE ", Rechazo("Ź", "U+0179")},
    {"PastedChineseRefused", "EDomicilio", "Domicilio", "san", Como::Pega, "王府井", "SAN", Rechazo("王", "U+738B")},
    {"TypedEmojiRefused", "EEmail", "E_mail", "ana", Como::Teclea, "😀", "ana", Rechazo("😀", "U+1F600")},
    {"PastedLineBreaksAndTabs", "EDomicilio", "Domicilio", "", Como::Pega, "san martin\r\n1200\tdpto\n4",
     "SAN MARTIN 1200 DPTO 4", ""},
    {"PastedIntoPickList", "CBLocalidad", "Localidad", "", Como::Pega, "LUJAN\nDE CUYO", "LUJAN DE CUYO", ""},
    {"PastedRefusedInPickList", "CBProvincia", "Provincia", "", Como::Pega, "ŁÓDŹ", "", Rechazo("Ł", "U+0141")},
    {"PastedControlRefused", "ERazonSocial", "Razon_social", "ana", Como::Pega, QStringLiteral("B\aC"), "ANA",
     QStringLiteral("\rEl Carácter de Control U+0007 no es Admitido en este Dato.\r\rVerifique.")},
    {"EmojiAtTheLimitRefusedWhole", "ERazonSocial", "Razon_social", A59, Como::Teclea, "😀", A59,
     Rechazo("😀", "U+1F600")},
    {"FullBoxTakesNoMore", "ERazonSocial", "Razon_social", A60, Como::Teclea, "B", A60, ""},
    {"PasteCutInCharacters", "ERazonSocial", "Razon_social", A58, Como::Pega, "BC😀D", A58 + "BC", ""},
    {"ShortFieldCut", "ECodigoPostal", "Codigo_postal", "", Como::Pega, "5501 MENDOZA", "5501 M", ""},
};

class EntradaTexto : public Programa, public ::testing::WithParamInterface<Caso> {};

} // namespace

TEST_P(EntradaTexto, StoresWhatTheRulesSay)
{
    const Caso &c = GetParam();
    // The registries stay disabled until a notary record exists, as the notary tests show, so one
    // is entered first.
    IngresarEscribano();
    ConVentana([&] { Clic(principal().SBPadronPersonas); },
               [&](QDialog &padron) {
                   ConVentana([&] { Clic(Control(&padron, "BNueva")); },
                              [&](QDialog &d) {
                                  QWidget *box = Control(&d, c.control);
                                  Escribir(box, c.antes);
                                  // A snapshot of what the box shows after antes, read from the
                                  // widget that has the focus, to compare with after a refused
                                  // entry.
                                  const QString mostrado = QApplication::focusWidget()->property("text").toString();
                                  if (c.como == Como::Teclea)
                                      Teclear(c.entrada);
                                  else
                                      Pegar(c.entrada);
                                  if (c.aviso.isEmpty()) {
                                      ComprobarCajas(msgs, {});
                                  } else {
                                      ComprobarCajas(msgs, {AvisoEsperado(c.aviso)});
                                      // On refusal the whole entry is dropped: the box shows the
                                      // text it had before entrada, not a part of it.
                                      EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), mostrado)
                                          << "the box keeps its text";
                                  }
                                  Tecla(Qt::Key_Tab);   // leaving the box writes the field
                                  EXPECT_EQ(Valor(dm().TPersonas, c.campo), c.guardado);
                                  // Leaving the box must bring no second notice, also after a
                                  // refused entry.
                                  ComprobarCajas(msgs, {});
                                  // The dialog is cancelled, so the check made after the windows
                                  // close finds TPersonas empty.
                                  Clic(Control(&d, "BCancelar"));
                              });
                   Clic(Control(&padron, "BVolver"));
               });
    EXPECT_TRUE(dm().TPersonas->isEmpty());
}

// Each instance is named after the parameter's nombre, e.g.
// Casos/EntradaTexto.StoresWhatTheRulesSay/TypedLRefused.
INSTANTIATE_TEST_SUITE_P(Casos, EntradaTexto, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Upper-casing never moves the cursor: letters typed in the middle of the text land where
// they were typed.
TEST_F(Programa, UpperCaseKeepsTheCursorWhereTheUserTyped)
{
    IngresarEscribano();
    ConVentana([&] { principal().MEscribano->trigger(); },
               [&](QDialog &w) {
                   auto *nombre = Control<QLineEdit>(&w, "EApellidoNombre");
                   Escribir(nombre, "garcia luis");
                   // Home puts the cursor at 0. ß has no capital in Windows-1252 and stays as it
                   // is, x becomes X, and the cursor ends at 2, after both.
                   Tecla(Qt::Key_Home);
                   Teclear("ß");
                   Teclear("x");
                   EXPECT_EQ(nombre->text(), "ßXGARCIA LUIS");
                   EXPECT_EQ(nombre->cursorPosition(), 2);
                   // End then Left puts the cursor at 12 in the 13-character text, before the
                   // final S. ü goes in there as Ü, and the cursor moves to 13.
                   Tecla(Qt::Key_End);
                   Tecla(Qt::Key_Left);
                   Teclear("ü");
                   EXPECT_EQ(nombre->text(), "ßXGARCIA LUIÜS");
                   EXPECT_EQ(nombre->cursorPosition(), 13);
                   Clic(Control(&w, "BGuardar"));
               });
    EXPECT_EQ(Valor(dm().TEscribano, "Apellido_Nombre"), "ßXGARCIA LUIÜS");
    EXPECT_TRUE(msgs.shown.empty());
}

// The plain search box of a registry follows the same rules as the bound boxes.
TEST_F(Programa, SearchBoxFollowsTheSameRules)
{
    IngresarEscribano();
    ConVentana([&] { Clic(principal().SBPadronMartilleroVendedor); },
               [&](QDialog &w) {
                   auto *buscar = Control<QLineEdit>(&w, "EBuscar");
                   Escribir(buscar, "pérez ß");
                   EXPECT_EQ(buscar->text(), "PÉREZ ß");
                   // The leading line break and the tab each become one blank, and the pasted text
                   // joins at the end: "PÉREZ ß" plus " JUAN CARLOS".
                   Pegar("\njuan\tcarlos");
                   EXPECT_EQ(buscar->text(), "PÉREZ ß JUAN CARLOS");
                   ComprobarCajas(msgs, {});
                   // A refused key in the search box brings the same notice and leaves the box's
                   // text as it was.
                   Teclear("Ł");
                   ComprobarCajas(msgs, {AvisoEsperado(Rechazo("Ł", "U+0141"))});
                   EXPECT_EQ(buscar->text(), "PÉREZ ß JUAN CARLOS");
                   Clic(Control(&w, "BVolver"));
               });
}
