// The declared deeds browser and the read-only deed view, on declarations stored as earlier
// runs left them: the browser follows the selected declaration, the view follows the current
// deed and act and changes nothing, and closing the browser puts back the undeclared-deeds
// filter of the deeds administration.
#include "deeds/TFEscriturasporAnticipo.h"
#include "deeds/TFVerEscritura.h"
#include "tests/support/ConEscrituras.h"
#include "ui/DBGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The exact filter text that the deeds administration keeps on the shared deeds table. The tests
// compare filter() against it string for string, so any rewording in FiltrarEscriturasSinDeclarar
// fails them even when the same rows are listed.
const QString kSinDeclarar = QStringLiteral("ANIO IS NULL AND ANTICIPO IS NULL");

// The fixture holds three declared months (March, April and May 2011) and five deeds. Deeds 1 and
// 2 belong to March, deed 3 to April, May has none, and deeds 4 and 5 are left undeclared. This
// mix is what lets each test tell the browser's per-declaration filter apart from the
// administration's undeclared filter.
class EscriturasDeclaradas : public ConEscrituras {
protected:
    void SetUp() override
    {
        ConEscrituras::SetUp();
        // The people are added first because their row ids are needed when the parties are added
        // further down.
        const qint64 ana = AgregarFila(QStringLiteral("TPersonas.DB"), {{"Razon_social", "ANA GOMEZ"}, {"Cuit_Cuil", "20253334445"}});
        const qint64 luis = AgregarFila(QStringLiteral("TPersonas.DB"), {{"Razon_social", "LUIS PEREZ"}, {"Cuit_Cuil", "20123456786"}});
        // March 2011: deed 1 with two acts (the first with two parties and a property, the
        // second with one party), an auctioneer and a seller; deed 2 without details.
        Declaracion(2011, 3);
        // The last two arguments tie the deed to a declaration. Deeds 4 and 5 are given no year or
        // month, so only they match kSinDeclarar. The view test expects 1000.10 and 10.01 to show
        // as "$ 1 000.10" and "$ 10.01".
        const qint64 d1 = Escritura(1, QDate(2011, 3, 5), 1000.10, 10.01, 2011, 3);
        const qint64 compraventa = Acto(d1, 1, 900);
        Parte(compraventa, ana, 1, 0);
        Parte(compraventa, luis, 2, 50);
        AgregarFila(QStringLiteral("TInmuebles.DB"), {{"Id_acto", compraventa}, {"Valor_Economico", 800.0},
                                                      {"Identificacion", "01-123"}, {"Domicilio_fiscal", "SARMIENTO 10"},
                                                      {"Marca", "S"}});
        const qint64 donacion = Acto(d1, 2, 100);
        Parte(donacion, luis, 3, 0);
        // The view test expects the auctioneer to be listed as MARTILLERO UNO and the seller as
        // MARTILLERO DOS. It also expects the seller's last argument (3) to appear as "$ 3.00" in
        // the retained column.
        Martillero(d1, martillero1, 100, 1);
        Vendedor(d1, martillero2, 300, 3);
        Escritura(2, QDate(2011, 3, 31), 500.55, 5.05, 2011, 3);
        // April 2011: deed 3. May 2011: a declaration of a month without deeds.
        Declaracion(2011, 4);
        Escritura(3, QDate(2011, 4, 5), 40, 4, 2011, 4);
        Declaracion(2011, 5);
        // Undeclared.
        Escritura(4, QDate(2011, 6, 1), 60, 6);
        Escritura(5, QDate(2011, 6, 2), 70, 7);
        // Every table is refreshed so the open datasets read the rows that AgregarFila has just
        // written.
        for (eng::Table *t : dm().Tablas())
            t->refresh();
        // As the deeds administration leaves the deeds table when it opens the browser.
        dm().FiltrarEscriturasSinDeclarar();
        // The declarations table is placed on its first row, March 2011, so the browser opens with
        // deeds 1 and 2 listed.
        dm().TAnticipos->first();
        // The browser is looked up among the main window's children. ASSERT_TRUE ends SetUp if it
        // is missing, and navegador would otherwise stay nullptr.
        navegador = principal().findChild<TFEscriturasporAnticipo *>();
        ASSERT_TRUE(navegador);
        // Message boxes recorded during setup are cleared, so that ComprobarCajas checks only the
        // boxes each test itself raises.
        msgs.shown.clear();
    }

