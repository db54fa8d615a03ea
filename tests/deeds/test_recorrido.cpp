// A notary's day with the deeds, end to end through the real windows, with keyboard and mouse:
// a new deed cancelled on an empty list, a deed with two acts, parties found by their CUIT/CUIL,
// an exemption, real estate, an auctioneer given twice, a seller added to the registry on the
// way; saved; reopened and cancelled; the close box; the search; the deletion. The stored rows
// are checked through the engine and straight from the table files.
#include "tests/deeds/Escrituras.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The warning step 2 expects when "&Guardar" is clicked while the second act still has no party,
// kept with its \r breaks exactly as the box shows it.
const QString kCodigo7 = QStringLiteral(
    "\rPara Confirmar los Datos de la Escritura.\rDebe Incorporar al Menos una Parte por Acto Generado.\r\rVerifique.");
// The question step 1 expects on "&Cancelar" of a new deed: answered No once, then Yes.
const QString kPreguntaCodigo1 =
    QStringLiteral("\rAl Cancelar y como la Escritura no Posee los Datos para el Número de Escritura.\r"
                   "Se procederá a Borrar la Escritura.\r\r¿Confirma la Operación?");
// The warning step 2 expects when the same auctioneer is posted a second time for the deed.
const QString kMartilleroRepetido =
    QStringLiteral("\rEl Martillero a Ingresar ya se Encuentra Asignado a la Escritura.\r\rVerifique.");
// The warning step 3 expects when the close box is used while a deed is open.
const QString kNoCerrar = QStringLiteral("\rNo es posible Cerrar la Ventana.\r\rDebe presionar los Botones de GUARDAR o "
                                         "CANCELAR,\rpara salir de la Misma.");
// The first of the two deletion questions in step 5; the second is kSinVueltaAtras.
const QString kPreguntaBaja = QStringLiteral(
    "\rSe Procederá a la Baja de la Escritura Seleccionada, con la misma\rse Eliminarán tanto los Actos, Partes de "
    "Actos, Immuebles, Martilleros y Vendedores Asociados.\r\r¿Está Seguro de Realizar esta Operación?");

// The deed's rows, one text per row, as the checks read them.
const char kSqlEscrituras[] = "select printf('%s|%s|%s|%s|%s|%.2f|%.2f|%s|%s', Numero_escritura, Nro_escritura_str, "
                              "Fecha_escritura, Fecha_escri_str, Numero_sellado, Monto_total_escritura, "
                              "Importe_retenido, Anio, Anticipo) from TEscrituras order by Id_escritura";
// One text per act, ordered by Id_acto so the expected lists follow that order; an act of deed 5,
// type 3 and amount 150000 reads "5|3|150000.00|S".
const char kSqlActos[] = "select printf('%d|%d|%.2f|%s', Id_escritura, Id_tipo_acto, Monto_acto, Marca) from TActos "
                         "order by Id_acto";
// The percentage goes through %.2f, so a typed 33.5 reads "33.50"; a party with no exemption
// origin reads as an empty text between two bars.
const char kSqlPartes[] = "select printf('%d|%d|%d|%.2f|%s|%s', Id_acto, Id_persona, Id_Caracter, "
                          "Porcentaje_exension, Origen_exension, Marca) from TPartes_Acto order by Id_parte";
// The real estate keeps its fiscal address split into four columns, each compared as stored after
// the window has formatted it.
const char kSqlInmuebles[] = "select printf('%d|%.2f|%s|%s|%s|%s|%s|%s', Id_acto, Valor_Economico, Identificacion, "
                             "Domicilio_fiscal, Localidad_fiscal, Provincia_fiscal, Cp_fiscal, Marca) from TInmuebles "
                             "order by Id_inmueble";
