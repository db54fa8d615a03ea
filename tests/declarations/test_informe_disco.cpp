// The report chooser and the disk window driven as a person does: the declaration shown, the
// deeds restricted to it only while the disk window is open, the destination chosen in the
// folder list, the file written and read back (by the program's reader and by the tests' own
// byte reader), the status, the bar and the wait cursor while it is written, the two copies
// previewed in order, the failures (folder, full disk, unwritable text, a removable volume
// without room) and the done state.
#include "data/ArchivoDeclaracion.h"
#include "data/LectorDeclaracion.h"
#include "declarations/TFGenerar_Informes.h"
#include "declarations/TFProgresoDisco.h"
#include "declarations/TQRDeclaracionJurada.h"
#include "data/VerificacionDeclaracion.h"
#include "tests/declarations/BytesDeclaracion.h"
#include "tests/support/Pdf.h"
#include "tests/support/Programa.h"
#include "ui/BarraProgreso.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "report/MotorInforme.h"
#include "ui/Unidades.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What the disk window had set on the printed form, and how things stood, when it asked for a
// preview.
struct Copia {
    // The captions of the recipient line, the control code and the empty-period line at the moment
    // of the preview.
    QString para, codigo, vacio;
    // The widget the preview was asked to sit over; the tests expect the disk window.
    QWidget *padre = nullptr;
    bool terminado = false;        // the completion note showed
    // Whether BComenzar was still enabled during the preview.
    bool comenzarHabilitado = true;
    QString carpeta;               // the folder list's folder
    int escrituras = -1;           // deeds TEscrituras showed (-1: not filtered)
};

// Whatever the window painted while it worked: the status texts, the bar's positions, and
// whether the wait cursor was up meanwhile.
class Pintado : public QObject {
public:
    // Watches the two widgets from construction on, so it must be built before the click that
    // starts the writing.
    Pintado(QLabel *estado, BarraProgreso *barra) : estado_(estado), barra_(barra)
    {
        estado->installEventFilter(this);
        barra->installEventFilter(this);
    }
    // The distinct consecutive status texts, in the order they were painted.
    QStringList textos;
    // The bar's value at each paint made while it was visible and under the wait cursor.
    QList<int> posiciones;
    bool siempreEspera = true;   // every paint came with the wait cursor

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only paint events of the two watched widgets count; anything else passes through
        // unrecorded.
        if (e->type() == QEvent::Paint && (o == estado_ || o == barra_)) {
            // overrideCursor() is null when no override is up, so it is tested before its shape is
            // read.
            const bool espera = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // A text is recorded only if it is non-empty and differs from the last one recorded,
            // so repeated paints of one status count once; siempreEspera is updated only for those
            // recorded paints.
            if (o == estado_ && !estado_->text().isEmpty() && (textos.isEmpty() || textos.last() != estado_->text())) {
                textos << estado_->text();
                siempreEspera = siempreEspera && espera;
            }
            // Bar positions painted without the wait cursor are not recorded, so paints from
            // before or after the writing do not mix in.
            if (o == barra_ && barra_->isVisible() && espera)
                posiciones << barra_->posicion();
        }
        // Returning false lets every event reach the widget, so painting goes on normally.
        return false;
    }

private:
    QLabel *estado_;
    BarraProgreso *barra_;
};

