// The deeds administration: what it lists and how, its buttons, the filter it holds while open,
// a deed cancelled in the editor with a number already taken, the search box, and a failure in
// the middle of a deletion.
#include "tests/deeds/Escrituras.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kDuplicada = QStringLiteral("\rLa Escritura a Incorporar ya se Encuentra en la Base de Datos.\r\r"
                                          "Verifique, tanto en las Ingresadas como en la ya Declaradas.");
const QString kPreguntaBaja = QStringLiteral(
    "\rSe Procederá a la Baja de la Escritura Seleccionada, con la misma\rse Eliminarán tanto los Actos, Partes de "
    "Actos, Immuebles, Martilleros y Vendedores Asociados.\r\r¿Está Seguro de Realizar esta Operación?");

class Administracion_ : public Escrituras {
protected:
    // "&Nueva", "&Modificar", "&Eliminar", "E&scrituras Declaradas", "&Buscar", "&Volver".
    static QList<bool> botones(QDialog &adm)
    {
        QList<bool> on;
        for (const char *b : {"BNueva", "BModificar", "BEliminar", "BEscriturasDeclaradas", "BBuscar", "BVolver"})
            on << Control(&adm, b)->isEnabled();
        return on;
    }
    qint64 filas(const char *tabla) { return Id(QStringLiteral("select count(*) from %1").arg(tabla)); }
};

} // namespace