// Auctioneers and sellers share this shape; only the table and its ordering key differ.
const char kSqlMartilleros[] = "select printf('%d|%d|%.2f|%.2f|%s', Id_escritura, Id_martillero_vendedor, "
                               "Importe_sujeto_retencion, Importe_retenido, Marca) from TMartilleros order by "
                               "Id_martillero";
// Same columns as kSqlMartilleros, read from TVendedores.
const char kSqlVendedores[] = "select printf('%d|%d|%.2f|%.2f|%s', Id_escritura, Id_martillero_vendedor, "
                              "Importe_sujeto_retencion, Importe_retenido, Marca) from TVendedores order by Id_vendedor";

// Adds id lookups by description, so expected rows can be written without knowing the ids the
// catalogues hold.
class Recorrido : public Escrituras {
protected:
    // The id of the person whose Razon_social is the given name.
    qint64 persona(const QString &nombre)
    {
        return Id(QStringLiteral("select Id_persona from TPersonas where Razon_social = '%1'").arg(nombre));
    }
    // The id in the shared registry of auctioneers and sellers, TMartillerosVendedores.
    qint64 registro(const QString &nombre)
    {
        return Id(QStringLiteral("select Id_martillero_vendedor from TMartillerosVendedores where Razon_social = '%1'")
                      .arg(nombre));
    }
    // The id of the act type with that description in TTipos_Actos.
    qint64 tipo(const QString &descripcion)
    {
        return Id(QStringLiteral("select Id_tipo_acto from TTipos_Actos where Descripcion = '%1'").arg(descripcion));
    }
    // The id of the party role with that name in TCaracterPartes.
    qint64 caracter(const QString &nombre)
    {
        return Id(QStringLiteral("select Id_caracter from TCaracterPartes where Caracter = '%1'").arg(nombre));
    }

    // Whether the named control of the window is enabled; the steps read it to check which actions
    // each window offers at each moment.
    bool habilitado(QDialog &w, const char *boton) { return Control(&w, boton)->isEnabled(); }
};

} // namespace

