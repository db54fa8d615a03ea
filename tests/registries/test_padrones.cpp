// The two registries (persons; auctioneers and sellers), driven through the main window as a
// person would. Every test runs once for each registry, from the table below.
#include "ui/DBCombos.h"
#include "ui/DBGrid.h"
#include "tests/support/Programa.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The second confirmation of a removal; the deletion tests show it is asked only after the first
// question gets a yes.
const QString kSinVueltaAtras =
    QStringLiteral("\rUna vez Realizada esta Operación no Podrá Volver Atrás.\r\r¿Confirma Operación?");

// Everything that differs between the two registries, so each TEST_P body runs once per registry.
// tabla, boton and menu are pointers to members, resolved against dm() and principal() when a test
// runs.
struct Registro {
    const char *nombre;
    QString padron, datos, grilla;
    eng::Table *TDModulo::*tabla;
    QString archivo;                       // table file
    // The field names of the entry id and of the CUIT/CUIL, spelled as each table has them.
    // campoId is also the field through which the usos tables refer to an entry.
    QString campoId, campoCuit;
    QToolButton *TFPrincipal::*boton;
    QAction *TFPrincipal::*menu;
    // The window titles and the cancel button's hint, which differ between the two registries.
    QString titulo, tituloDatos, hintCancelar;
    // The grid headers, from left to right.
    QStringList columnas;
    // The full texts of the four notices, compared together with their \r breaks.
    QString incompletos, duplicado, enUso, preguntaBaja;
    QStringList usos;                      // table files whose rows refer to an entry
    bool controlaCuit;                     // check-digit rule on the CUIT/CUIL
};

// Prints the registry's name in gtest failure messages.
void PrintTo(const Registro &r, std::ostream *os) { *os << r.nombre; }

// Persons: one table refers to an entry, and the CUIT/CUIL check digit is enforced.
const Registro kPersonas{
    "Personas",
    "TFPadronPersonas",
    "TFDatosPersonas",
    "DBGPersonas",
    &TDModulo::TPersonas,
    "TPersonas.DB",
    "Id_persona",
    "Cuit_Cuil",
    &TFPrincipal::SBPadronPersonas,
    &TFPrincipal::MPadronPersonas,
    "Padron de Personas - Partes",
    "Datos Personales - Partes",
    "Cancela los Datos Incorporados",
    {"Apellido Nombre / Razón Social", "Cuit/Cuil", "Domicilio", "Localidad", "Provincia", "Código Postal",
     "Correo Electrónico"},
    "\rDatos de la Persona Incompletos.\r\rVerifique.",
    "\rLa Persona a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique.",
    "\rNo es Posible Eliminar la Persona, ya que la Misma\rse Encuentra como Parte en una Escritura.\r\rVerifique.",
    "\rSe Procederá a la Baja del Padrón a la Persona Seleccionada.\r\r¿Está Seguro de Realizar esta Operación?",
    {"TPartes_Acto.DB"},
    true,
};

// Auctioneers and sellers: two tables refer to an entry, so the in-use test checks two entries,
// and the check digit is not enforced.
const Registro kMartilleros{
    "MartillerosVendedores",
    "TFPadronMartillerosVendedores",
    "TFDatosMartilleroVendedor",
    "DBGMartillerosVendedores",
    &TDModulo::TMartillerosVendedores,
    "TMartillerosVendedores.DB",
    "Id_martillero_vendedor",
    "Cuit_cuil",
    &TFPrincipal::SBPadronMartilleroVendedor,
    &TFPrincipal::MPadronMartilleros,
    "Padrón de Martilleros /  Vendedores",
    "Datos Personales Martilleros / Vendedores",
    "Cancela las Modificaciones",
    {"Razón Social", "Cuit / Cuil", "Domicilio", "Localidad", "Provincia", "Código Postal", "Correo Electrónico"},
    "\rDatos del Martillero y/o Vendedor Incompletos.\r\rVerifique.",
    "\rEl Martillero y/o Vendendor a Ingresar ya se Encuentra en la Base de Datos.\r\rVerifique.",
    "\rNo es Posible Eliminar Martillero y/o Vendedor, ya que el Mismo\rse Encuentra en una Escritura.\r\rVerifique.",
    "\rSe Procederá a la Baja del Padrón al Martillero y/o Vendedor Seleccionado.\r\r¿Está Seguro de Realizar esta "
    "Operación?",
    {"TMartilleros.DB", "TVendedores.DB"},
    false,
};

// One entry as typed into the dialog.
struct Entrada {
    // One field per dialog box, in the order of the boxes; an empty string leaves that box blank.
    QString razon, cuit, domicilio, localidad, provincia, postal, email;
};