TEST_F(Administracion_, LayoutColumnsAndButtons)
{
    // From the menu item, with nothing listed and no declaration.
    ConVentana([&] { principal().MAdmEscrituras->trigger(); },
               [&](QDialog &adm) {
                   EXPECT_EQ(adm.windowTitle(), "Administración de Escrituras");
                   EXPECT_EQ(botones(adm), QList<bool>({true, false, false, false, false, true}));
                   Clic(Control(&adm, "BVolver"));
               });

    EscrituraCargada(1234, QDate(2011, 3, 5));
    AgregarFila("TAnticipos.DB", {{"Anio", 2010}, {"Anticipo", 12}, {"Id_escribano", 1}});
    dm().TAnticipos->refresh();
    Administracion([&](QDialog &adm) {
        EXPECT_EQ(botones(adm), QList<bool>({true, true, true, true, true, true}));
        auto *grilla = Control<QTableView>(&adm, "DBGEscrituras");
        EXPECT_EQ(NombreAccesible(grilla), "Escrituras Vigentes");
        EXPECT_EQ(grilla->selectionBehavior(), QAbstractItemView::SelectRows);
        QStringList titulos, celdas;
        for (int c = 0; c < grilla->model()->columnCount(); ++c) {
            titulos << grilla->model()->headerData(c, Qt::Horizontal).toString();
            celdas << grilla->model()->index(0, c).data().toString();
        }
        EXPECT_EQ(titulos, QStringList({"Número Escritura", "Fecha de la Escritura", "Número de Sellado",
                                        "Monto Total de la Escritura", "Importe Retenido"}));
        EXPECT_EQ(celdas, QStringList({"1234", "05/03/2011", "1", "$ 1 000.00", "$ 10.00"}));
        EXPECT_EQ(grilla->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                  Qt::AlignCenter);
        const QList<QPair<const char *, QString>> hints = {
            {"BNueva", "Genera Nueva Escritura"},
            {"BModificar", "Modifica los Datos de la Escritura Seleccionada"},
            {"BEliminar", "Elimina la Escritura Seleccionada"},
            {"BEscriturasDeclaradas", "Escrituras Declaradas"},
            {"BBuscar", "Busca una Escritura"},
            {"BVolver", "Retorna Ventanan Anterior"}};
        for (const auto &[boton, hint] : hints)
            EXPECT_EQ(Control(&adm, boton)->toolTip(), hint) << boton;
        EXPECT_EQ(NombreAccesible(Control(&adm, "EBuscar")), "Número de Escritura a Buscar");

        // Letters typed in the search box appear in upper case; blanks alone search nothing.
        Escribir(Control(&adm, "EBuscar"), "abc");
        EXPECT_EQ(Control<QLineEdit>(&adm, "EBuscar")->text(), "ABC");
        Clic(Control(&adm, "BBuscar"));
        EXPECT_EQ(Control<QLineEdit>(&adm, "EBuscar")->text(), "");
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
}

// While the window is open the deeds table lists only the undeclared deeds; closing it lists all
// the notary's deeds again.
TEST_F(Administracion_, TheFilterLivesWhileTheWindowIsOpen)
{
    EscrituraCargada(1, QDate(2011, 3, 5), 2011, 3);
    EscrituraCargada(2, QDate(2011, 4, 5));
    eng::Table *t = dm().TEscrituras;
    EXPECT_EQ(t->recordCount(), 2);
    Administracion([&](QDialog &adm) {
        EXPECT_TRUE(t->filtered());
        EXPECT_EQ(t->recordCount(), 1);
        EXPECT_EQ(Valor(t, "Numero_escritura"), "2");
        Clic(Control(&adm, "BVolver"));
    });
    EXPECT_FALSE(t->filtered());
    EXPECT_EQ(t->recordCount(), 2);
}

// The buttons are evaluated on opening, after "&Nueva" and after "&Eliminar", not after
// "&Modificar" (where the deed may have been removed): a click on nothing then does nothing.
TEST_F(Administracion_, ButtonsAfterEachCommand)
{
    EscrituraCargada(1, QDate(2011, 3, 5));   // no acts: cancelling it offers to remove it
    msgs.answer(true);
    Administracion([&](QDialog &adm) {
        EXPECT_EQ(botones(adm), QList<bool>({true, true, true, false, true, true}));
        Abrir(adm, "BModificar", [&](QDialog &ed) { Clic(Control(&ed, "BCancelar")); });
        EXPECT_EQ(filas("TEscrituras"), 0);
        EXPECT_EQ(botones(adm), QList<bool>({true, true, true, false, true, true})) << "not evaluated again";
        Clic(Control(&adm, "BModificar"));
        Clic(Control(&adm, "BEliminar"));
        EXPECT_EQ(botones(adm), QList<bool>({true, false, false, false, false, true}));

        Abrir(adm, "BNueva", [&](QDialog &ed) { ed.close(); });
        EXPECT_EQ(botones(adm), QList<bool>({true, false, false, false, false, true}));
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {PreguntaEsperada(QStringLiteral("\rAl Cancelar y como la Escritura no Posee Actos de la "
                                                          "Escritura.\rSe procederá a Borrar la Escritura.\r\r"
                                                          "¿Confirma la Operación?"))});
    EXPECT_EQ(filas("TEscrituras"), 0);
}

// An existing deed cancelled with the number of another deed: the editor closes, the deed stays
// in editing, and the next operation that needs the list in browse state shows the duplicate
// message and does not take place; "&Modificar" reopens the deed as typed, to be corrected.
TEST_F(Administracion_, DuplicateNumberShowsAtTheNextOperation)
{
    EscrituraCompleta(10);
    EscrituraCompleta(11);
    Administracion([&](QDialog &adm) {
        ClicFila(Control<QTableView>(&adm, "DBGEscrituras"), 1);
        Abrir(adm, "BModificar", [&](QDialog &ed) {
            Escribir(Control(&ed, "DBENumero"), "10");
            Clic(Control(&ed, "BCancelar"));
        });
        ComprobarCajas(msgs, {});
        EXPECT_EQ(dm().TEscrituras->state(), eng::Dataset::State::Edit);

        Clic(Control(&adm, "BVolver"));
        ComprobarCajas(msgs, {AvisoEsperado(kDuplicada)});
        EXPECT_TRUE(adm.isVisible()) << "the window does not close";
        Clic(Control(&adm, "BNueva"));
        ComprobarCajas(msgs, {AvisoEsperado(kDuplicada)});
        EXPECT_TRUE(adm.isVisible()) << "no editor was shown";

        Abrir(adm, "BModificar", [&](QDialog &ed) {
            EXPECT_EQ(Control<QLineEdit>(&ed, "DBENumero")->text(), "10") << "as typed";
            Escribir(Control(&ed, "DBENumero"), "12");
            Clic(Control(&ed, "BGuardar"));
        });
        ComprobarCajas(msgs, {});
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    Tabla("TEscrituras.DB", "select printf('%d|%s', Numero_escritura, Nro_escritura_str) from TEscrituras order by 1",
          {"10|10", "12|12"});
}

// A failure in the middle of the deletion's cascade rolls it all back: the default error box,
// every row still there, the window usable; the same deletion then goes through.
TEST_F(Administracion_, FailureInTheCascade)
{
    EscrituraCompleta(10);
    Sql(QStringLiteral("CREATE TEMP TRIGGER falla BEFORE DELETE ON TEscrituras "
                       "BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END"));
    Administracion([&](QDialog &adm) {
        msgs.answer(true);
        msgs.answer(true);
        Clic(Control(&adm, "BEliminar"));
        ASSERT_EQ(msgs.shown.size(), 3u);
        EXPECT_EQ(msgs.shown[2].kind, Messages::Kind::Error);
        EXPECT_EQ(msgs.shown[2].title, kTituloAplicacion);
        msgs.shown.clear();
        for (const char *t : {"TEscrituras", "TActos", "TPartes_Acto"})
            EXPECT_EQ(filas(t), 1) << t;
        EXPECT_EQ(dm().TEscrituras->recordCount(), 1);
        EXPECT_EQ(dm().TActos->recordCount(), 1);
        EXPECT_EQ(botones(adm), QList<bool>({true, true, true, false, true, true}));

        Sql(QStringLiteral("DROP TRIGGER temp.falla"));
        msgs.answer(true);
        msgs.answer(true);
        Clic(Control(&adm, "BEliminar"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja), PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_EQ(botones(adm), QList<bool>({true, false, false, false, false, true}));
        Clic(Control(&adm, "BVolver"));
    });
    for (const char *t : {"TEscrituras", "TActos", "TPartes_Acto"}) {
        EXPECT_EQ(filas(t), 0) << t;
        EXPECT_EQ(FilasArchivo(QStringLiteral("%1.DB").arg(QLatin1String(t)), QStringLiteral("select count(*) from %1").arg(QLatin1String(t))),
                  QStringList{"0"});
    }
}