// Runs the whole program; test rows are written straight into the table files, the windows are
// driven by clicks, and each preview is recorded into copias rather than shown.
class InformeDisco : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        IngresarEscribano();
        // The notary's id, which every row written by the helpers below carries.
        escribano = dm().TEscribano->field(QStringLiteral("Id_escribano"))->asInteger();
        // The previews are recorded instead of shown.
        form().previsualizar = [this](const informe::Pagina &, QWidget *padre) {
            Copia c;
            c.para = form().QRLPara.Caption;
            c.codigo = form().QRLPass.Caption;
            c.vacio = form().QRLvacio.Caption;
            c.padre = padre;
            // Memo1 shown means the completion note was already up when the preview was asked for.
            c.terminado = !Control(&disco(), QStringLiteral("Memo1"))->isHidden();
            c.comenzarHabilitado = Control(&disco(), QStringLiteral("BComenzar"))->isEnabled();
            c.carpeta = Lista(disco())->carpeta();
            // -1 tells apart a deeds table that is not filtered from a filtered one that shows no
            // rows.
            c.escrituras = dm().TEscrituras->filtered() ? dm().TEscrituras->recordCount() : -1;
            copias.push_back(c);
        };
        // A second destination under the test folder, distinct from the default one, so the tests
        // can tell where the file went.
        QDir(carpeta.path()).mkdir(QStringLiteral("salida"));
    }

    TFProgresoDisco &disco() { return *app->FProgresoDisco; }
    TQRDeclaracionJurada &form() { return *app->QRDeclaracionJurada; }
    static ListaCarpetas *Lista(QWidget &w) { return Control<ListaCarpetas>(&w, QStringLiteral("DirectoryListBox1")); }
    QString Salida() const { return QDir(carpeta.path()).filePath(QStringLiteral("salida")); }
    // The "ddjj" folder under the data folder, which the disk window proposes on opening.
    QString PorDefecto() const { return QDir(carpeta.base()).filePath(QStringLiteral("ddjj")); }

    // ---- test data, stored straight into the table files ----------------------------------

    qint64 Escritura(int numero, const QDate &fecha, double monto, double retenido, int anio, int anticipo)
    {
        // Numero_sellado is 1000 + numero, e.g. 1101 for deed 101, and the date string is
        // dd/MM/yyyy, e.g. "04/03/2011"; both appear as they are in the deed's 0137 record.
        QVariantMap v{{"Id_escribano", escribano},
                      {"Numero_escritura", numero},
                      {"Nro_escritura_str", QString::number(numero)},
                      {"Numero_sellado", 1000 + numero},
                      {"Fecha_escritura", fecha},
                      {"Fecha_escri_str", fecha.toString(QStringLiteral("dd/MM/yyyy"))},
                      {"Monto_total_escritura", monto},
                      {"Importe_retenido", retenido}};
        // An anio of 0 leaves Anio and Anticipo unset, so the deed belongs to no declaration, as
        // deed 104 does.
        if (anio) {
            v.insert(QStringLiteral("Anio"), anio);
            v.insert(QStringLiteral("Anticipo"), anticipo);
        }
        // The value returned is used as the deed's id in the rows of its acts and retentions, and
        // in the expected records.
        return AgregarFila(QStringLiteral("TEscrituras.DB"), v);
    }
    qint64 Acto(qint64 escritura, const QString &tipo, double monto)
    {
        // The act type is looked up by its description so that its id can be copied; an unknown
        // description fails here.
        EXPECT_TRUE(dm().TTiposActos->locate({QStringLiteral("Descripcion")}, {tipo}));
        return AgregarFila(QStringLiteral("TActos.DB"), {{"Id_escritura", escritura},
                                                         {"Id_tipo_acto", Valor(dm().TTiposActos, "Id_tipo_acto")},
                                                         {"Monto_acto", monto}, {"Marca", "S"}});
    }
    void Parte(qint64 acto, const QString &razon, const QString &cuit, const QString &caracter)
    {
        // Each party gets a fresh person row, even when the same name comes again.
        const qint64 persona = AgregarFila(QStringLiteral("TPersonas.DB"), {{"Razon_social", razon}, {"Cuit_Cuil", cuit}});
        // The party's character is looked up by its name, in the same way as the act type.
        EXPECT_TRUE(dm().TCaracterPartes->locate({QStringLiteral("Caracter")}, {caracter}));
        AgregarFila(QStringLiteral("TPartes_Acto.DB"), {{"Id_acto", acto}, {"Id_persona", persona},
                                                         {"Id_Caracter", Valor(dm().TCaracterPartes, "Id_caracter")},
                                                         {"Marca", "S"}});
    }
    void Inmueble(qint64 acto, const QString &identificacion, double valor)
    {
        // The fiscal address is fixed, and it is what appears at the end of the 0140 record.
        AgregarFila(QStringLiteral("TInmuebles.DB"),
                    {{"Id_acto", acto}, {"Identificacion", identificacion}, {"Valor_Economico", valor},
                     {"Domicilio_fiscal", "BELGRANO 50"}, {"Localidad_fiscal", "MAIPU"},
                     {"Provincia_fiscal", "MENDOZA"}, {"Cp_fiscal", "5515"}, {"Marca", "S"}});
    }
    // An auctioneer (tabla "TMartilleros.DB") or seller ("TVendedores.DB") of a deed.
    void Retenido(const char *tabla, qint64 escritura, const QString &razon, const QString &cuit, double sujeto,
                  double retenido)
    {
        // Each call adds a fresh auctioneer-or-seller row and then links it to the deed through
        // the named table.
        const qint64 quien = AgregarFila(QStringLiteral("TMartillerosVendedores.DB"), {{"Razon_social", razon}, {"Cuit_cuil", cuit}});
        AgregarFila(QLatin1String(tabla), {{"Id_escritura", escritura}, {"Id_martillero_vendedor", quien},
                                           {"Importe_sujeto_retencion", sujeto}, {"Importe_retenido", retenido},
                                           {"Marca", "S"}});
    }
    // A declaration as an earlier run left it; its totals: deeds, withheld, auctioneers
    // subject and withheld, sellers subject and withheld.
    void Declaracion(int anio, int anticipo, double escrituras, double retenido, double sujetoMart = 0,
                     double retMart = 0, double sujetoVend = 0, double retVend = 0)
    {
        // AnioAnticipo is the year followed by the month in two digits: 2011 and 3 give "201103".
        AgregarFila(QStringLiteral("TAnticipos.DB"),
                    {{"Anio", anio}, {"Anticipo", anticipo}, {"Id_escribano", escribano},
                     {"AnioAnticipo", QStringLiteral("%1%2").arg(anio).arg(anticipo, 2, 10, QLatin1Char('0'))},
                     {"Total_escrituras", escrituras}, {"Total_retenido", retenido},
                     {"Total_Sujeto_Martilleros", sujetoMart}, {"Total_Ret_Martilleros", retMart},
                     {"Total_Sujeto_Vendedores", sujetoVend}, {"Total_Ret_Vendedores", retVend}});
        // The rows went straight into the files, so every open table is refreshed to see them.
        for (eng::Table *t : dm().Tablas())
            t->refresh();
    }

    // March 2011: deed 101 (two acts, the first with two parties and a property; an auctioneer
    // and a seller) and deed 102 (one act); deed 103 belongs to April's declaration and deed 104
    // of March was entered after the declaration (undeclared).
    void Marzo()
    {
        e101 = Escritura(101, QDate(2011, 3, 4), 150000, 1500, 2011, 3);
        a1 = Acto(e101, QStringLiteral("COMPRAVENTA"), 150000);
        Parte(a1, QStringLiteral("PEREZ JUAN"), QStringLiteral("20111111112"), QStringLiteral("VENDEDOR"));
        Parte(a1, QStringLiteral("O'HIGGINS, ANA"), QStringLiteral("27222222228"), QStringLiteral("COMPRADOR"));
        Inmueble(a1, QStringLiteral("01-0000012345"), 150000);
        a2 = Acto(e101, QStringLiteral("HIPOTECA"), 80000);
        Retenido("TMartilleros.DB", e101, QStringLiteral("REMATES SRL"), QStringLiteral("30111111118"), 10000, 100);
        Retenido("TVendedores.DB", e101, QStringLiteral("VENDE SA"), QStringLiteral("30222222227"), 20000, 200);
        e102 = Escritura(102, QDate(2011, 3, 31), 50000.5, 500.25, 2011, 3);
        a3 = Acto(e102, QStringLiteral("DONACION"), 50000.5);
        Escritura(103, QDate(2011, 4, 1), 7, 7, 2011, 4);
        Escritura(104, QDate(2011, 3, 9), 9, 9, 0, 0);
        // The totals agree with the deeds: 150000 + 50000.5 = 200000.5 and 1500 + 500.25 =
        // 2000.25, while deeds 103 and 104 stay out.
        Declaracion(2011, 3, 200000.5, 2000.25, 10000, 100, 20000, 200);
        Declaracion(2011, 4, 7, 7);
    }
    // The notary's CUIT, the year, the month and the two totals of March's declaration; it must
    // follow any change to those values in Marzo.
    QString CodigoMarzo() const { return ddjj::CodigoControl(QStringLiteral("20123456786"), 2011, 3, 200000.5, 2000.25); }

    // ---- steps -----------------------------------------------------------------------------

    // Opens the report chooser on a declaration and runs `accion` in it; then "&Volver".
    void EnInformes(int anio, int anticipo, const std::function<void(QDialog &)> &accion)
    {
        // The chooser shows the current row of TAnticipos, so the declaration is made current
        // before the chooser opens.
        ASSERT_TRUE(dm().TAnticipos->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {anio, anticipo}));
        // The chooser runs modally through exec(); accion runs inside it, and BitBtn2 ("&Volver")
        // closes it so that exec returns.
        ConVentana([&] { app->FGenerar_Informes->exec(); },
                   [&](QDialog &gi) {
                       accion(gi);
                       Clic(Control(&gi, QStringLiteral("BitBtn2")));
                   });
    }
    // "&Informe en Disco" in the report chooser of a declaration, then `accion` in the disk
    // window, which is expected to close it.
    void EnDisco(int anio, int anticipo, const std::function<void(QDialog &)> &accion)
    {
        // BitBtn4 ("&Informe en Disco") opens the disk window from inside the chooser; accion must
        // close that window itself.
        EnInformes(anio, anticipo, [&](QDialog &gi) { ConVentana([&] { Clic(Control(&gi, QStringLiteral("BitBtn4"))); }, accion); });
    }

    // Clicks a folder in the folder list.
    static void ElegirCarpeta(QDialog &w, const QString &ruta)
    {
        ClicCarpeta(Lista(w), ruta);
        // Fails if the click did not land on the requested folder, so the rest of the test does
        // not run against the wrong destination.
        ASSERT_EQ(Lista(w)->carpeta(), ruta);
    }

    static bool Listo(QDialog &w)
    {
        // The ready state: completion note hidden, start enabled, status label and bar visible;
        // after a successful write all four are the other way round.
        return Control(&w, QStringLiteral("Memo1"))->isHidden() && Control(&w, QStringLiteral("BComenzar"))->isEnabled()
               && Control(&w, QStringLiteral("Label4"))->isVisible() && Control(&w, QStringLiteral("ProgressBar1"))->isVisible();
    }

    static QStringList Archivos(const QString &carpeta)
    {
        // Hidden files are listed as well, so a hidden leftover also makes a folder count as
        // non-empty.
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QByteArray Leer(const QString &ruta)
    {
        QFile f(ruta);
        // An unopenable or missing file reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qint64 escribano = 0;
    qint64 e101 = 0, e102 = 0, a1 = 0, a2 = 0, a3 = 0;
    std::vector<Copia> copias;
};

} // namespace

