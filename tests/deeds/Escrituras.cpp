/*
 * Helpers for the deed tests. SetUp seeds the registry data the deed dialogs list, then the
 * helpers either drive the windows by clicks and keystrokes or write rows straight into the files.
 * Administracion, Abrir and Editor open a window through ConVentana by clicking a button and run
 * an action while it is shown. The nuevo* and retencion helpers fill child dialogs in the order
 * the focus moves, and check that order on the way. Rows added with AgregarFila are only seen
 * after the data module's tables are refreshed, so the helpers that add them refresh right after.
 * Filas and Id read through the engine, FilasArchivo reads the file with the sqlite3 tool, and
 * Tabla requires both to agree.
 */
#include "tests/deeds/Escrituras.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QToolButton>

// The base set-up runs first. The escribano is entered, then three persons and two auctioneers or
// sellers are written straight into the files. Each table is given its own spelling of the CUIT
// column.
void Escrituras::SetUp()
{
    Programa::SetUp();
    IngresarEscribano();
    for (const auto &[nombre, cuit] : {std::pair{kAna, "20253334445"}, std::pair{kJuan, "27301112225"},
                                       std::pair{kLuisa, "30708889993"}})
        AgregarFila("TPersonas.DB", {{"Razon_social", nombre}, {"Cuit_Cuil", cuit}, {"Domicilio", "CALLE 1"}});
    for (const auto &[nombre, cuit] : {std::pair{kMartilleroUno, "20334445551"}, std::pair{kMartilleroDos, "27182223331"}})
        AgregarFila("TMartillerosVendedores.DB", {{"Razon_social", nombre}, {"Cuit_cuil", cuit}, {"Domicilio", "CALLE 2"}});
    // The rows went in by AgregarFila, not through these tables, so the tables are refreshed to
    // list them.
    dm().TPersonas->refresh();
    dm().TMartillerosVendedores->refresh();
}

// Returns the dialog result that ConVentana reports for the window that the main window's button
// opens.
int Escrituras::Administracion(const std::function<void(QDialog &)> &accion)
{
    return ConVentana([&] { Clic(principal().SBAdmEscrituras); }, accion);
}

// Same as Administracion, but the window is opened by the button named boton inside w.
int Escrituras::Abrir(QDialog &w, const char *boton, const std::function<void(QDialog &)> &accion)
{
    return ConVentana([&] { Clic(Control(&w, boton)); }, accion);
}

// Presses Return after each text. The helpers rely on this to step to the next field; in
// nuevoActo, for example, the type of act is followed by Return and the amount is typed next.
void Escrituras::Llenar(const QStringList &textos)
{
    for (const QString &t : textos) {
        Teclear(t);
        Tecla(Qt::Key_Return);
    }
}

// The combo takes focus as if reached by Tab, and the typed text must select an entry whose text
// starts with it.
void Escrituras::Elegir(QWidget *combo, const QString &texto)
{
    combo->setFocus(Qt::TabFocusReason);
    Teclear(texto);
    EXPECT_TRUE(qobject_cast<QComboBox *>(combo)->currentText().startsWith(texto)) << texto.toStdString();
}

void Escrituras::nuevoActo(QDialog &editor, const QString &tipoActo, const QString &monto)
{
    EXPECT_EQ(Abrir(editor, "BNuevoActo",
                    [&](QDialog &d) {
                        EXPECT_EQ(d.windowTitle(), "Información del Acto");
                        EXPECT_EQ(Foco(), "DBLCBTipoActo");
                        Llenar({tipoActo});
                        Teclear(monto);
                        Clic(Control(&d, "BGuardar"));
                    }),
              QDialog::Accepted);
}

// Typing the CUIT into the search box finds the person. The box then empties and the person's CUIT
// field shows the number, and Return moves on to the role. When an origin is given, the first save
// must be refused with the incomplete-data warning and leave the focus on the origin field. Only
// after the origin is typed does the second save go through.
void Escrituras::nuevaParte(QDialog &editor, const QString &cuit, const QString &rol, const QString &porcentaje,
                            const QString &origen)
{
    EXPECT_EQ(Abrir(editor, "BNuevaParte",
                    [&](QDialog &d) {
                        EXPECT_EQ(Foco(), "DBLCBPersona");
                        Tecla(Qt::Key_Tab);
                        EXPECT_EQ(Foco(), "EBuscoCuit");
                        Teclear(cuit);
                        EXPECT_EQ(Control<QLineEdit>(&d, "EBuscoCuit")->text(), "") << "found: the box empties";
                        EXPECT_EQ(Control<QLineEdit>(&d, "DBECuitCuil")->text(), cuit);
                        Tecla(Qt::Key_Return);
                        EXPECT_EQ(Foco(), "DBLCBCaracter");
                        Teclear(rol);
                        Tecla(Qt::Key_Return);
                        Teclear(porcentaje);
                        if (!origen.isEmpty()) {
                            // Without its origin the exemption is refused first.
                            Clic(Control(&d, "BGuardar"));
                            ComprobarCajas(msgs, {AvisoEsperado(
                                                     QStringLiteral("\rDatos de la Parte Incompletos.\r\rVerifique."))});
                            EXPECT_EQ(Foco(), "DBEOrigen");
                            Teclear(origen);
                        }
                        Clic(Control(&d, "BGuardar"));
                    }),
              QDialog::Accepted);
}