// JUAN CARLOS PEREZ and PEREZ JUAN share both words in the opposite order, which the search cases
// rely on. All four CUITs differ, so loading them together raises no duplicate.
const Entrada kJuanCarlos{"JUAN CARLOS PEREZ", "20123456786", "SAN MARTIN 1200", "GODOY CRUZ", "MENDOZA", "5501", ""};
const Entrada kPerezJuan{"PEREZ JUAN", "27301112225", "BELGRANO 45", "MAIPU", "MENDOZA", "", ""};
const Entrada kAnaGomez{"ANA GOMEZ", "20253334445", "RIVADAVIA 300", "SAN RAFAEL", "MENDOZA", "5600", "ana@example.com"};
const Entrada kMariaLopez{"MARIA LOPEZ", "30708889993", "COLON 10", "LAS HERAS", "MENDOZA", "", ""};

class Padrones : public Programa, public ::testing::WithParamInterface<Registro> {
protected:
    // The base SetUp runs first. A notary record is then entered, since the registry commands are
    // disabled without one.
    void SetUp() override
    {
        Programa::SetUp();
        IngresarEscribano();
    }

    const Registro &r() const { return GetParam(); }
    // Resolves the pointer to member against the data module, so the same test reads TPersonas or
    // TMartillerosVendedores.
    eng::Table *tabla() { return dm().*(r().tabla); }

    // Opens the registry from its toolbar button.
    int abrirPadron(const std::function<void(QDialog &)> &accion)
    {
        // Clicks the registry's toolbar button and runs accion in the window it opens; it returns
        // that window's result.
        return ConVentana([&] { Clic(principal().*(r().boton)); }, accion);
    }

    // "&Nueva" or "&Modificar" in the registry window, then `accion` in the dialog.
    int dialogo(QDialog &padron, const char *boton, const std::function<void(QDialog &)> &accion)
    {
        // Returns the dialog's result, which lets a test tell a saved dialog from a cancelled one.
        return ConVentana([&] { Clic(Control(&padron, boton)); }, accion);
    }

    // Writes every box in dialog order with Escribir, the two pick lists included; an empty string
    // in the Entrada clears the box.
    static void llenar(QDialog &d, const Entrada &e)
    {
        Escribir(Control(&d, "ERazonSocial"), e.razon);
        Escribir(Control(&d, "ECuitCuil"), e.cuit);
        Escribir(Control(&d, "EDomicilio"), e.domicilio);
        Escribir(Control(&d, "CBLocalidad"), e.localidad);
        Escribir(Control(&d, "CBProvincia"), e.provincia);
        Escribir(Control(&d, "ECodigoPostal"), e.postal);
        Escribir(Control(&d, "EEmail"), e.email);
    }

    // Adds an entry through "&Nueva" and "&Guardar".
    void agregar(QDialog &padron, const Entrada &e)
    {
        // Notices, if any, are not checked here; the callers check msgs afterwards.
        dialogo(padron, "BNueva", [&](QDialog &d) {
            llenar(d, e);
            Clic(Control(&d, "BGuardar"));
        });
    }

    // Entries written straight into the table file (test data), then shown.
    void cargar(const QList<Entrada> &entradas)
    {
        // Skips the dialog and writes only the five fields below, so the postal code and e-mail of
        // these entries stay unset whatever the Entrada holds. The refresh then lets the open
        // table see the new rows.
        for (const Entrada &e : entradas)
            AgregarFila(r().archivo, {{"Razon_social", e.razon},
                                      {r().campoCuit, e.cuit},
                                      {"Domicilio", e.domicilio},
                                      {"Localidad", e.localidad},
                                      {"Provincia", e.provincia}});
        tabla()->refresh();
    }

    static DBGrid *grilla(QDialog &padron, const Registro &r) { return Control<DBGrid>(&padron, r.grilla); }

    // The names the grid lists, top to bottom.
    QStringList nombres(QDialog &padron)
    {
        QStringList out;
        // Reads column 0 of the grid's model row by row, which gives the names in the grid's own
        // order; the tests expect that order to be by name.
        QAbstractItemModel *m = grilla(padron, r())->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }

    // The name of the selected row of the grid, which is the table's current row.
    QString seleccionado(QDialog &padron)
    {
        DBGrid *g = grilla(padron, r());
        const QModelIndexList rows = g->selectionModel()->selectedRows();
        // Exactly one selected row is expected. With none, an empty name is returned so that the
        // comparisons that follow still run and fail.
        EXPECT_EQ(rows.size(), 1);
        const QString enGrilla = rows.isEmpty() ? QString() : rows[0].data().toString();
        EXPECT_EQ(enGrilla, Valor(tabla(), "Razon_social")) << "the grid follows the table";
        return enGrilla;
    }