    // Returns the new act's id, which Parte and the property row need. The view test shows type 1
    // as COMPRAVENTA and type 2 as DONACION.
    qint64 Acto(qint64 escritura, int tipo, double monto)
    {
        return AgregarFila(QStringLiteral("TActos.DB"),
                           {{"Id_escritura", escritura}, {"Id_tipo_acto", tipo}, {"Monto_acto", monto}, {"Marca", "S"}});
    }
    // The view test shows character 1 as VENDEDOR, 2 as COMPRADOR and 3 as DONANTE, and an
    // exemption of 50 as "50.00%".
    void Parte(qint64 acto, qint64 persona, int caracter, double exencion)
    {
        AgregarFila(QStringLiteral("TPartes_Acto.DB"), {{"Id_acto", acto}, {"Id_persona", persona}, {"Id_Caracter", caracter},
                                                        {"Porcentaje_exension", exencion}, {"Marca", "S"}});
    }

    // The texts of one column of a grid, top to bottom.
    static QStringList Columna(QWidget *ventana, const char *grilla, int columna)
    {
        // The grid is looked up by its object name inside the given window.
        auto *g = Control<DBGrid>(ventana, grilla);
        QStringList out;
        // Only the rows the model currently holds are read. A grid with no rows therefore gives an
        // empty list, which is how the tests check a month declared without deeds.
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, columna).data().toString();
        return out;
    }
    // The deed numbers the browser lists.
    static QStringList Escrituras(QWidget *v) { return Columna(v, "DBGEscrituras", 4); }

    // The deed numbers the shared deeds table lists (what the deeds administration shows).
    QStringList Listadas()
    {
        // The walk from first() to eof() moves the shared table's cursor, so it is only called
        // after the browser has closed.
        QStringList out;
        for (dm().TEscrituras->first(); !dm().TEscrituras->eof(); dm().TEscrituras->next())
            out << Valor(dm().TEscrituras, "Nro_escritura_str");
        return out;
    }

    // ConVentana runs exec() and passes the open dialog to accion. The value returned is exec()'s
    // result, which the closing test expects to be Rejected.
    int Abrir(const std::function<void(QDialog &)> &accion) { return ConVentana([&] { navegador->exec(); }, accion); }

    TFEscriturasporAnticipo *navegador = nullptr;
};

} // namespace