// The identification field is masked. Typing "010000012345", for instance, must display
// "01-0000012345" once the mask's underscores are removed. Every address part but the last is
// followed by Return, and the last is typed before saving.
void Escrituras::nuevoInmueble(QDialog &editor, const QString &valor, const QString &identificacion,
                               const QStringList &domicilio)
{
    EXPECT_EQ(Abrir(editor, "BNuevoInmueble",
                    [&](QDialog &d) {
                        EXPECT_EQ(Foco(), "DBEValor");
                        Llenar({valor});
                        Teclear(identificacion);
                        EXPECT_EQ(Control<QLineEdit>(&d, "DBEIdentificacion")->displayText().remove(u'_'),
                                  identificacion.left(2) + u'-' + identificacion.mid(2));
                        Tecla(Qt::Key_Return);
                        Llenar(domicilio.mid(0, domicilio.size() - 1));
                        Teclear(domicilio.last());
                        Clic(Control(&d, "BGuardar"));
                    }),
              QDialog::Accepted);
}

// Unlike the other helpers, the dialog result is not checked here.
void Escrituras::retencion(QDialog &editor, const char *boton, const QString &nombre, const QString &sujeto,
                           const QString &retenido)
{
    Abrir(editor, boton, [&](QDialog &d) {
        EXPECT_EQ(Foco(), "DBLCBRazonSocial");
        Llenar({nombre, sujeto});
        Teclear(retenido);
        Clic(Control(&d, "BGuardar"));
    });
}

// Writes a deed with fixed amounts, 1000 in total and 10 withheld. When anio is zero, Anio and
// Anticipo are left out, so the deed belongs to no declaration. The id returned is the highest in
// the table, taken to be the row just added.
qint64 Escrituras::EscrituraCargada(int numero, const QDate &fecha, int anio, int anticipo)
{
    QVariantMap v = {{"Id_escribano", dm().TEscribano->field("Id_escribano")->value()},
                     {"Numero_escritura", numero},
                     {"Nro_escritura_str", QString::number(numero)},
                     {"Fecha_escritura", fecha},
                     {"Fecha_escri_str", fecha.toString("dd/MM/yyyy")},
                     {"Numero_sellado", 1},
                     {"Monto_total_escritura", 1000.0},
                     {"Importe_retenido", 10.0}};
    if (anio) {
        v.insert("Anio", anio);
        v.insert("Anticipo", anticipo);
    }
    AgregarFila("TEscrituras.DB", v);
    dm().TEscrituras->refresh();
    return Id(QStringLiteral("select max(Id_escritura) from TEscrituras"));
}

// Builds a deed dated 9 March 2011 with one act of the named type, worth 1000. The act has one
// party: the person and the character with the lowest ids, with no exemption.
qint64 Escrituras::EscrituraCompleta(int numero, const QString &tipoActo)
{
    const qint64 escritura = EscrituraCargada(numero, QDate(2011, 3, 9));
    const qint64 tipo = Id(QStringLiteral("select Id_tipo_acto from TTipos_Actos where Descripcion = '%1'").arg(tipoActo));
    AgregarFila("TActos.DB", {{"Id_escritura", escritura}, {"Id_tipo_acto", tipo}, {"Monto_acto", 1000.0}, {"Marca", "S"}});
    const qint64 acto = Id(QStringLiteral("select max(Id_acto) from TActos"));
    AgregarFila("TPartes_Acto.DB", {{"Id_acto", acto},
                                    {"Id_persona", Id(QStringLiteral("select min(Id_persona) from TPersonas"))},
                                    {"Id_Caracter", Id(QStringLiteral("select min(Id_caracter) from TCaracterPartes"))},
                                    {"Porcentaje_exension", 0.0},
                                    {"Marca", "S"}});
    // The data module's tables read the new rows (a program's own rows are written through them).
    for (eng::Table *t : {dm().TEscrituras, dm().TActos, dm().TPartesActo})
        t->refresh();
    return escritura;
}

// The last grid row whose first column equals the deed number is selected before Modificar. The
// result stays Rejected when the editor never reports.
int Escrituras::Editor(int numero, const std::function<void(QDialog &)> &accion)
{
    int resultado = QDialog::Rejected;
    Administracion([&](QDialog &adm) {
        // The deed's row in the grid is clicked.
        auto *grilla = Control<QTableView>(&adm, "DBGEscrituras");
        int fila = -1;
        for (int r = 0; r < grilla->model()->rowCount(); ++r)
            if (grilla->model()->index(r, 0).data().toString() == QString::number(numero))
                fila = r;
        EXPECT_GE(fila, 0) << numero;
        ClicFila(grilla, fila);
        resultado = Abrir(adm, "BModificar", accion);
        Clic(Control(&adm, "BVolver"));
    });
    return resultado;
}

// Only the first column of each row is kept, as a string.
QStringList Escrituras::Filas(const QString &sql)
{
    eng::Query q(dm().Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fields().first()->asString();
    return out;
}

// The file is opened read-only, and the tool is given 20 seconds. Its output is split into lines
// with blank lines dropped; the tool separates multiple columns with "|".
QStringList Escrituras::FilasArchivo(const QString &archivo, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QDir(carpeta.base()).filePath(archivo), sql});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Comparing the engine's view with the file on disk means rows the engine shows but never wrote
// are caught. Filas keeps only the first column, so the two agree for one-column queries.
void Escrituras::Tabla(const QString &archivo, const QString &sql, const QStringList &esperadas)
{
    EXPECT_EQ(Filas(sql), esperadas) << "engine: " << archivo.toStdString();
    EXPECT_EQ(FilasArchivo(archivo, sql), esperadas) << "file: " << archivo.toStdString();
}

qint64 Escrituras::Id(const QString &sql)
{
    eng::Query q(dm().Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    q.setSql(sql);
    q.open();
    // Returns 0 when the query gives no row.
    return q.isEmpty() ? 0 : q.fields().first()->asInteger();
}