// One run through five steps in order; each step starts from the rows the one before left on disk.
TEST_F(Recorrido, UnDiaConLasEscrituras)
{
    // A declared deed, number 900: its row ends with Anio 2010 and Anticipo 12 in the final table
    // check, and the administration window never lists it.
    const qint64 declarada = EscrituraCargada(900, QDate(2010, 12, 1), 2010, 12);
    // The advance row for 2010/12 is written to the file, and the refresh lets the open table see
    // it before the window reads it.
    AgregarFila("TAnticipos.DB", {{"Anio", 2010}, {"Anticipo", 12}, {"Id_escribano", 1}});
    dm().TAnticipos->refresh();

    Administracion([&](QDialog &adm) {
        EXPECT_EQ(adm.windowTitle(), "Administración de Escrituras");
        EXPECT_EQ(dm().TEscrituras->recordCount(), 0) << "the declared deed is not listed";
        EXPECT_TRUE(habilitado(adm, "BNueva"));
        EXPECT_FALSE(habilitado(adm, "BModificar"));
        EXPECT_FALSE(habilitado(adm, "BEliminar"));
        // Search is offered only when some deed is listed.
        EXPECT_FALSE(habilitado(adm, "BBuscar"));
        EXPECT_TRUE(habilitado(adm, "BEscriturasDeclaradas")) << "a declaration exists";

        // 1. A new deed on an empty list, stored by its first act, then cancelled: the question,
        // No keeps the window, Yes leaves nothing.
        Abrir(adm, "BNueva", [&](QDialog &ed) {
            EXPECT_EQ(ed.windowTitle(), "Escrituras");
            EXPECT_EQ(Foco(), "DBENumero");
            // Typed into DBENumero, which holds the focus when the window opens.
            Teclear("1500");
            // The first act makes the deed be stored, so the cancel below has rows on disk to
            // remove.
            nuevoActo(ed, "COMPRAVENTA", "10");
            EXPECT_EQ(Filas(kSqlActos).size(), 1);
            // Queues the answer for the next question box.
            msgs.answer(false);
            Clic(Control(&ed, "BCancelar"));
            ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaCodigo1)});
            EXPECT_TRUE(ed.isVisible());
            EXPECT_EQ(Foco(), "DBENumero");
            // The one deed row is the declared deed 900: after No the new deed and its act are
            // already off disk, yet the window stays open.
            EXPECT_TRUE(Filas(kSqlEscrituras).size() == 1 && Filas(kSqlActos).isEmpty()) << "already removed";
            msgs.answer(true);
            Clic(Control(&ed, "BCancelar"));
            // Yes closes the window after the same question, and the list stays empty.
            ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaCodigo1)});
        });
        EXPECT_EQ(dm().TEscrituras->recordCount(), 0);
        EXPECT_FALSE(habilitado(adm, "BModificar"));

        // 2. The deed of the day.
        Abrir(adm, "BNueva", [&](QDialog &ed) {
            // Fills number, date, sealed number and total in turn; the table check shows them as
            // 1501, 2011-03-05, 778899 and 150000.00.
            Llenar({"1501", "05032011", "778899", "150000"});
            // Stored as Importe_retenido 4500.50.
            Teclear("4500.5");
            EXPECT_FALSE(habilitado(ed, "BNuevaParte")) << "no act yet";

            nuevoActo(ed, "COMPRAVENTA", "150000");
            EXPECT_TRUE(habilitado(ed, "BNuevaParte"));
            EXPECT_FALSE(habilitado(ed, "BModifParte"));
            // Parties are found by their CUIT/CUIL; this one is a seller with a 0 percent
            // exemption.
            nuevaParte(ed, "20253334445", "VENDEDOR", "0");
            nuevaParte(ed, "27301112225", "COMPRADOR", "33.5", "LEY 5000 ART 3");
            EXPECT_TRUE(habilitado(ed, "BModifParte"));
            // Column 0 is the name, 1 the CUIT/CUIL, 3 the percentage shown with two decimals and
            // a percent sign, 4 the exemption origin.
            QAbstractItemModel *partes = Control<QTableView>(&ed, "DBGPartesActo")->model();
            ASSERT_EQ(partes->rowCount(), 2);
            EXPECT_EQ(partes->index(1, 0).data().toString(), kJuan);
            EXPECT_EQ(partes->index(1, 1).data().toString(), "27301112225");
            EXPECT_EQ(partes->index(1, 3).data().toString(), "33.50%");
            EXPECT_EQ(partes->index(1, 4).data().toString(), "LEY 5000 ART 3");

            // Typed as "123456789" and "san martin 100", stored as "12-3456789" and "SAN MARTIN
            // 100".
            nuevoInmueble(ed, "150000", "123456789", {"san martin 100", "GODOY CRUZ", "MENDOZA", "5501"});

            // The second act, still without a party: refused at "&Guardar" with code 7.
            nuevoActo(ed, "DONACION", "0");
            // The new act has no party or real estate yet, so the modify buttons for them are off.
            EXPECT_FALSE(habilitado(ed, "BModifParte")) << "the new act is current";
            EXPECT_FALSE(habilitado(ed, "BModifInmueble"));
            Clic(Control(&ed, "BGuardar"));
            ComprobarCajas(msgs, {AvisoEsperado(kCodigo7)});
            // After the warning the focus goes where the missing party is entered.
            EXPECT_EQ(Foco(), "BNuevaParte");
            nuevaParte(ed, "30708889993", "DONATARIO", "0");

            // An auctioneer given twice: refused when posted, then corrected through Modify.
            retencion(ed, "BNuevoMartillero", kMartilleroUno, "1000", "100");
            // The same auctioneer again, 2000/200: refused, with the row left pending.
            retencion(ed, "BNuevoMartillero", kMartilleroUno, "2000", "200");
            ComprobarCajas(msgs, {AvisoEsperado(kMartilleroRepetido)});
            EXPECT_EQ(dm().TMartilleros->state(), eng::Dataset::State::Insert) << "pending in its list";
            // The pending row opens with its amount formatted; choosing the second auctioneer and
            // saving posts it as 2000/200, as the TMartilleros check shows.
            Abrir(ed, "BModifMartillero", [&](QDialog &d) {
                EXPECT_EQ(Control<QLineEdit>(&d, "DBEImporteSujeto")->text(), "$ 2 000.00") << "the pending row";
                Elegir(Control(&d, "DBLCBRazonSocial"), kMartilleroDos);
                Clic(Control(&d, "BGuardar"));
            });

            // A seller that is not in the registry yet: added there, then chosen at once.
            Abrir(ed, "BNuevoVendedor", [&](QDialog &d) {
                EXPECT_EQ(d.windowTitle(), "Vendedores  Asociados a la Escritura");
                Abrir(d, "BPadronMartilleros", [&](QDialog &padron) {
                    Abrir(padron, "BNueva", [&](QDialog &datos) {
                        Escribir(Control(&datos, "ERazonSocial"), "VENDEDORA NUEVA");
                        Escribir(Control(&datos, "ECuitCuil"), "33500001114");
                        Escribir(Control(&datos, "EDomicilio"), "ESPAÑA 20");
                        Escribir(Control(&datos, "CBLocalidad"), "MAIPU");
                        Escribir(Control(&datos, "CBProvincia"), "MENDOZA");
                        Clic(Control(&datos, "BGuardar"));
                    });
                    Clic(Control(&padron, "BVolver"));
                });
                // Choosing the new entry fills its CUIT/CUIL in the seller dialog.
                Elegir(Control(&d, "DBLCBRazonSocial"), "VENDEDORA NUEVA");
                EXPECT_EQ(Control<QLineEdit>(&d, "DBECuitCuil")->text(), "33500001114");
                Escribir(Control(&d, "DBEImporteSujeto"), "5000");
                Escribir(Control(&d, "DBEImporteRetenido"), "250");
                Clic(Control(&d, "BGuardar"));
            });

            // With every act holding a party the save goes through with no box.
            Clic(Control(&ed, "BGuardar"));
        });
        EXPECT_TRUE(msgs.shown.empty());
        EXPECT_EQ(dm().TEscrituras->recordCount(), 1);
        EXPECT_TRUE(habilitado(adm, "BModificar"));
        Clic(Control(&adm, "BVolver"));
    });
    ComprobarCajas(msgs, {});

    // The first act entered is taken to have the lower Id_acto, as the expected rows below assume.
    const qint64 deed = Id("select Id_escritura from TEscrituras where Numero_escritura = 1501");
    const qint64 acto1 = Id("select min(Id_acto) from TActos");
    const qint64 acto2 = Id("select max(Id_acto) from TActos");
    const QString a1 = QString::number(acto1);
    // Joins values with '|' in the shape of the kSql queries; amounts are passed already
    // formatted, such as "150000.00".
    const auto fila = [](std::initializer_list<QVariant> campos) {
        QStringList out;
        for (const QVariant &c : campos)
            out << c.toString();
        return out.join(QLatin1Char('|'));
    };
    // The new deed's Anio and Anticipo are empty, unlike those of the declared deed 900.
    Tabla("TEscrituras.DB", kSqlEscrituras,
          {"900|900|2010-12-01|01/12/2010|1|1000.00|10.00|2010|12",
           "1501|1501|2011-03-05|05/03/2011|778899|150000.00|4500.50||"});
    // The saved deed's acts and parties, which stay as they are through what follows.
    const QStringList actos = {fila({deed, tipo("COMPRAVENTA"), "150000.00", "S"}),
                               fila({deed, tipo("DONACION"), "0.00", "S"})};
    const QStringList partes = {fila({acto1, persona(kAna), caracter("VENDEDOR"), "0.00", "", "S"}),
                                fila({acto1, persona(kJuan), caracter("COMPRADOR"), "33.50", "LEY 5000 ART 3", "S"}),
                                fila({acto2, persona(kLuisa), caracter("DONATARIO"), "0.00", "", "S"})};
    const QStringList vendedores = {fila({deed, registro("VENDEDORA NUEVA"), "5000.00", "250.00", "S"})};
    Tabla("TActos.DB", kSqlActos, actos);
    Tabla("TPartes_Acto.DB", kSqlPartes, partes);
    // Postal code 5501 here; step 3 changes it to 5502.
    Tabla("TInmuebles.DB", kSqlInmuebles, {a1 + "|150000.00|12-3456789|SAN MARTIN 100|GODOY CRUZ|MENDOZA|5501|S"});
    Tabla("TMartilleros.DB", kSqlMartilleros,
          {fila({deed, registro(kMartilleroUno), "1000.00", "100.00", "S"}),
           fila({deed, registro(kMartilleroDos), "2000.00", "200.00", "S"})});
    Tabla("TVendedores.DB", kSqlVendedores, vendedores);
    // The new seller keeps locality and province; the two auctioneers have them empty.
    Tabla("TMartillerosVendedores.DB",
          "select printf('%s|%s|%s|%s|%s', Razon_social, Cuit_cuil, Domicilio, Localidad, Provincia) from "
          "TMartillerosVendedores order by Id_martillero_vendedor",
          {"MARTILLERO UNO|20334445551|CALLE 2||", "MARTILLERO DOS|27182223331|CALLE 2||",
           "VENDEDORA NUEVA|33500001114|ESPAÑA 20|MAIPU|MENDOZA"});

    // 3. Reopened: a row modified, rows added, then "&Cancelar". The new rows go; the modified
    // row stays modified; the deed is complete again, so the window closes without a question.
    Administracion([&](QDialog &adm) {
        EXPECT_TRUE(habilitado(adm, "BModificar"));
        Abrir(adm, "BModificar", [&](QDialog &ed) {
            EXPECT_EQ(Control<QLineEdit>(&ed, "DBENumero")->text(), "1501");
            EXPECT_TRUE(habilitado(ed, "BNuevaParte")) << "the deed has acts";
            // The act last worked on is current; choosing the first one brings its real estate.
            EXPECT_FALSE(habilitado(ed, "BModifInmueble"));
            // Clicking the first act makes it current; the party added below belongs to it.
            ClicFila(Control<QTableView>(&ed, "DBGActos"), 0);
            EXPECT_TRUE(habilitado(ed, "BModifInmueble"));
            EXPECT_TRUE(habilitado(ed, "BBajaInmueble"));
            Abrir(ed, "BModifInmueble", [&](QDialog &d) {
                Escribir(Control(&d, "DBECodigoPostal"), "5502");
                Clic(Control(&d, "BGuardar"));
            });
            nuevaParte(ed, "30708889993", "DONANTE", "100", "EXENTO");
            nuevoActo(ed, "PERMUTA", "77");
            retencion(ed, "BNuevoVendedor", kMartilleroUno, "10", "1");
            EXPECT_EQ(Filas(kSqlPartes).size(), 4);
            EXPECT_EQ(Filas(kSqlActos).size(), 3);
            EXPECT_EQ(Filas(kSqlVendedores).size(), 2);

            // The close box is refused while the deed is open.
            ed.close();
            ComprobarCajas(msgs, {AvisoEsperado(kNoCerrar)});
            EXPECT_TRUE(ed.isVisible());

            // The deed is complete again, so no question is asked and the window closes.
            Clic(Control(&ed, "BCancelar"));
        });
        ComprobarCajas(msgs, {});
        Clic(Control(&adm, "BVolver"));
    });
    // Acts, parties and sellers are back to what was saved; the real estate keeps its modified
    // postal code 5502.
    Tabla("TActos.DB", kSqlActos, actos);
    Tabla("TPartes_Acto.DB", kSqlPartes, partes);
    Tabla("TInmuebles.DB", kSqlInmuebles, {a1 + "|150000.00|12-3456789|SAN MARTIN 100|GODOY CRUZ|MENDOZA|5502|S"});
    Tabla("TVendedores.DB", kSqlVendedores, vendedores);

    // 4. The search by number: among the listed deeds; a declared deed's number moves nothing.
    const qint64 otra = EscrituraCargada(77, QDate(2011, 3, 9));
    Administracion([&](QDialog &adm) {
        eng::Table *t = dm().TEscrituras;
        ASSERT_EQ(t->recordCount(), 2);
        EXPECT_EQ(Valor(t, "Numero_escritura"), "1501") << "by the number's text: 1501 before 77";
        // Row 1 is deed 77, so each search below starts away from 1501.
        ClicFila(Control<QTableView>(&adm, "DBGEscrituras"), 1);
        EXPECT_EQ(Valor(t, "Id_escritura"), QString::number(otra));
        // "7" lands on 77 and "15 1" on 1501; "900" belongs to the declared deed and "  " is
        // blank, so both leave the cursor on 1501; the search field is cleared each time.
        for (const auto &[texto, numero] : {std::pair{"7", "77"}, std::pair{"15 1", "1501"}, std::pair{"900", "1501"},
                                            std::pair{"  ", "1501"}}) {
            Escribir(Control(&adm, "EBuscar"), texto);
            Clic(Control(&adm, "BBuscar"));
            EXPECT_EQ(Valor(t, "Numero_escritura"), numero) << texto;
            EXPECT_EQ(Control<QLineEdit>(&adm, "EBuscar")->text(), "");
        }

        // 5. The deletion: No to the first question, then No to the second, then Yes to both.
        msgs.answer(false);
        Clic(Control(&adm, "BEliminar"));
        msgs.answer(true);
        msgs.answer(false);
        Clic(Control(&adm, "BEliminar"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja), PreguntaEsperada(kPreguntaBaja),
                              PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_EQ(t->recordCount(), 2);
        // Yes to both questions removes the current deed, 1501, leaving 77.
        msgs.answer(true);
        msgs.answer(true);
        Clic(Control(&adm, "BEliminar"));
        ComprobarCajas(msgs, {PreguntaEsperada(kPreguntaBaja), PreguntaEsperada(kSinVueltaAtras)});
        EXPECT_EQ(t->recordCount(), 1);
        EXPECT_EQ(Valor(t, "Numero_escritura"), "77");
        // Deletion stays offered while a deed is listed.
        EXPECT_TRUE(habilitado(adm, "BEliminar"));
        Clic(Control(&adm, "BVolver"));
    });
    // Only the declared deed and deed 77 remain in the file.
    Tabla("TEscrituras.DB", kSqlEscrituras,
          {"900|900|2010-12-01|01/12/2010|1|1000.00|10.00|2010|12", "77|77|2011-03-09|09/03/2011|1|1000.00|10.00||"});
    // Every dependent table is empty: deed 1501's rows are gone and deed 77 has none.
    for (const auto &[archivo, sql] : {std::pair{"TActos.DB", kSqlActos}, std::pair{"TPartes_Acto.DB", kSqlPartes},
                                       std::pair{"TInmuebles.DB", kSqlInmuebles},
                                       std::pair{"TMartilleros.DB", kSqlMartilleros},
                                       std::pair{"TVendedores.DB", kSqlVendedores}})
        Tabla(archivo, sql, {});
    EXPECT_EQ(Id(QStringLiteral("select count(*) from TEscrituras where Id_escritura = %1").arg(declarada)), 1);
    EXPECT_EQ(Id(QStringLiteral("select count(*) from TEscrituras where Id_escritura = %1").arg(deed)), 0);
}