    void seleccionar(QDialog &padron, const QString &nombre)
    {
        // indexOf takes the first row with that name, so when two names are equal the upper one is
        // clicked. The ASSERT ends only this helper, and the test goes on.
        const int fila = int(nombres(padron).indexOf(nombre));
        ASSERT_GE(fila, 0) << nombre.toStdString();
        ClicFila(grilla(padron, r()), fila);
        // The click must move the table's current record to that row.
        ASSERT_EQ(Valor(tabla(), "Razon_social"), nombre);
    }

    // The enabled state of the five registry buttons; the defaulted == lets EXPECT_EQ compare the
    // whole set at once.
    struct Botones {
        bool nueva, modificar, eliminar, buscar, volver;
        bool operator==(const Botones &o) const = default;
    };
    static Botones botones(QDialog &p)
    {
        return {Control(&p, "BNueva")->isEnabled(), Control(&p, "BModificar")->isEnabled(),
                Control(&p, "BEliminar")->isEnabled(), Control(&p, "BBuscar")->isEnabled(),
                Control(&p, "BVolver")->isEnabled()};
    }
};

} // namespace

TEST_P(Padrones, OpensFromToolbarAndMenu)
{
    // The same window must open both from the toolbar button and from the menu action, and Volver
    // closes it as Rejected.
    for (bool porMenu : {false, true}) {
        const int res = ConVentana(
            [&] {
                if (porMenu)
                    (principal().*(r().menu))->trigger();
                else
                    Clic(principal().*(r().boton));
            },
            [&](QDialog &w) {
                EXPECT_EQ(w.objectName(), r().padron);
                Clic(Control(&w, "BVolver"));
            });
        EXPECT_EQ(res, QDialog::Rejected);
    }
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_P(Padrones, BrowseWindowLayoutAndEnter)
{
    // Two rows are loaded so that the grid has a selected row to keep.
    cargar({kJuanCarlos, kPerezJuan});
    abrirPadron([&](QDialog &w) {
        EXPECT_EQ(w.windowTitle(), r().titulo);
        DBGrid *g = grilla(w, r());
        QStringList titulos;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            titulos << g->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, r().columnas);
        // Only the first header's alignment is checked.
        EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                  Qt::AlignCenter);
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(NombreAccesible(g).isEmpty());
        const QList<QPair<QString, QString>> botones = {
            {"BNueva", "&Nueva"},       {"BModificar", "&Modificar"}, {"BEliminar", "&Eliminar"},
            {"BBuscar", "&Buscar"},     {"BVolver", "&Volver"}};
        // The same hints are expected for both registries, paired with the buttons by position.
        const QStringList hints = {"Incorpora Nueva Persona al Padron", "Modifica los Datos de la Persona Seleccionada",
                                   "Elimina a la Persona Seleccionada", "Busca una Persona en el Padrón",
                                   "Retorna Ventanan Anterior"};
        for (int i = 0; i < botones.size(); ++i) {
            EXPECT_EQ(Control<QPushButton>(&w, botones[i].first)->text(), botones[i].second);
            EXPECT_EQ(Control(&w, botones[i].first)->toolTip(), hints[i]);
        }
        EXPECT_EQ(NombreAccesible(Control(&w, "EBuscar")), "Apellido y Nombre / Razón Social");
        // Every command except Volver must have the same group box as its parent.
        auto *grupo = qobject_cast<QGroupBox *>(Control(&w, "BNueva")->parentWidget());
        ASSERT_NE(grupo, nullptr) << "the commands stand in a group";
        for (const char *enGrupo : {"BModificar", "BEliminar", "EBuscar", "BBuscar"})
            EXPECT_EQ(Control(&w, enGrupo)->parentWidget(), grupo) << enGrupo;
        EXPECT_NE(Control(&w, "BVolver")->parentWidget(), grupo);

        // Enter walks the tab order and runs no search: the text stays, the row too.
        const QString antes = seleccionado(w);
        // Starting on Volver, the first Return wraps to the grid, and the walk ends back on
        // Volver.
        Control(&w, "BVolver")->setFocus();
        const QStringList orden = {r().grilla, "BNueva", "BModificar", "EBuscar", "BBuscar", "BEliminar", "BVolver"};
        for (const QString &siguiente : orden) {
            // At this step the focus is on the search box, so the text is typed there just before
            // Return, which then moves on instead of searching.
            if (siguiente == "BBuscar")
                Teclear("perez juan");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Foco(), siguiente);
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Control<QLineEdit>(&w, "EBuscar")->text(), "PEREZ JUAN") << "typed in upper case, not searched";
        EXPECT_EQ(seleccionado(w), antes);
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_P(Padrones, DialogLayoutAndEnter)
{
    abrirPadron([&](QDialog &w) {
        dialogo(w, "BNueva", [&](QDialog &d) {
            EXPECT_EQ(d.objectName(), r().datos);
            EXPECT_EQ(d.windowTitle(), r().tituloDatos);
            const QList<QPair<QString, QString>> filas = {{"ERazonSocial", "Apellido y Nombre / Razón Social:"},
                                                          {"ECuitCuil", "C.U.I.T. / C.U.I.L.:"},
                                                          {"EDomicilio", "Domicilio:"},
                                                          {"CBLocalidad", "Localidad:"},
                                                          {"CBProvincia", "Provincia"},
                                                          {"ECodigoPostal", "Código Postal:"},
                                                          {"EEmail", "Correo Electrónico:"}};
            for (const auto &[name, label] : filas)
                EXPECT_EQ(NombreAccesible(Control(&d, name)), label) << name.toStdString();
            EXPECT_EQ(Control<QPushButton>(&d, "BGuardar")->text(), "&Guardar");
            EXPECT_EQ(Control(&d, "BGuardar")->toolTip(), "Acepta los Datos Incorporados");
            EXPECT_EQ(Control<QPushButton>(&d, "BCancelar")->text(), "&Cancelar");
            EXPECT_EQ(Control(&d, "BCancelar")->toolTip(), r().hintCancelar);
            auto *provincias = Control<QComboBox>(&d, "CBProvincia");
            auto *localidades = Control<QComboBox>(&d, "CBLocalidad");
            EXPECT_EQ(provincias->count(), 25);
            EXPECT_EQ(localidades->count(), 328);
            // Neither pick list has an item chosen when a new entry starts.
            EXPECT_EQ(provincias->currentIndex(), -1);
            EXPECT_EQ(localidades->currentIndex(), -1);

            EXPECT_EQ(Foco(), "ERazonSocial");
            // The name box has the focus on opening; the text typed there is the only text the
            // walk below must keep.
            Teclear("ana gomez");
            const QStringList orden = {"ECuitCuil",     "EDomicilio", "CBLocalidad", "CBProvincia", "ECodigoPostal",
                                       "EEmail",        "BGuardar",   "BCancelar",   "ERazonSocial"};
            for (const QString &siguiente : orden) {
                Tecla(Qt::Key_Return);
                EXPECT_EQ(Foco(), siguiente);
            }
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(Control<QLineEdit>(&d, "ERazonSocial")->text(), "ANA GOMEZ");
            // Return on the pick lists and on the other boxes chose or wrote nothing.
            EXPECT_EQ(localidades->currentText(), "");
            EXPECT_EQ(Control<QLineEdit>(&d, "EDomicilio")->text(), "");
            Clic(Control(&d, "BCancelar"));
        });
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_TRUE(tabla()->isEmpty());
}

TEST_P(Padrones, EmptyRegistryEnabling)
{
    // With no entries, only Nueva and Volver are enabled. A cancelled Nueva keeps it that way, and
    // the first saved entry enables all five.
    const Botones soloNueva{true, false, false, false, true};
    const Botones todos{true, true, true, true, true};
    ConVentana([&] { (principal().*(r().menu))->trigger(); },
               [&](QDialog &w) {
                   EXPECT_EQ(botones(w), soloNueva);
                   EXPECT_EQ(dialogo(w, "BNueva",
                                     [&](QDialog &d) {
                                         llenar(d, kAnaGomez);
                                         Clic(Control(&d, "BCancelar"));
                                     }),
                             QDialog::Rejected);
                   EXPECT_TRUE(tabla()->isEmpty());
                   EXPECT_EQ(botones(w), soloNueva);
                   agregar(w, kAnaGomez);
                   EXPECT_EQ(botones(w), todos);
                   EXPECT_EQ(nombres(w), QStringList{"ANA GOMEZ"});
                   Clic(Control(&w, "BVolver"));
               });
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_P(Padrones, AddModifyThenCancelAndScroll)
{
    abrirPadron([&](QDialog &w) {
        // Lower case typed into the name and address comes out upper case.
        dialogo(w, "BNueva", [&](QDialog &d) {
            Entrada e = kJuanCarlos;
            e.razon = "juan carlos perez";
            e.domicilio = "san martin 1200";
            e.localidad = "VILLA DEL MILAGRO";   // typed freely
            e.provincia.clear();
            llenar(d, e);
            // The province chosen from its pick list: the first entry.
            Clic(Control(&d, "CBProvincia"));
            Tecla(Qt::Key_Down);
            Clic(Control(&d, "BGuardar"));
        });
        agregar(w, kPerezJuan);
        agregar(w, kAnaGomez);
        // Three entries added in another order come out sorted by name.
        EXPECT_EQ(nombres(w), QStringList({"ANA GOMEZ", "JUAN CARLOS PEREZ", "PEREZ JUAN"}));

        seleccionar(w, "JUAN CARLOS PEREZ");
        EXPECT_EQ(Valor(tabla(), "Domicilio"), "SAN MARTIN 1200");
        EXPECT_EQ(Valor(tabla(), "Provincia"), "BUENOS AIRES");
        EXPECT_EQ(Valor(tabla(), "Localidad"), "VILLA DEL MILAGRO");
        // The postal code written through the dialog is stored, unlike in rows loaded by cargar.
        EXPECT_EQ(Valor(tabla(), "Codigo_postal"), "5501");

        seleccionar(w, "PEREZ JUAN");
        EXPECT_EQ(dialogo(w, "BModificar",
                          [&](QDialog &d) {
                              EXPECT_EQ(Control<QLineEdit>(&d, "ERazonSocial")->text(), "PEREZ JUAN");
                              // When modifying, the province pick list shows the stored text with
                              // no item chosen.
                              EXPECT_EQ(Control<QComboBox>(&d, "CBProvincia")->currentIndex(), -1);
                              EXPECT_EQ(Control<QComboBox>(&d, "CBProvincia")->currentText(), "MENDOZA");
                              EXPECT_EQ(Foco(), "ERazonSocial");
                              Escribir(Control(&d, "EDomicilio"), "belgrano 46");
                              Clic(Control(&d, "BGuardar"));
                          }),
                  QDialog::Accepted);
        // The address typed as "belgrano 46" is stored in upper case.
        EXPECT_EQ(Valor(tabla(), "Domicilio"), "BELGRANO 46");

        // Modify, then cancel: the stored values stay, also after scrolling away and back.
        dialogo(w, "BModificar", [&](QDialog &d) {
            Escribir(Control(&d, "EDomicilio"), "OTRA CALLE 1");
            Escribir(Control(&d, "CBLocalidad"), "LUJAN DE CUYO");
            Clic(Control(&d, "BCancelar"));
        });
        // After the cancel the table is back in Browse, so no edit stays pending.
        EXPECT_EQ(tabla()->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(Valor(tabla(), "Domicilio"), "BELGRANO 46");
        // Moving to another row and back rereads PEREZ JUAN; neither the address nor the locality
        // of the cancelled edit appears.
        seleccionar(w, "ANA GOMEZ");
        seleccionar(w, "PEREZ JUAN");
        EXPECT_EQ(Valor(tabla(), "Domicilio"), "BELGRANO 46");
        EXPECT_EQ(Valor(tabla(), "Localidad"), "MAIPU");
        // PEREZ JUAN is the third row in name order (index 2), and column 2 is Domicilio, so the
        // grid shows the stored address too.
        EXPECT_EQ(grilla(w, r())->model()->index(2, 2).data().toString(), "BELGRANO 46");

        // Modify and close with OK without changing anything: nothing changes.
        dialogo(w, "BModificar", [&](QDialog &d) { Clic(Control(&d, "BGuardar")); });
        EXPECT_EQ(Valor(tabla(), "Domicilio"), "BELGRANO 46");
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());

    // What reached the disk.
    tabla()->close();
    // Closing and reopening the table makes the checks below read what was stored, not what the
    // open table held.
    tabla()->open();
    ASSERT_TRUE(tabla()->findKey({"PEREZ JUAN"}));
    EXPECT_EQ(Valor(tabla(), "Domicilio"), "BELGRANO 46");
    EXPECT_EQ(Valor(tabla(), r().campoCuit), "27301112225");
    // Three entries: no cancelled or unchanged dialog added a row.
    EXPECT_EQ(tabla()->recordCount(), 3);
}

TEST_P(Padrones, IncompleteDataNamesTheFirstEmptyField)
{
    struct Caso {
        const char *control;   // the box left empty, which then gets the focus
    };
    // The five required boxes. kAnaGomez fills every box, so the one cleared is the only empty one
    // and must get the focus.
    const QList<Caso> casos = {{"ERazonSocial"}, {"ECuitCuil"}, {"EDomicilio"}, {"CBLocalidad"}, {"CBProvincia"}};
    abrirPadron([&](QDialog &w) {
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.control);
            dialogo(w, "BNueva", [&](QDialog &d) {
                llenar(d, kAnaGomez);
                Escribir(Control(&d, caso.control), "");
                // As the accelerator does: the box being typed in keeps the focus and its
                // text reaches the record before the check.
                Control<QPushButton>(&d, "BGuardar")->click();
                // One notice per case and the dialog stays open; Cancel then closes it with
                // nothing stored.
                ComprobarCajas(msgs, {AvisoEsperado(r().incompletos)});
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(Foco(), caso.control);
                Clic(Control(&d, "BCancelar"));
            });
        }
        // The optional fields may stay empty.
        agregar(w, {"ANA GOMEZ", "20253334445", "RIVADAVIA 300", "SAN RAFAEL", "MENDOZA", "", ""});
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    // Only the last entry, with its postal code and e-mail empty, was stored.
    EXPECT_EQ(tabla()->recordCount(), 1);
}

TEST_P(Padrones, SearchPositionsOnTheFirstMatch)
{
    // Same name as kMariaLopez but another CUIT, so two grid rows share the name.
    const Entrada otraMaria{"MARIA LOPEZ", "20185556663", "ESPAÑA 77", "MAIPU", "MENDOZA", "", ""};
    cargar({kJuanCarlos, kPerezJuan, kAnaGomez, kMariaLopez, otraMaria});
    struct Caso {
        const char *texto;
        const char *encuentra;   // nullptr: the selection stays
    };
    // From the cases: blanks between words match any run of text but keep the order of the words,
    // so "juan perez" finds JUAN CARLOS PEREZ and not PEREZ JUAN. _ matches one character and %
    // matches any run. A text of blanks only, an empty text or a text with no match leaves the
    // selection where it was.
    const QList<Caso> casos = {
        {"juan perez", "JUAN CARLOS PEREZ"},   // not PEREZ JUAN
        {"ana", "ANA GOMEZ"},
        {"   ", nullptr},                      // blanks only search nothing
        {"", nullptr},
        {"ZZZ", nullptr},                      // no match, no message
        {"  perez juan", "PEREZ JUAN"},        // leading blanks dropped
        {"JUAN  PEREZ", "JUAN CARLOS PEREZ"},
        {"G_MEZ", "ANA GOMEZ"},                // the user's wildcards act as such
        {"MAR%LOP", "MARIA LOPEZ"},
    };
    abrirPadron([&](QDialog &w) {
        auto *buscar = Control<QLineEdit>(&w, "EBuscar");
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.texto);
            // Taken for each case, so a case without a match is compared with the row left by the
            // case before it.
            const QString antes = seleccionado(w);
            Escribir(buscar, caso.texto);
            Clic(Control(&w, "BBuscar"));
            EXPECT_EQ(seleccionado(w), caso.encuentra ? caso.encuentra : antes);
            EXPECT_EQ(buscar->text(), "") << "the search box is emptied in every case";
        }
        // Two entries share the name: the first of them in name order.
        const int primera = int(nombres(w).indexOf("MARIA LOPEZ"));
        // The two MARIA LOPEZ rows stand next to each other in the grid.
        EXPECT_EQ(nombres(w).lastIndexOf("MARIA LOPEZ"), primera + 1);
        // Another row is selected first, so the search has to move the table to reach the first
        // MARIA LOPEZ.
        seleccionar(w, "ANA GOMEZ");
        Escribir(buscar, "maria");
        Clic(Control(&w, "BBuscar"));
        // The table's record number must equal the grid row of the upper of the two.
        EXPECT_EQ(tabla()->recNo(), primera);
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_P(Padrones, DeletionAsksTwice)
{
    cargar({kJuanCarlos, kPerezJuan, kAnaGomez});
    struct Caso {
        QList<bool> respuestas;
        bool borra;
    };
    // The answers per case. A no to the first question asks nothing more. A yes then a no asks
    // both questions and keeps the entry. Two yeses delete it.
    const QList<Caso> casos = {{{false}, false}, {{true, false}, false}, {{true, true}, true}};
    abrirPadron([&](QDialog &w) {
        for (const Caso &caso : casos) {
            seleccionar(w, "JUAN CARLOS PEREZ");
            // The answers are queued before the click that raises the questions, in the order the
            // questions will be asked.
            for (bool a : caso.respuestas)
                msgs.answer(a);
            Clic(Control(&w, "BEliminar"));
            // With one answer only the first question is expected; with two, both are.
            if (caso.respuestas.size() == 1)
                ComprobarCajas(msgs, {PreguntaEsperada(r().preguntaBaja)});
            else
                ComprobarCajas(msgs, {PreguntaEsperada(r().preguntaBaja), PreguntaEsperada(kSinVueltaAtras)});
            EXPECT_EQ(nombres(w).contains("JUAN CARLOS PEREZ"), !caso.borra);
        }
        EXPECT_EQ(nombres(w), QStringList({"ANA GOMEZ", "PEREZ JUAN"}));
        // With two entries left, every button stays enabled.
        EXPECT_EQ(botones(w), (Botones{true, true, true, true, true}));
        Clic(Control(&w, "BVolver"));
    });
    tabla()->close();
    tabla()->open();
    EXPECT_EQ(tabla()->recordCount(), 2);
    // After reopening, the removed entry is gone from the table as well as from the grid.
    EXPECT_FALSE(tabla()->findKey({"JUAN CARLOS PEREZ"}));
}

// An entry used in any deed, in any role, stays; nothing is asked.
TEST_P(Padrones, EntryInUseCannotBeRemoved)
{
    cargar({kJuanCarlos, kPerezJuan, kAnaGomez});
    const QStringList nombresUsados = {"JUAN CARLOS PEREZ", "PEREZ JUAN"};
    // For each table in usos, a row is written that refers to one entry by its id. For persons
    // this links JUAN CARLOS PEREZ once. For auctioneers and sellers it links JUAN CARLOS PEREZ in
    // the first table and PEREZ JUAN in the second.
    for (int i = 0; i < r().usos.size(); ++i) {
        ASSERT_TRUE(tabla()->findKey({nombresUsados[i]}));
        // findKey has made the named entry current, so its id is read from the current record.
        AgregarFila(r().usos[i], {{r().campoId, tabla()->field(r().campoId)->value()}});
    }
    abrirPadron([&](QDialog &w) {
        for (int i = 0; i < r().usos.size(); ++i) {
            SCOPED_TRACE(r().usos[i].toStdString());
            seleccionar(w, nombresUsados[i]);
            Clic(Control(&w, "BEliminar"));
            // Only the notice appears; no question is asked and no answer is queued.
            ComprobarCajas(msgs, {AvisoEsperado(r().enUso)});
            EXPECT_TRUE(nombres(w).contains(nombresUsados[i]));
        }
        Clic(Control(&w, "BVolver"));
    });
    // All three entries remain.
    EXPECT_EQ(tabla()->recordCount(), 3);
}

TEST_P(Padrones, DuplicateCuitIsRefusedAndLeavesNothingPending)
{
    cargar({kJuanCarlos, kPerezJuan});
    abrirPadron([&](QDialog &w) {
        // A new entry with a registered CUIT/CUIL: the message, and the new row is gone.
        Entrada copia = kAnaGomez;
        copia.cuit = kPerezJuan.cuit;
        // The dialog still closes as Accepted. The refusal comes after it, so the notice is
        // checked once the dialog is gone.
        EXPECT_EQ(dialogo(w, "BNueva",
                          [&](QDialog &d) {
                              llenar(d, copia);
                              Clic(Control(&d, "BGuardar"));
                          }),
                  QDialog::Accepted);
        ComprobarCajas(msgs, {AvisoEsperado(r().duplicado)});
        // The rejected insert leaves no pending row: the table is in Browse, with two names and
        // two records.
        EXPECT_EQ(tabla()->state(), eng::Dataset::State::Browse);
        EXPECT_EQ(nombres(w), QStringList({"JUAN CARLOS PEREZ", "PEREZ JUAN"}));
        EXPECT_EQ(tabla()->recordCount(), 2);

        // A change to a registered CUIT/CUIL: the message, and the change is discarded.
        seleccionar(w, "JUAN CARLOS PEREZ");
        dialogo(w, "BModificar", [&](QDialog &d) {
            Escribir(Control(&d, "ECuitCuil"), kPerezJuan.cuit);
            Escribir(Control(&d, "EDomicilio"), "OTRA 1");
            // Besides the duplicate CUIT, the address is changed too.
            Clic(Control(&d, "BGuardar"));
        });
        ComprobarCajas(msgs, {AvisoEsperado(r().duplicado)});
        EXPECT_EQ(tabla()->state(), eng::Dataset::State::Browse);
        // The whole change is dropped, the address as well as the CUIT.
        EXPECT_EQ(Valor(tabla(), r().campoCuit), kJuanCarlos.cuit);
        EXPECT_EQ(Valor(tabla(), "Domicilio"), kJuanCarlos.domicilio);

        // Moving on does not bring anything back.
        seleccionar(w, "PEREZ JUAN");
        // Moving away and back rereads the row, and the discarded address does not return.
        seleccionar(w, "JUAN CARLOS PEREZ");
        EXPECT_EQ(Valor(tabla(), "Domicilio"), kJuanCarlos.domicilio);
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    tabla()->close();
    tabla()->open();
    // Nothing extra reached the file.
    EXPECT_EQ(tabla()->recordCount(), 2);
}

// The persons registry refuses a wrong check digit and keeps the former value; the
// auctioneers and sellers registry stores the same text as typed.
TEST_P(Padrones, CuitCheckDigit)
{
    cargar({kJuanCarlos});
    abrirPadron([&](QDialog &w) {
        // With one row loaded, that row is the selected one, so Modificar edits kJuanCarlos.
        dialogo(w, "BModificar", [&](QDialog &d) {
            auto *cuit = Control<QLineEdit>(&d, "ECuitCuil");
            // 20123456785 differs from kJuanCarlos's CUIT only in the last digit.
            Escribir(cuit, "20123456785");
            Tecla(Qt::Key_Return);
            // Persons: the notice appears, the focus stays and the box reverts to the stored CUIT.
            // Auctioneers and sellers: no notice, and Return moves on to the address.
            if (r().controlaCuit) {
                ComprobarCajas(
                    msgs, {AvisoEsperado(QStringLiteral("\rEl Número de CUIT/CUIL es Inválido.\r\rVerifique, por favor."))});
                EXPECT_EQ(Foco(), "ECuitCuil");
                EXPECT_EQ(cuit->text(), kJuanCarlos.cuit);
            } else {
                EXPECT_EQ(Foco(), "EDomicilio");
            }
            // Saving raises no notice in either registry.
            Clic(Control(&d, "BGuardar"));
        });
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(msgs.shown.empty());
    tabla()->close();
    tabla()->open();
    // On disk: the former CUIT for persons, and the typed one for auctioneers and sellers.
    EXPECT_EQ(Valor(tabla(), r().campoCuit), r().controlaCuit ? kJuanCarlos.cuit : QString("20123456785"));
}

// After the last entry is removed there is nothing to modify or remove: both commands are
// disabled at once. The next visit starts with only "&Nueva".
TEST_P(Padrones, RemovingTheLastEntry)
{
    cargar({kAnaGomez});
    abrirPadron([&](QDialog &w) {
        // Two yeses are queued, one for each question.
        msgs.answer(true);
        msgs.answer(true);
        Clic(Control(&w, "BEliminar"));
        ComprobarCajas(msgs, {PreguntaEsperada(r().preguntaBaja), PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_TRUE(tabla()->isEmpty());
        // Right after the last entry is removed, Modificar and Eliminar are disabled, while Buscar
        // stays enabled within this visit.
        EXPECT_EQ(botones(w), (Botones{true, false, false, true, true}));
        EXPECT_EQ(tabla()->state(), eng::Dataset::State::Browse);
        Clic(Control(&w, "BVolver"));
    });
    abrirPadron([&](QDialog &w) {
        // Reopened on an empty table, Buscar is disabled too, as on a first visit.
        EXPECT_EQ(botones(w), (Botones{true, false, false, false, true}));
        Clic(Control(&w, "BVolver"));
    });
    EXPECT_TRUE(tabla()->isEmpty());
}

// gtest applies this instantiation to every TEST_P of the suite, including the one defined after
// it, so each runs for kPersonas and for kMartilleros.
INSTANTIATE_TEST_SUITE_P(Registros, Padrones, ::testing::Values(kPersonas, kMartilleros),
                         [](const ::testing::TestParamInfo<Registro> &i) { return std::string(i.param.nombre); });

// "&Cancelar" (clicked or by its accelerator) and the close box close the dialog at the first
// try and store nothing, whatever is typed: also a CUIT/CUIL that the field rule would refuse,
// still in its box.
TEST_P(Padrones, CancelAndTheCloseBoxAlwaysClose)
{
    // One entry is loaded so that Modificar has a row to edit.
    cargar({kJuanCarlos});
    struct Caso {
        const char *nombre;
        std::function<void(QDialog &)> cerrar;
    };
    const QList<Caso> casos = {
        {"cancel button", [](QDialog &d) { Clic(Control(&d, "BCancelar")); }},
        {"cancel accelerator",
         [](QDialog &d) {
             // Alt+C is the accelerator of "&Cancelar".
             Tecla(Qt::Key_C, Qt::AltModifier);
             QTest::qWaitFor([&] { return !d.isVisible(); });   // the button shows itself pressed first
         }},
        {"close box", [](QDialog &d) { d.close(); }},
    };
    abrirPadron([&](QDialog &w) {
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.nombre);
            // Each of the three ways of closing is tried on both a correction and a new entry.
            for (const char *boton : {"BModificar", "BNueva"}) {
                SCOPED_TRACE(boton);
                const int res = dialogo(w, boton, [&](QDialog &d) {
                    Escribir(Control(&d, "EDomicilio"), "OTRA CALLE 1");
                    Escribir(Control(&d, "ECuitCuil"), "20123456785");   // wrong check digit, not left
                    caso.cerrar(d);
                    EXPECT_FALSE(d.isVisible()) << "closed at the first try";
                });
                // Every way ends as Rejected and without a notice, even with the refused CUIT
                // still in its box.
                EXPECT_EQ(res, QDialog::Rejected);
                ComprobarCajas(msgs, {});
                // The table is back in Browse with its one row unchanged, both after the cancelled
                // correction and after the cancelled new entry.
                EXPECT_EQ(tabla()->state(), eng::Dataset::State::Browse);
                EXPECT_EQ(tabla()->recordCount(), 1);
                EXPECT_EQ(Valor(tabla(), r().campoCuit), kJuanCarlos.cuit);
                EXPECT_EQ(Valor(tabla(), "Domicilio"), kJuanCarlos.domicilio);
            }
        }
        Clic(Control(&w, "BVolver"));
    });
    tabla()->close();
    tabla()->open();
    // Reopened from disk, the table still holds one row with its former address.
    EXPECT_EQ(tabla()->recordCount(), 1);
    EXPECT_EQ(Valor(tabla(), "Domicilio"), kJuanCarlos.domicilio);
}