TEST_F(InformeDisco, WritesTheDeclarationFileAndPreviewsBothCopies)
{
    Marzo();
    EnDisco(2011, 3, [&](QDialog &w) {
        EXPECT_EQ(&w, &disco());
        // Ready: the default folder proposed, the focus on "&Volver", the deeds restricted.
        EXPECT_TRUE(Listo(w));
        EXPECT_EQ(Lista(w)->carpeta(), PorDefecto());
        EXPECT_EQ(Foco(), QStringLiteral("BVolver"));
        EXPECT_TRUE(dm().TEscrituras->filtered());
        // Two of March's four deeds, 101 and 102: deed 103 belongs to April and deed 104 to no
        // declaration.
        EXPECT_EQ(dm().TEscrituras->recordCount(), 2);

        ElegirCarpeta(w, Salida());
        Pintado p(Control<QLabel>(&w, QStringLiteral("Label4")), Control<BarraProgreso>(&w, QStringLiteral("ProgressBar1")));
        // The click returns only after the writing and both previews have run, so everything that
        // follows sees the finished state.
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // While it wrote: the two status texts, painted under the wait cursor, and the bar
        // painted as it filled every ten steps.
        EXPECT_EQ(p.textos, QStringList({TFProgresoDisco::kEstadoAgrupando, ddjj::kEstadoCargandoEscrituras}));
        EXPECT_TRUE(p.siempreEspera);
        EXPECT_FALSE(p.posiciones.isEmpty());
        // The bar never went past 10.
        EXPECT_LE(*std::max_element(p.posiciones.cbegin(), p.posiciones.cend()), 10);
        // The wait cursor is taken down before the click returns.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
        // Done.
        EXPECT_FALSE(Control(&w, QStringLiteral("Memo1"))->isHidden());
        EXPECT_FALSE(Control(&w, QStringLiteral("BComenzar"))->isEnabled());
        EXPECT_TRUE(Control(&w, QStringLiteral("Label4"))->isHidden());
        EXPECT_TRUE(Control(&w, QStringLiteral("ProgressBar1"))->isHidden());
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    // An empty list: no message box was shown at all.
    ComprobarCajas(msgs, {});
    EXPECT_FALSE(dm().TEscrituras->filtered()) << "every deed shown again";

    // The file, under its name, in the folder chosen; nothing else there.
    const QString codigo = CodigoMarzo();
    // The file's name is "1", then the control code, then ".dep".
    const QString nombre = QStringLiteral("1") + codigo + QStringLiteral(".dep");
    ASSERT_EQ(Archivos(Salida()), QStringList{nombre});
    EXPECT_TRUE(Archivos(PorDefecto()).isEmpty());
    const QString ruta = QDir(Salida()).filePath(nombre);

    // Read by the tests' own byte reader.
    const QByteArray bytes = Leer(ruta);
    // Cortar splits the bytes into lines and reports whether every line ends in CR LF and whether
    // the record syntax holds.
    const Bytes b = Cortar(bytes);
    EXPECT_TRUE(b.crlf);
    EXPECT_TRUE(b.sintaxis);
    ASSERT_GE(b.lineas.size(), 3);
    EXPECT_EQ(b.lineas.first(), "DJESCRIBV1.1");
    EXPECT_EQ(CodigoDeLinea2(b.lineas[1]), codigo);
    EXPECT_EQ(b.lineas.last(), "Eof");
    auto id = [](qint64 v) { return QByteArray::number(v); };
    // mid(2, size - 3) drops the header line, the code line and the final "Eof", leaving only the
    // records.
    const QList<QByteArray> registros = b.lineas.mid(2, b.lineas.size() - 3);
    // The order: the declaration (0136), the notary (120), then each deed's 0137 followed by each
    // of its acts (0138) with that act's parties (0139) and properties (0140), and then the deed's
    // auctioneers (0141) and sellers (0142); the quote in O'HIGGINS is doubled.
    EXPECT_EQ(registros,
              QList<QByteArray>({
                  "'0136','2011','3','200000.50','10000.00','100.00','20000.00','200.00';",
                  "'120','GARCIA LUIS ALBERTO','20123456786','SAN MARTIN 1200','GODOY CRUZ','MENDOZA','','';",
                  "'0137','" + id(e101) + "','101','04/03/2011','1101','150000.00','1500.00';",
                  "'0138','" + id(e101) + "','" + id(a1) + "','COMPRAVENTA','150000.00';",
                  "'0139','" + id(e101) + "','" + id(a1) + "','20111111112','PEREZ JUAN','VENDEDOR','0.00','';",
                  "'0139','" + id(e101) + "','" + id(a1) + "','27222222228','O''HIGGINS, ANA','COMPRADOR','0.00','';",
                  "'0140','" + id(e101) + "','" + id(a1) + "','01-0000012345','150000.00','BELGRANO 50','MAIPU','MENDOZA','5515';",
                  "'0138','" + id(e101) + "','" + id(a2) + "','HIPOTECA','80000.00';",
                  "'0141','" + id(e101) + "','REMATES SRL','30111111118','10000.00','100.00';",
                  "'0142','" + id(e101) + "','VENDE SA','30222222227','20000.00','200.00';",
                  "'0137','" + id(e102) + "','102','31/03/2011','1102','50000.50','500.25';",
                  "'0138','" + id(e102) + "','" + id(a3) + "','DONACION','50000.50';",
              }));
    // And by the program's reader, which checks the name too.
    const ddjj::DeclaracionLeida leida = ddjj::LeerArchivoDeclaracion(ruta);
    EXPECT_TRUE(leida.valida()) << leida.problemas.join(u'\n').toStdString();
    EXPECT_EQ(leida.codigo, codigo);
    // The program's reader finds the same number of records as the byte reader.
    EXPECT_EQ(leida.registros.size(), registros.size());

    // The two copies, in order, over the disk window, with the file's code; something was
    // withheld, so no empty-period line. The deeds were still restricted to the declaration.
    ASSERT_EQ(copias.size(), 2u);
    EXPECT_EQ(copias[0].para, QStringLiteral("Para la K.A.R.U."));
    EXPECT_EQ(copias[1].para, QStringLiteral("Para el Agente de Retención"));
    for (const Copia &c : copias) {
        EXPECT_EQ(c.codigo, codigo);
        EXPECT_EQ(c.vacio, QString());
        EXPECT_EQ(c.padre, &disco());
        // The deeds were still restricted to the declaration while each copy was previewed.
        EXPECT_EQ(c.escrituras, 2);
    }
    EXPECT_EQ(form().Orientation, informe::Orientacion::Vertical);
    // The printed form's query holds the declaration's row.
    EXPECT_EQ(Valor(dm().QRepDdjj, "anio"), QStringLiteral("2011"));
    EXPECT_EQ(Valor(dm().QRepDdjj, "anticipo"), QStringLiteral("3"));
}

TEST_F(InformeDisco, TheEmptyPeriodLineFollowsTheWithheldTotal)
{
    const struct {
        int anticipo;
        bool conEscrituras;
        double retenido;
        QString linea;
    } casos[] = {
        {5, true, 0, QStringLiteral("No se han practicado Escrituras en este período.")},   // deeds, nothing withheld
        {6, false, 0, QStringLiteral("No se han practicado Escrituras en este período.")},  // no deeds at all
        {7, true, 0.01, QString()},                                                          // one cent withheld
    };
    for (const auto &c : casos) {
        // Each month gets its own deed and declaration in 2012, so the cases do not share data.
        if (c.conEscrituras)
            Escritura(c.anticipo, QDate(2012, c.anticipo, 2), 1000, c.retenido, 2012, c.anticipo);
        // The declaration's totals agree with its single deed, or are zero when there is no deed.
        Declaracion(2012, c.anticipo, c.conEscrituras ? 1000 : 0, c.retenido);
        // Cleared per case so that each case counts only its own two copies.
        copias.clear();
        EnDisco(2012, c.anticipo, [&](QDialog &w) {
            Clic(Control(&w, QStringLiteral("BComenzar")));
            Clic(Control(&w, QStringLiteral("BVolver")));
        });
        ComprobarCajas(msgs, {});
        ASSERT_EQ(copias.size(), 2u) << c.anticipo;
        // The code follows the case's totals, so each case's file name differs.
        const QString codigo = ddjj::CodigoControl(QStringLiteral("20123456786"), 2012, c.anticipo,
                                                   c.conEscrituras ? 1000 : 0, c.retenido);
        for (const Copia &copia : copias) {
            EXPECT_EQ(copia.vacio, c.linea) << c.anticipo;
            EXPECT_EQ(copia.codigo, codigo);
        }
        // No folder was chosen, so the file went to the default folder.
        EXPECT_TRUE(QFileInfo::exists(QDir(PorDefecto()).filePath(QStringLiteral("1") + codigo + QStringLiteral(".dep"))));
    }
}

TEST_F(InformeDisco, AFolderThatCannotTakeTheFileGivesTheDiskBox)
{
    Marzo();
    // Not created yet; the loop creates it just before it is chosen.
    const QString noHay = QDir(carpeta.path()).filePath(QStringLiteral("se_borra"));
    const QString soloLectura = QDir(carpeta.path()).filePath(QStringLiteral("solo_lectura"));
    QDir(carpeta.path()).mkdir(QStringLiteral("solo_lectura"));
    // Read and search for the owner only, no write permission.
    QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::ExeOwner);
    struct Caso {
        QString carpeta;
        bool borrar;   // chosen, then removed before "&Comenzar a Generar"
    };
    std::vector<Caso> casos = {
        {noHay, true},
        {QStringLiteral("/proc/self"), false},   // refuses new files, even to root
    };
    // For root the read-only folder would take the file, so that case is left out.
    if (geteuid() != 0)   // root writes into a read-only folder
        casos.push_back({soloLectura, false});
    for (const Caso &c : casos) {
        if (c.borrar)
            QDir(carpeta.path()).mkdir(QFileInfo(c.carpeta).fileName());
        EnDisco(2011, 3, [&](QDialog &w) {
            ElegirCarpeta(w, c.carpeta);
            if (c.borrar) {
                // Removed after being chosen, so the list still points at a folder that no longer
                // exists when the writing starts.
                ASSERT_TRUE(QDir(c.carpeta).removeRecursively());
            }
            Clic(Control(&w, QStringLiteral("BComenzar")));
            // A single box, with the title "Atencion".
            ComprobarCajas(msgs, {AvisoEsperado(TFProgresoDisco::kDiscoNoDisponible, QStringLiteral("Atencion"))});
            // After the failure the window is ready again for another attempt.
            EXPECT_TRUE(Listo(w)) << c.carpeta.toStdString();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            Clic(Control(&w, QStringLiteral("BVolver")));
        });
        EXPECT_TRUE(copias.empty()) << "no copy is shown";
        // No file under the expected name appeared in the case's folder.
        EXPECT_FALSE(QFileInfo::exists(QDir(c.carpeta).filePath(QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep"))));
        EXPECT_FALSE(dm().TEscrituras->filtered());
    }
    // The read-only folder stays empty in every run, also when the case was left out for root.
    EXPECT_TRUE(Archivos(soloLectura).isEmpty());
}

TEST_F(InformeDisco, AFullDiskGivesTheDiskBoxAndTheWindowStaysReady)
{
    Marzo();
    const QString ruta = QDir(PorDefecto()).filePath(QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep"));
    EnDisco(2011, 3, [&](QDialog &w) {
        // The disk fills up after 300 bytes: this process may make no file bigger (root
        // included); the signal that would end it is ignored meanwhile.
        rlimit antes{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
        rlimit lleno = antes;
        // Only the soft limit is lowered, so the hard limit allows the original to be restored.
        lleno.rlim_cur = 300;
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
        // makes the write fail with an error instead, which the program must handle.
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lleno), 0);
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // Both the limit and the signal handling are restored right after the click, before any
        // check that could return early.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);

        ComprobarCajas(msgs, {AvisoEsperado(TFProgresoDisco::kDiscoNoDisponible, QStringLiteral("Atencion"))});
        EXPECT_TRUE(copias.empty());
        // No file remains, not even a partial one.
        EXPECT_TRUE(Archivos(PorDefecto()).isEmpty()) << Archivos(PorDefecto()).join(u' ').toStdString();
        EXPECT_TRUE(Listo(w));

        // With room again, the same window writes it.
        Clic(Control(&w, QStringLiteral("BComenzar")));
        ComprobarCajas(msgs, {});
        EXPECT_EQ(copias.size(), 2u);
        EXPECT_TRUE(ddjj::LeerArchivoDeclaracion(ruta).valida());
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
}

TEST_F(InformeDisco, TextThatCannotBeWrittenIsNamedAndNothingIsWritten)
{
    Marzo();
    // A name that text entry refuses, as an old database may hold it.
    eng::Query q(dm().Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    // The change is made through SQL because text entry would refuse it; Ω has no Windows-1252
    // encoding.
    q.setSql(QStringLiteral("update TPersonas set Razon_social = 'PEREZ Ω JUAN' where Razon_social = 'PEREZ JUAN'"));
    q.execSql();
    dm().TPersonas->refresh();

    EnDisco(2011, 3, [&](QDialog &w) {
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // The box names the field, the record type with its deed, the character and its code
        // point, and the encoding.
        ComprobarCajas(msgs, {AvisoEsperado(QStringLiteral(
                                  "\rNo se puede Generar el Archivo de la Declaración.\r\r"
                                  "El campo \"Razón Social\" del registro 0139 (Parte, Escritura N° 101) contiene el "
                                  "carácter \"Ω\" (U+03A9), que no puede escribirse en Windows-1252.\r\r"
                                  "Corríjalo y vuelva a Generar el Archivo."))});
        EXPECT_TRUE(Listo(w));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    EXPECT_TRUE(copias.empty());
    // Nothing is left on the destination: the failure happened before any file counted as written.
    EXPECT_TRUE(Archivos(PorDefecto()).isEmpty());
}

// Every grid and box of the program's windows bound to the tables the writer walks shows the
// row each table stands on once the writing is over, whether it ended well or not.
TEST_F(InformeDisco, BoundViewsShowWhereTheWriterLeftTheTables)
{
    Marzo();
    // The six tables the writer walks; only views bound to these are checked.
    const QList<eng::Dataset *> recorridas = {dm().TEscrituras, dm().TActos,       dm().TPartesActo,
                                              dm().TInmuebles,  dm().TMartilleros, dm().TVendedores};
    // Written whole, then stopped at the second deed by a text it cannot write.
    for (const bool falla : {false, true}) {
        SCOPED_TRACE(falla ? "stopped at the second deed" : "written");
        if (falla) {
            eng::Query q(dm().Sesion1);
            q.setDatabaseName(TDModulo::kAlias);
            // Deed 102's only act is a DONACION, so renaming the type with Ω makes the writing
            // fail at the second deed.
            q.setSql(QStringLiteral("update TTipos_Actos set Descripcion = 'DONACION Ω' where Descripcion = 'DONACION'"));
            q.execSql();
            dm().TTiposActos->refresh();
        }
        // Cleared so that each pass counts only its own boxes.
        msgs.shown.clear();
        int vistas = 0;
        EnDisco(2011, 3, [&](QDialog &w) {
            Clic(Control(&w, QStringLiteral("BComenzar")));
            EXPECT_EQ(msgs.shown.size(), falla ? 1 : 0);
            // recNo is zero-based: 1 is the second deed, which is also the last of the two
            // declared.
            EXPECT_EQ(dm().TEscrituras->recNo(), 1) << "the second and last deed";
            // In both passes the acts stand on deed 102's act a3.
            EXPECT_EQ(dm().TActos->field(QStringLiteral("Id_acto"))->asInteger(), a3);
            for (DBGrid *g : principal().findChildren<DBGrid *>()) {
                eng::Dataset *t = g->dataset();
                if (!recorridas.contains(t))
                    continue;
                ++vistas;
                EXPECT_EQ(g->model()->rowCount(), t->recordCount()) << g->objectName().toStdString();
                // Each grid bound to a walked table must have as many rows as the table and its
                // current row on the table's current row.
                EXPECT_EQ(g->currentIndex().row(), t->recNo()) << g->objectName().toStdString();
            }
            for (DBEdit *e : principal().findChildren<DBEdit *>()) {
                if (!recorridas.contains(e->dataset()) || !e->field())
                    continue;
                ++vistas;
                // Each box bound to a field of a walked table must show that field's display text
                // for the current row.
                EXPECT_EQ(e->text(), e->field()->displayText()) << e->objectName().toStdString();
            }
            Clic(Control(&w, QStringLiteral("BVolver")));
        });
        // More than six bound views guard against the loops checking nothing.
        EXPECT_GT(vistas, 6) << "the deeds windows are bound to these tables";
    }
}

TEST_F(InformeDisco, ARemovableVolumeNeedsTenMebibytesFree)
{
    Marzo();
    const QString capacidad = TFProgresoDisco::kCapacidadInsuficiente;
    const struct {
        bool extraible;
        qint64 libre;
        bool escribe;
    } casos[] = {
        {true, 10485759, false},   // one byte short
        {true, 1457664, false},    // a 1.44 MB diskette
        {true, -1, false},         // free space unknown (no medium)
        {true, 10485760, true},    // exactly ten mebibytes
        {false, 0, true},          // a fixed disk is not asked
        {false, -1, true},
    };
    QStringList preguntadas;
    for (const auto &c : casos) {
        // Called for the chosen folder; the volume it reports is removable or fixed, with the
        // case's free space; c is the current loop element, read while that iteration runs.
        disco().VolumenDe = [&](const QString &carpeta) {
            preguntadas << carpeta;
            return ddjj::Volumen{QStringLiteral("/media/USB"), QStringLiteral("USB"), QStringLiteral("/dev/sdz1"), c.extraible, c.libre};
        };
        preguntadas.clear();
        copias.clear();
        // The destination is emptied and recreated for each case, so the counts below are per
        // case.
        QDir(Salida()).removeRecursively();
        QDir(carpeta.path()).mkdir(QStringLiteral("salida"));
        EnDisco(2011, 3, [&](QDialog &w) {
            ElegirCarpeta(w, Salida());
            Clic(Control(&w, QStringLiteral("BComenzar")));
            Clic(Control(&w, QStringLiteral("BVolver")));
        });
        // Asked exactly once, about the folder chosen, even for a fixed disk whose free space does
        // not matter.
        EXPECT_EQ(preguntadas, QStringList{Salida()}) << "the volume of the folder chosen";
        if (c.escribe) {
            ComprobarCajas(msgs, {});
            EXPECT_EQ(Archivos(Salida()).size(), 1) << c.libre;
            EXPECT_EQ(copias.size(), 2u);
        } else {
            // The capacity box with the default title; nothing is written and no copy is
            // previewed.
            ComprobarCajas(msgs, {AvisoEsperado(capacidad)});
            EXPECT_TRUE(Archivos(Salida()).isEmpty()) << c.libre;
            EXPECT_TRUE(copias.empty());
        }
    }
}

TEST_F(InformeDisco, TheDeedsFilterLastsOnlyWhileTheDiskWindowIsOpen)
{
    Marzo();
    ASSERT_FALSE(dm().TEscrituras->filtered());
    const int todas = dm().TEscrituras->recordCount();
    // Marzo writes four deeds: 101, 102, 103 and 104.
    EXPECT_EQ(todas, 4);
    EnInformes(2011, 3, [&](QDialog &gi) {
        EXPECT_FALSE(dm().TEscrituras->filtered()) << "the chooser alone does not restrict the deeds";
        ConVentana([&] { Clic(Control(&gi, QStringLiteral("BitBtn4"))); },
                   [&](QDialog &w) {
                       EXPECT_TRUE(dm().TEscrituras->filtered());
                       EXPECT_EQ(dm().TEscrituras->recordCount(), 2);
                       // Closing with the close box must also lift the filter, as "&Volver" does.
                       w.close();   // the close box
                   });
        EXPECT_FALSE(dm().TEscrituras->filtered());
        EXPECT_EQ(dm().TEscrituras->recordCount(), todas);

        // Also when something fails between restricting the deeds and showing the window.
        TFProgresoDisco *disco = app->FGenerar_Informes->FProgresoDisco;
        // With the chooser's disk window pointer set to null, opening it fails after the deeds
        // were restricted; the pointer is restored right after the click so the later steps use
        // the real window.
        app->FGenerar_Informes->FProgresoDisco = nullptr;
        Clic(Control(&gi, QStringLiteral("BitBtn4")));
        app->FGenerar_Informes->FProgresoDisco = disco;
        ASSERT_EQ(msgs.shown.size(), 1u);
        // The failure is reported as a single error box, and the filter is lifted all the same.
        EXPECT_EQ(msgs.shown[0].kind, Messages::Kind::Error);
        msgs.shown.clear();
        EXPECT_FALSE(dm().TEscrituras->filtered());
        EXPECT_EQ(dm().TEscrituras->recordCount(), todas);
    });
}

TEST_F(InformeDisco, TheDoneStateSurvivesThePreviewsUntilVolver)
{
    Marzo();
    EnDisco(2011, 3, [&](QDialog &w) {
        ElegirCarpeta(w, Salida());
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // Each preview closed hands the focus back: the window's activation ran again (the
        // folder list back on the default folder, the focus on "&Volver"), and it stayed done.
        ASSERT_EQ(copias.size(), 2u);
        // Both previews ran with the note shown and BComenzar disabled, so the done state held
        // through them.
        EXPECT_TRUE(copias[0].terminado);
        EXPECT_FALSE(copias[0].comenzarHabilitado);
        // The first preview still saw the chosen folder; the second sees the default one again,
        // because closing the first preview ran the window's activation again.
        EXPECT_EQ(copias[0].carpeta, Salida());
        EXPECT_TRUE(copias[1].terminado);
        EXPECT_FALSE(copias[1].comenzarHabilitado);
        EXPECT_EQ(copias[1].carpeta, PorDefecto());
        EXPECT_FALSE(Control(&w, QStringLiteral("Memo1"))->isHidden());
        EXPECT_FALSE(Control(&w, QStringLiteral("BComenzar"))->isEnabled());
        EXPECT_EQ(Foco(), QStringLiteral("BVolver"));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    // Opened again: ready.
    EnDisco(2011, 3, [&](QDialog &w) {
        EXPECT_TRUE(Listo(w));
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // After a write the window is no longer ready.
        EXPECT_FALSE(Listo(w));
        w.close();   // the close box leaves the done state as "&Volver" does
    });
    EnDisco(2011, 3, [&](QDialog &w) {
        EXPECT_TRUE(Listo(w));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    ComprobarCajas(msgs, {});
}

TEST_F(InformeDisco, TheDefaultFolderIsTheDataFoldersDdjj)
{
    Marzo();
    // The default folder is removed so that the window has to create it on opening.
    ASSERT_TRUE(QDir(PorDefecto()).removeRecursively());
    EnDisco(2011, 3, [&](QDialog &w) {
        // Created when missing.
        EXPECT_TRUE(QFileInfo(PorDefecto()).isDir());
        auto *unidades = Control<CajaUnidades>(&w, QStringLiteral("DriveComboBox1"));
        const QString volumen = ddjj::VolumenDeCarpeta(PorDefecto()).raiz;
        // The drive box starts on the root of the default folder's volume, compared as cleaned
        // paths.
        EXPECT_EQ(unidades->raiz(), QDir::cleanPath(volumen));
        // The drive box drives this folder list.
        EXPECT_EQ(unidades->lista(), Lista(w));

        ElegirCarpeta(w, Salida());
        // Another volume chosen in the drive box lists that volume from its root.
        const QString otra = QDir::cleanPath(QDir::tempPath());
        unidades->setRaiz(otra);
        // The signal is emitted by hand, as a user's choice in the drive box would emit it.
        emit unidades->activated(unidades->currentIndex());
        EXPECT_EQ(Lista(w)->carpeta(), otra);

        // BitBtn3 ("&Directorio por Defecto") brings both the folder list and the drive box back
        // to the default folder.
        Clic(Control(&w, QStringLiteral("BitBtn3")));
        EXPECT_EQ(Lista(w)->carpeta(), PorDefecto());
        EXPECT_EQ(unidades->raiz(), QDir::cleanPath(volumen));
        Clic(Control(&w, QStringLiteral("BComenzar")));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    // The file went to the default folder, not to the folder chosen earlier or to the other
    // volume.
    EXPECT_EQ(Archivos(PorDefecto()), QStringList{QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep")});
}

TEST_F(InformeDisco, TheWindowsShowTheDeclarationReadOnly)
{
    Marzo();
    EnInformes(2011, 3, [&](QDialog &gi) {
        EXPECT_EQ(gi.windowTitle(), QStringLiteral("Generación de Informes"));
        EXPECT_EQ(Foco(), QStringLiteral("BitBtn2"));
        const struct {
            const char *control, *nombre, *valor;
        } valores[] = {
            {"DBEAnio", "Año :", "2011"},
            {"DBEAnticipo", "Mes :", "3"},
            {"DBEMes", "Nombre del Mes", "MARZO"},
            {"DBETotalEscrituras", "Total por Escrituras", "$ 200 000.50"},
            {"DBETotalRetenido", "Total Retenido", "$ 2 000.25"},
            {"DBESujetoMartilleros", "Total Sujeto a Retención", "$ 10 000.00"},
            {"DBERetMartilleros", "Total Retenido", "$ 100.00"},
            {"DBESujetoVendedores", "Total Sujeto a Retención", "$ 20 000.00"},
            {"DBERetVendedores", "Total Retenido", "$ 200.00"},
        };
        for (const auto &v : valores) {
            auto *e = Control<QLineEdit>(&gi, QLatin1String(v.control));
            EXPECT_EQ(e->text(), QString::fromUtf8(v.valor)) << v.control;
            EXPECT_EQ(NombreAccesible(e), QString::fromUtf8(v.nombre)) << v.control;
            EXPECT_TRUE(e->isReadOnly()) << v.control;
            // The read-only boxes are not in the Tab chain, which the Tab presses below rely on.
            EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus) << v.control;
        }
        // Tab goes between the two buttons only.
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Foco(), QStringLiteral("BitBtn4"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Foco(), QStringLiteral("BitBtn2"));
        // Both buttons are checked for caption, hint and pointing-hand cursor.
        for (const auto &[boton, texto, hint] : {std::tuple{"BitBtn4", "&Informe en Disco", "Generar Declaración en Disco"},
                                                 std::tuple{"BitBtn2", "&Volver", "Pantalla Anterior"}}) {
            auto *b = Control<QPushButton>(&gi, QLatin1String(boton));
            EXPECT_EQ(b->text(), QString::fromUtf8(texto));
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint));
            EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        }

        ConVentana([&] { Clic(Control(&gi, QStringLiteral("BitBtn4"))); },
                   [&](QDialog &w) {
                       EXPECT_EQ(w.windowTitle(), QStringLiteral("Aguarde un Momento"));
                       // The status label starts empty; it is only filled while the file is
                       // written.
                       EXPECT_EQ(Control<QLabel>(&w, QStringLiteral("Label4"))->text(), QString());
                       for (const auto &[control, nombre, valor] :
                            {std::tuple{"DBEAnio", "Año:", "2011"}, std::tuple{"DBEAnticipo", "Anticipo :", "3"},
                             std::tuple{"DBEMes", "Nombre del Mes", "MARZO"}}) {
                           auto *e = Control<QLineEdit>(&w, QLatin1String(control));
                           EXPECT_EQ(e->text(), QString::fromUtf8(valor));
                           EXPECT_EQ(NombreAccesible(e), QString::fromUtf8(nombre));
                           EXPECT_TRUE(e->isReadOnly());
                       }
                       auto *memo = Control<QTextEdit>(&w, QStringLiteral("Memo1"));
                       // The note's exact text, with its leading and inner line breaks.
                       EXPECT_EQ(memo->toPlainText(), QStringLiteral("\nLa Generación del Archivo se ha Completado \n\ncon Exito."));
                       EXPECT_TRUE(memo->isReadOnly());
                       EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
                       EXPECT_EQ(Control<QPushButton>(&w, QStringLiteral("BComenzar"))->toolTip(),
                                 QStringLiteral("Comenzar con la Generación"));
                       EXPECT_EQ(Control<QPushButton>(&w, QStringLiteral("BVolver"))->toolTip(), QStringLiteral("Pantalla Anterior"));
                       EXPECT_EQ(Control<QPushButton>(&w, QStringLiteral("BitBtn3"))->text(), QStringLiteral("&Directorio por Defecto"));
                       EXPECT_FALSE(NombreAccesible(Control(&w, QStringLiteral("DriveComboBox1"))).isEmpty());
                       EXPECT_FALSE(NombreAccesible(Lista(w)).isEmpty());
                       EXPECT_FALSE(NombreAccesible(Control(&w, QStringLiteral("ProgressBar1"))).isEmpty());
                       Clic(Control(&w, QStringLiteral("BVolver")));
                   });
    });
}

TEST_F(InformeDisco, TheReportEnginesPreviewShowsEachCopyOverTheDiskWindow)
{
    Marzo();
    // The report engine's real previewer, so each copy opens a modal print preview.
    form().previsualizar = informe::Previsualizar;
    // Each preview is closed once it is on screen, as the user would after printing.
    QStringList vistas;
    QTimer cerrar;
    // Polls every 5 ms for a visible modal preview and closes it; without this the click would
    // block in the preview's loop.
    cerrar.setInterval(5);
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        auto *vista = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!vista || !vista->isVisible())
            return;
        EXPECT_EQ(vista->parentWidget(), &disco());
        EXPECT_FALSE(Control(&disco(), QStringLiteral("Memo1"))->isHidden());
        // The wait cursor is down while a copy is previewed.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the user can print";
        // The preview's title followed by the recipient caption of that copy.
        vistas << vista->windowTitle() + QStringLiteral(" ") + form().QRLPara.Caption;
        vista->reject();
    });
    EnDisco(2011, 3, [&](QDialog &w) {
        // Started before the click, because the click only returns after both previews have
        // closed.
        cerrar.start();
        Clic(Control(&w, QStringLiteral("BComenzar")));
        cerrar.stop();
        EXPECT_FALSE(Control(&w, QStringLiteral("BComenzar"))->isEnabled());
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    EXPECT_EQ(vistas, QStringList({QStringLiteral("Resumen de Operaciones Para la K.A.R.U."),
                                   QStringLiteral("Resumen de Operaciones Para el Agente de Retención")}));
    ComprobarCajas(msgs, {});
}

// ---- the file checked before it counts as written, and the command line's check ------------

// The program's own command line on a file: its exit code and what it printed.
struct Veredicto {
    bool normal = false;   // ended by itself, not by a signal
    int codigo = -1;
    QString texto;
};
static Veredicto Verificar(const QString &ruta)
{
    QProcess p;
    // The program binary sits one level above DDJJ_BASE_ENTREGADA; --verificar checks the file
    // given and exits.
    p.start(QDir(QStringLiteral(DDJJ_BASE_ENTREGADA)).filePath(QStringLiteral("../ddjj-escribanos")),
            {QStringLiteral("--verificar"), ruta});
    // Waits up to 60 seconds.
    EXPECT_TRUE(p.waitForFinished(60000));
    // Exit status, exit code and standard output; normal is false if a signal ended the program.
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST_F(InformeDisco, AFileWrittenByTheWindowPassesVerificarAndEachDamageIsNamed)
{
    Marzo();
    EnDisco(2011, 3, [&](QDialog &w) {
        ElegirCarpeta(w, Salida());
        Clic(Control(&w, QStringLiteral("BComenzar")));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    ComprobarCajas(msgs, {});
    const QString nombre = QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep");
    const QString ruta = QDir(Salida()).filePath(nombre);
    // The untouched bytes; each case derives its damaged file from them.
    const QByteArray sano = Leer(ruta);
    ASSERT_FALSE(sano.isEmpty());

    const Veredicto bien = Verificar(ruta);
    EXPECT_TRUE(bien.normal);
    EXPECT_EQ(bien.codigo, 0) << bien.texto.toStdString();
    EXPECT_TRUE(bien.texto.contains(QStringLiteral("Código de Control: ") + CodigoMarzo())) << bien.texto.toStdString();
    EXPECT_TRUE(bien.texto.contains(QStringLiteral("Resultado: el archivo es correcto."))) << bien.texto.toStdString();

    auto cambiar = [&](const QByteArray &de, const QByteArray &a) {
        QByteArray b = sano;
        // Fails the case if the bytes to change are not in the file, so no case silently tests an
        // undamaged file.
        EXPECT_TRUE(b.contains(de)) << de.toStdString();
        return b.replace(de, a);
    };
    auto sinLinea = [&](const QByteArray &empieza) {
        // Splitting on '\n' keeps each '\r' at its line's end, so the rejoined file still ends its
        // lines in CR LF.
        QList<QByteArray> lineas = sano.split('\n');
        lineas.removeIf([&](const QByteArray &l) { return l.startsWith(empieza); });
        return lineas.join('\n');
    };
    const QByteArray linea2 = sano.split('\n').value(1);
    const struct {
        const char *caso;
        QByteArray bytes;      // written under the file's name in another folder
        bool existe = true;
        QString nombra;        // what the report must name
    } casos[] = {
        {"a deed's total a cent more", cambiar("'150000.00','1500.00';", "'150000.01','1500.00';"), true,
         QStringLiteral("el campo \"Monto Total Escrituras\" del registro 0136 es 200000.50 y los registros 0137 suman "
                        "200000.51")},
        {"a deed's withheld amount a cent more", cambiar("'50000.50','500.25';", "'50000.50','500.26';"), true,
         QStringLiteral("Línea 2: el Código de Control es %1 y los datos del archivo").arg(CodigoMarzo())},
        {"the auctioneer's record removed", sinLinea("'0141'"), true,
         QStringLiteral("el campo \"Total Sujeto a Retención de Martilleros\" del registro 0136 es 10000.00 y los "
                        "registros 0141 suman 0.00")},
        {"a deed's record removed", sinLinea("'0137','" + QByteArray::number(e102)), true,
         QStringLiteral("el registro 0138 es de la escritura %1 y sigue a la escritura %2").arg(e102).arg(e101)},
        {"LF line ends", QByteArray(sano).replace("\r\n", "\n"), true, QStringLiteral("Línea 1: termina sin CR LF")},
        {"a line 2 one character short", cambiar(linea2, linea2.left(4) + "\r"), true,
         QStringLiteral("Línea 2: \"%1\" no es un Código de Control cifrado").arg(QString::fromLatin1(linea2.left(4)))},
        {"cut short", sano.left(sano.size() / 2), true, QStringLiteral("Falta la línea final \"Eof\".")},
        {"empty", QByteArray(), true, QStringLiteral("El archivo está vacío.")},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(300, '\xff'), true,
         QStringLiteral("no es un archivo de texto: tiene un byte 0 en la línea 3")},
        {"missing", QByteArray(), false, QStringLiteral("no existe")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case gets a fresh "dañado" folder and keeps the file's own name, since the
        // program's check reads the name too.
        const QString otra = QDir(carpeta.path()).filePath(QStringLiteral("dañado"));
        QDir(otra).removeRecursively();
        QDir().mkpath(otra);
        const QString danado = QDir(otra).filePath(nombre);
        if (c.existe) {
            QFile f(danado);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const Veredicto s = Verificar(danado);
        EXPECT_TRUE(s.normal) << "no crash";
        // Exit code 1 for every damage, the missing file included.
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.texto.contains(c.nombra)) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QStringLiteral("Resultado: el archivo tiene"))) << s.texto.toStdString();
        // At most kProblemasMostrados + 5 lines of output, however many problems the file has.
        EXPECT_LE(s.texto.count(u'\n'), ddjj::kProblemasMostrados + 5) << "a long list is cut";
    }
    // An empty path is checked as a missing file.
    const Veredicto uso = Verificar(QString());
    EXPECT_TRUE(uso.normal);
    EXPECT_EQ(uso.codigo, 1) << "an empty name is a missing file";
}

TEST_F(InformeDisco, TheCheckAgainstTheTablesNamesWhatDiffers)
{
    Marzo();
    ASSERT_TRUE(dm().TAnticipos->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2011, 3}));
    // The file is generated directly, under the same filter the disk window applies.
    dm().FiltrarEscriturasDelAnticipo();
    const ddjj::ResultadoArchivo r = ddjj::GenerarArchivoDeclaracion(CodigoMarzo(), Salida());
    ASSERT_TRUE(r.ok()) << r.motivo.toStdString();
    ddjj::DeclaracionEsperada e = ddjj::EsperadaDeLasTablas(CodigoMarzo(), r);
    // The filter is lifted once the expected values have been read from the tables.
    dm().QuitarFiltroEscrituras();
    // Per record type in file order: 0136 once, 120 once, 0137 twice, 0138 three times, 0139
    // twice, and 0140, 0141 and 0142 once each; index 4 is 0139.
    EXPECT_EQ(e.registros, QList<int>({1, 1, 2, 3, 2, 1, 1, 1}));
    EXPECT_TRUE(ddjj::VerificarArchivoDeclaracion(r.ruta, e).sana());

    // Four expected values changed; the check names four problems, in this order.
    e.codigo = QStringLiteral("6871696459");
    e.escribano[0] = QStringLiteral("GARCIA LUIS");
    e.totalRetenido = QStringLiteral("2000.26");
    e.registros[4] = 3;
    const ddjj::Verificacion v = ddjj::VerificarArchivoDeclaracion(r.ruta, e);
    EXPECT_EQ(v.problemas,
              QStringList({QStringLiteral("Línea 2: el Código de Control es %1 y el de la declaración es 6871696459.")
                               .arg(CodigoMarzo()),
                           QStringLiteral("Línea 4: el campo \"Apellido y Nombre\" del registro 120 es \"GARCIA LUIS "
                                          "ALBERTO\" y en las tablas es \"GARCIA LUIS\"."),
                           QStringLiteral("Los registros 0137 suman 2000.25 en \"Importe Retenido\" y el Total Retenido "
                                          "de la declaración es 2000.26."),
                           QStringLiteral("El archivo tiene 2 registros 0139 (Parte) y se escribieron 3.")}));
}

TEST_F(InformeDisco, AFileThatFailsItsCheckIsAFailedWrite)
{
    Marzo();
    // A deed changed after its declaration was made (an old database restored, say): the
    // declaration's total no longer is the sum of its deeds.
    eng::Query q(dm().Sesion1);
    q.setDatabaseName(TDModulo::kAlias);
    // Deed 101 a cent more, so its deeds sum to 200000.51 while the declaration keeps 200000.50.
    q.setSql(QStringLiteral("update TEscrituras set Monto_total_escritura = 150000.01 where Numero_escritura = 101"));
    q.execSql();
    dm().TEscrituras->refresh();
    EnDisco(2011, 3, [&](QDialog &w) {
        ElegirCarpeta(w, Salida());
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // The disk box with the disk title, not a separate message about the check.
        ComprobarCajas(msgs, {AvisoEsperado(TFProgresoDisco::kDiscoNoDisponible, TFProgresoDisco::kTituloDisco)});
        EXPECT_TRUE(Listo(w));
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    EXPECT_TRUE(copias.empty()) << "no form previewed";
    // The file failed its check and was deleted from the destination.
    EXPECT_TRUE(Archivos(Salida()).isEmpty()) << "the file is removed";
    // No form PDF is kept for a failed write.
    EXPECT_FALSE(QFileInfo::exists(ddjj::RutaFormularioPdf(carpeta.base(), CodigoMarzo())));
    // The reason is kept in the data folder for support.
    const QString log = QString::fromUtf8(Leer(ddjj::RutaRegistroVerificacion(carpeta.base())));
    EXPECT_TRUE(log.contains(QStringLiteral("Declaración: año 2011, anticipo 3"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QDir::toNativeSeparators(QDir(Salida()).filePath(QStringLiteral("1") + CodigoMarzo()))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("el campo \"Monto Total Escrituras\" del registro 0136 es 200000.50 y los "
                                            "registros 0137 suman 200000.51")))
        << log.toStdString();
}

// ---- the two copies kept as one PDF ---------------------------------------------------------

TEST_F(InformeDisco, TheTwoCopiesAreKeptAsOnePdfInTheDataFolder)
{
    Marzo();
    // Saved through the real writer, so the PDF really lands in the data folder.
    form().guardarPdf = [](const QList<informe::Pagina> &copias, const QString &ruta, QString *error) {
        return informe::GuardarPdf(copias, ruta, error);
    };
    // Written twice; the second run must replace the PDF rather than add another.
    for (int vez = 0; vez < 2; ++vez) {   // written again: replaced whole
        copias.clear();
        EnDisco(2011, 3, [&](QDialog &w) {
            ElegirCarpeta(w, Salida());
            Clic(Control(&w, QStringLiteral("BComenzar")));
            Clic(Control(&w, QStringLiteral("BVolver")));
        });
        ComprobarCajas(msgs, {});
        ASSERT_EQ(copias.size(), 2u);
    }
    const QString pdf = ddjj::RutaFormularioPdf(carpeta.base(), CodigoMarzo());
    // The PDF sits in the "formularios" subfolder of the data folder, named "1", the code and
    // ".pdf".
    EXPECT_EQ(pdf, QDir(carpeta.base()).filePath(QStringLiteral("formularios/1") + CodigoMarzo() + QStringLiteral(".pdf")));
    // Only the PDF is in that folder; no temporary file was left behind.
    EXPECT_EQ(Archivos(QFileInfo(pdf).path()), QStringList{QFileInfo(pdf).fileName()}) << "no temporary file left";
    EXPECT_EQ(Archivos(Salida()), QStringList{QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep")})
        << "nothing but the file on the destination";

    const TextoPdf t = LeerTextoPdf(pdf);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    ASSERT_EQ(t.paginas.size(), 2);
    QStringList paginas[2];
    for (int i = 0; i < 2; ++i)
        for (const auto &linea : t.paginas[i]) {
            QStringList palabras;
            for (const PalabraPdf &p : linea)
                palabras << p.texto;
            // Each line of the page becomes its words joined by blanks, so captions can be
            // compared whole.
            paginas[i] << palabras.join(u' ');
        }
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Para la K.A.R.U."))) << paginas[0].join(u'\n').toStdString();
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Para el Agente de Retención"))) << paginas[1].join(u'\n').toStdString();
    QStringList primera = paginas[0];
    // With the first page's recipient line swapped for the second's, the two pages must read
    // alike.
    primera.replace(primera.indexOf(QStringLiteral("Para la K.A.R.U.")), QStringLiteral("Para el Agente de Retención"));
    EXPECT_EQ(primera, paginas[1]) << "the copies differ only in the recipient line";
    EXPECT_TRUE(paginas[0].join(u' ').contains(CodigoMarzo()));
}

TEST_F(InformeDisco, APdfThatCannotBeKeptIsReportedAndTheFileStands)
{
    Marzo();
    form().guardarPdf = [](const QList<informe::Pagina> &copias, const QString &ruta, QString *error) {
        return informe::GuardarPdf(copias, ruta, error);
    };
    // A file where the folder of the forms should be.
    const QString formularios = QDir(carpeta.base()).filePath(QStringLiteral("formularios"));
    {
        // A file named "formularios" stops the forms folder from being created there.
        QFile f(formularios);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EnDisco(2011, 3, [&](QDialog &w) {
        ElegirCarpeta(w, Salida());
        Clic(Control(&w, QStringLiteral("BComenzar")));
        // Both copies were previewed, then the PDF's failure was told.
        EXPECT_EQ(copias.size(), 2u);
        const QString pdf = QDir::toNativeSeparators(QDir(formularios).filePath(QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".pdf")));
        // The box names the PDF's path and the reason, both with the platform's native separators.
        ComprobarCajas(msgs, {AvisoEsperado(TFProgresoDisco::kPdfNoGuardado.arg(
                                  pdf, QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(formularios))))});
        // The PDF failure does not undo the write: the done state remains.
        EXPECT_FALSE(Control(&w, QStringLiteral("Memo1"))->isHidden()) << "still done: the file was written";
        Clic(Control(&w, QStringLiteral("BVolver")));
    });
    // The declaration file stands alone in the destination.
    EXPECT_EQ(Archivos(Salida()), QStringList{QStringLiteral("1") + CodigoMarzo() + QStringLiteral(".dep")});
}