TEST_F(EscriturasDeclaradas, SigueALaDeclaracionElegida)
{
    Abrir([&](QDialog &v) {
        // All three declarations are listed in order, including May even though it has no deeds.
        EXPECT_EQ(Columna(&v, "DBGAnticipos", 0), QStringList({"2011", "2011", "2011"}));
        EXPECT_EQ(Columna(&v, "DBGAnticipos", 1), QStringList({"MARZO", "ABRIL", "MAYO"}));
        // While the browser is open, the shared deeds table carries the selected declaration's
        // filter in place of the undeclared-deeds one.
        EXPECT_EQ(dm().TEscrituras->filter(), "Anio = 2011 and anticipo = 3");
        EXPECT_EQ(Escrituras(&v), QStringList({"1", "2"}));
        EXPECT_EQ(Columna(&v, "DBGEscrituras", 0), QStringList({"05/03/2011", "31/03/2011"}));
        // Amounts are shown with a "$ " prefix and a space as the thousands separator, so 1000.10
        // appears as "$ 1 000.10".
        EXPECT_EQ(Columna(&v, "DBGEscrituras", 1), QStringList({"$ 1 000.10", "$ 500.55"}));

        auto *anticipos = Control<DBGrid>(&v, "DBGAnticipos");
        // Clicking row 1 (April) filters the deeds down to deed 3 alone.
        ClicFila(anticipos, 1);
        EXPECT_EQ(Escrituras(&v), QStringList({"3"}));
        ClicFila(anticipos, 2);
        EXPECT_EQ(Escrituras(&v), QStringList()) << "a month declared without deeds";
        ClicFila(anticipos, 0);
        EXPECT_EQ(Escrituras(&v), QStringList({"1", "2"}));
        // The browser is closed while April is selected, so the filter that has to be restored is
        // not the one that was in place when the browser opened.
        ClicFila(anticipos, 1);
        Clic(Control(&v, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    // After closing, the filter text must be back to kSinDeclarar and filtering must be switched
    // on. The shared table then lists only deeds 4 and 5.
    EXPECT_EQ(dm().TEscrituras->filter(), kSinDeclarar);
    EXPECT_TRUE(dm().TEscrituras->filtered());
    EXPECT_EQ(Listadas(), QStringList({"4", "5"}));
}

// However the browser closes, the deeds administration finds its filter in place.
TEST_F(EscriturasDeclaradas, AlCerrarVuelveElFiltroSinDeclarar)
{
    // These are the three ways a user can close the browser. The test expects every one of them to
    // end with exec() returning Rejected.
    const std::pair<const char *, std::function<void(QDialog &)>> cierres[] = {
        {"&Volver", [](QDialog &v) { Clic(Control(&v, "BVolver")); }},
        {"close box", [](QDialog &v) { v.close(); }},
        {"Escape", [](QDialog &) { Tecla(Qt::Key_Escape); }},
    };
    // One fixture serves all three closings, so each closing starts from the filter the previous
    // one restored. A filter left behind by one closing would show up in the next.
    for (const auto &[como, cerrar] : cierres) {
        SCOPED_TRACE(como);
        const int r = Abrir([&](QDialog &v) {
            // April is selected so that the filter in place at closing time differs from the
            // undeclared-deeds filter.
            ClicFila(Control<DBGrid>(&v, "DBGAnticipos"), 1);
            ASSERT_EQ(Escrituras(&v), QStringList({"3"}));
            cerrar(v);
        });
        EXPECT_EQ(r, QDialog::Rejected);
        EXPECT_EQ(dm().TEscrituras->filter(), kSinDeclarar);
        EXPECT_EQ(Listadas(), QStringList({"4", "5"}));
    }
    ComprobarCajas(msgs, {});
}

// The view shows the current deed with its five lists, the parties and real estate following
// the act chosen, and offers no way to change anything.
TEST_F(EscriturasDeclaradas, VerEscrituraMuestraLaEscrituraSinCambiarNada)
{
    Abrir([&](QDialog &v) {
        // The view is opened from the browser's button, so it runs as a dialog inside the
        // browser's own ConVentana.
        ConVentana([&] { Clic(Control(&v, "BVerEscritura")); },
                   [&](QDialog &e) {
                       EXPECT_EQ(e.windowTitle(), "Escritura");
                       // Every header box must show the current deed's value and must be
                       // read-only.
                       const QList<std::pair<const char *, QString>> cabecera = {
                           {"DBENumero", "1"}, {"DBEFecha", "05/03/2011"}, {"DBESellado", "1001"},
                           {"DBEMontoTotal", "$ 1 000.10"}, {"DBEImporteRetenido", "$ 10.01"}};
                       for (const auto &[nombre, texto] : cabecera) {
                           auto *edit = Control<QLineEdit>(&e, nombre);
                           EXPECT_EQ(edit->text(), texto) << nombre;
                           EXPECT_TRUE(edit->isReadOnly()) << nombre;
                       }
                       // BVolver is the only push button the view may offer: there is no save,
                       // delete or new.
                       QStringList botones;
                       for (QPushButton *b : e.findChildren<QPushButton *>())
                           botones << b->objectName();
                       EXPECT_EQ(botones, QStringList({"BVolver"}));

                       // When the view opens, the first act is current, so the parties and
                       // property grids show that act's rows.
                       EXPECT_EQ(Columna(&e, "DBGActos", 0), QStringList({"COMPRAVENTA", "DONACION"}));
                       EXPECT_EQ(Columna(&e, "DBGPartesActo", 0), QStringList({"ANA GOMEZ", "LUIS PEREZ"}));
                       EXPECT_EQ(Columna(&e, "DBGPartesActo", 2), QStringList({"VENDEDOR", "COMPRADOR"}));
                       EXPECT_EQ(Columna(&e, "DBGPartesActo", 3), QStringList({"0.00%", "50.00%"}));
                       EXPECT_EQ(Columna(&e, "DBGInmuebles", 1), QStringList({"01-123"}));
                       EXPECT_EQ(Columna(&e, "DBGMartilleros", 0), QStringList({"MARTILLERO UNO"}));
                       EXPECT_EQ(Columna(&e, "DBGVendedores", 0), QStringList({"MARTILLERO DOS"}));
                       EXPECT_EQ(Columna(&e, "DBGVendedores", 3), QStringList({"$ 3.00"}));

                       // Clicking the second act switches the details to its single party. It has
                       // no property, so the property grid goes empty.
                       ClicFila(Control<DBGrid>(&e, "DBGActos"), 1);
                       EXPECT_EQ(Columna(&e, "DBGPartesActo", 0), QStringList({"LUIS PEREZ"}));
                       EXPECT_EQ(Columna(&e, "DBGPartesActo", 2), QStringList({"DONANTE"}));
                       EXPECT_EQ(Columna(&e, "DBGInmuebles", 1), QStringList());

                       // Typing into a box changes nothing.
                       Escribir(Control(&e, "DBENumero"), "99");
                       EXPECT_EQ(Control<QLineEdit>(&e, "DBENumero")->text(), "1");
                       EXPECT_EQ(dm().TEscrituras->state(), eng::Dataset::State::Browse);
                       Clic(Control(&e, "BVolver"));
                   });
        // The second deed: the view follows the current deed.
        ClicFila(Control<DBGrid>(&v, "DBGEscrituras"), 1);
        ConVentana([&] { Clic(Control(&v, "BVerEscritura")); },
                   [&](QDialog &e) {
                       EXPECT_EQ(Control<QLineEdit>(&e, "DBENumero")->text(), "2");
                       // Deed 2 was added with no acts, auctioneers or sellers, so its grids are
                       // empty.
                       EXPECT_EQ(Columna(&e, "DBGActos", 0), QStringList());
                       EXPECT_EQ(Columna(&e, "DBGMartilleros", 0), QStringList());
                       Clic(Control(&e, "BVolver"));
                   });
        // After the view closes, the deeds table must still be on deed 2.
        EXPECT_EQ(Valor(dm().TEscrituras, "Numero_escritura"), "2") << "the view moves nothing";
        Clic(Control(&v, "BVolver"));
    });
    ComprobarCajas(msgs, {});
    // The table file is read straight through sqlite3, which shows that deed 1 is still tied to
    // March 2011 on disk.
    EXPECT_EQ(Sqlite3(carpeta.base(), QStringLiteral("TEscrituras.DB"),
                      QStringLiteral("select Numero_escritura, Anio, Anticipo from TEscrituras where Numero_escritura = 1")),
              QStringList({"1|2011|3"}));
}

TEST_F(EscriturasDeclaradas, DeclaracionSinEscriturasMuestraLaVistaVacia)
{
    Abrir([&](QDialog &v) {
        // Row 2 is May, declared without deeds. Opening the view with no current deed must show
        // empty boxes and grids rather than fail.
        ClicFila(Control<DBGrid>(&v, "DBGAnticipos"), 2);
        ASSERT_EQ(Escrituras(&v), QStringList());
        ConVentana([&] { Clic(Control(&v, "BVerEscritura")); },
                   [&](QDialog &e) {
                       for (const char *nombre : {"DBENumero", "DBEFecha", "DBESellado", "DBEMontoTotal", "DBEImporteRetenido"})
                           EXPECT_EQ(Control<QLineEdit>(&e, nombre)->text(), "") << nombre;
                       for (const char *grilla : {"DBGActos", "DBGPartesActo", "DBGInmuebles", "DBGMartilleros", "DBGVendedores"})
                           EXPECT_EQ(Control<DBGrid>(&e, grilla)->model()->rowCount(), 0) << grilla;
                       Clic(Control(&e, "BVolver"));
                   });
        Clic(Control(&v, "BVolver"));
    });
    ComprobarCajas(msgs, {});
}

TEST_F(EscriturasDeclaradas, VentanasComoSeDisenaron)
{
    Abrir([&](QDialog &v) {
        EXPECT_EQ(v.windowTitle(), "Escrituras ya Declaradas");
        EXPECT_EQ(Control<QGroupBox>(&v, "GBAnticipos")->title(), "  Anticipos Declarados  ");
        EXPECT_EQ(Control<QGroupBox>(&v, "GBEscrituras")->title(), "  Escrituras  ");
        // Reads the horizontal header of every column in the model, in column order.
        auto titulos = [&](QWidget *w, const char *grilla) {
            auto *g = Control<DBGrid>(w, grilla);
            QStringList out;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                out << g->model()->headerData(c, Qt::Horizontal).toString();
            return out;
        };
        EXPECT_EQ(titulos(&v, "DBGAnticipos"),
                  QStringList({"Año", "Anticipo", "Total Escrituras", "Total Retenido", "Mar. Total Ret.",
                               "Mar. Total Sujeto a Ret.", "Ven. Total Ret.", "Ven. Total Sujeto a Ret."}));
        EXPECT_EQ(titulos(&v, "DBGEscrituras"),
                  QStringList({"Fecha", "Monto Total", "Importe Retenido", "N° Sellado", "N° Escritura"}));
        // Only the horizontal part of the first column's alignment is compared; the mask drops any
        // vertical flag.
        EXPECT_EQ(Control<DBGrid>(&v, "DBGAnticipos")->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                      & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        EXPECT_EQ(NombreAccesible(Control(&v, "DBGAnticipos")), "Anticipos Declarados");
        EXPECT_EQ(NombreAccesible(Control(&v, "DBGEscrituras")), "Escrituras");
        EXPECT_EQ(Control(&v, "BVerEscritura")->toolTip(), "Visualiza los Datos de la Escritura Seleccionada");
        EXPECT_EQ(Control<QPushButton>(&v, "BVerEscritura")->text(), "&Ver Escritura");
        EXPECT_EQ(Control(&v, "BVolver")->toolTip(), "Retorna Ventanan Anterior");

        ConVentana([&] { Clic(Control(&v, "BVerEscritura")); },
                   [&](QDialog &e) {
                       EXPECT_EQ(Control<QGroupBox>(&e, "GBDatosEscritura")->title(), " Datos de la Escritura ");
                       const QList<std::pair<const char *, QString>> rotulos = {
                           {"DBENumero", "Número:"}, {"DBEFecha", "Fecha:"}, {"DBESellado", "Pagado por\nN° Sellado  : "},
                           {"DBEMontoTotal", "Monto Total:"}, {"DBEImporteRetenido", "Importe Retenido:"}};
                       for (const auto &[nombre, rotulo] : rotulos)
                           EXPECT_EQ(NombreAccesible(Control(&e, nombre)), rotulo) << nombre;
                       const QList<std::tuple<const char *, const char *, QString, QStringList>> grillas = {
                           {"DBGActos", "GBActos", "  Actos ", {"Tipo de Acto", "Monto del Acto"}},
                           {"DBGPartesActo", "GBPartes", "  Partes del Acto ",
                            {"Raz. Soc. / Apell. Nombre", "Cuit/Cuil", "Caracter", "% Exención", "Origen Eexención"}},
                           {"DBGInmuebles", "GBInmuebles", "  Inmuebles ",
                            {"Valor Económico", "Identificacion del Inmueble", "Domicilio Fiscal", "Localidad Fiscal",
                             "Provincia Fiscal", "Código Postal Fiscal"}},
                           {"DBGMartilleros", "GBMartilleros", "  Martilleros  ",
                            {"Razón Social / Apellido y Nombre", "Cuit/Cuil", "Importe Sujeto Retención", "Importe Retenido"}},
                           {"DBGVendedores", "GBVendedores", "  Vendedores  ",
                            {"Razón Social / Apellido y Nombre", "Cuit/Cuil", "Importe Sujeto Retención", "Importe Retenido"}}};
                       for (const auto &[grilla, grupo, titulo, columnas] : grillas) {
                           EXPECT_EQ(Control<QGroupBox>(&e, grupo)->title(), titulo);
                           // The grid's accessible name is its group box title with the padding
                           // spaces trimmed off.
                           EXPECT_EQ(NombreAccesible(Control(&e, grilla)), titulo.trimmed());
                           EXPECT_EQ(titulos(&e, grilla), columnas) << grilla;
                       }
                       EXPECT_EQ(Control(&e, "BVolver")->toolTip(), "Retorna Pantalla Anterior");
                       Clic(Control(&e, "BVolver"));
                   });
        Clic(Control(&v, "BVolver"));
    });
}
