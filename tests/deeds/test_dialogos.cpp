// The act, party, real-estate, auctioneer and seller dialogs, each opened from the deed editor
// as the notary does: their checks in order (message, and where the focus goes), what they
// accept, the read-only context, the CUIT/CUIL search of the party dialog and the close box.
#include "tests/deeds/Escrituras.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kObligatoria = QStringLiteral("\rInformación Obligatoria Incompleta.\r\rVerifique.");
const QString kParte = QStringLiteral("\rDatos de la Parte Incompletos.\r\rVerifique.");
const QString kRango = QStringLiteral("\rEl Porcentaje de la Exención debe estar entre 0 y 100.\r\rVerifique.");
const QString kInmueble = QStringLiteral("\rDatos del Inmueble Incompletos.\r\rVerifique.");
const QString kMartillero = QStringLiteral("\rDatos del Martillero Incompletos.\r\rVerifique.");
const QString kVendedor = QStringLiteral("\rDatos del Vendedor Incompletos.\r\rVerifique.");

// What is typed into which control, in order; a lookup combo is chosen by its first letters.
using Entradas = QList<QPair<const char *, QString>>;

struct CasoControl {
    const char *nombre;
    const char *boton;      // the editor's button that opens the dialog
    Entradas entradas;
    QString mensaje;        // empty: the dialog accepts
    const char *foco;       // where the focus goes with the message
};

void PrintTo(const CasoControl &c, std::ostream *os) { *os << c.nombre; }

const Entradas kActo = {{"DBLCBTipoActo", "DONACION"}, {"DBEMonto", "500"}};
const Entradas kParteBase = {{"DBLCBPersona", "JUAN"}, {"DBLCBCaracter", "COMPRADOR"}};
const Entradas kInmuebleCompleto = {{"DBEValor", "1000"},         {"DBEIdentificacion", "0112"},
                                    {"DBEDomicilio", "COLON 10"}, {"DBCBLocalidad", "MAIPU"},
                                    {"DBCBProvincia", "MENDOZA"}, {"DBECodigoPostal", "5515"}};

Entradas Mas(Entradas base, const Entradas &mas)
{
    base += mas;
    return base;
}

Entradas Sin(Entradas base, const char *control)
{
    base.removeIf([&](const auto &e) { return qstrcmp(e.first, control) == 0; });
    return base;
}

Entradas Retencion(const char *importeSujeto, const char *importeRetenido, bool conEntrada = true)
{
    Entradas e;
    if (conEntrada)
        e.append(qMakePair("DBLCBRazonSocial", QStringLiteral("MARTILLERO DOS")));
    if (importeSujeto)
        e.append(qMakePair("DBEImporteSujeto", QString::fromLatin1(importeSujeto)));
    if (importeRetenido)
        e.append(qMakePair("DBEImporteRetenido", QString::fromLatin1(importeRetenido)));
    return e;
}

const CasoControl kCasos[] = {
    // The act: type, then amount; an amount of zero is an amount.
    {"ActoSinTipo", "BNuevoActo", Sin(kActo, "DBLCBTipoActo"), kObligatoria, "DBLCBTipoActo"},
    {"ActoSinMonto", "BNuevoActo", Sin(kActo, "DBEMonto"), kObligatoria, "DBEMonto"},
    {"ActoMontoCero", "BNuevoActo", {{"DBLCBTipoActo", "DONACION"}, {"DBEMonto", "0"}}, {}, nullptr},
    // The party: person, role, percentage, its range, then the origin of an exemption.
    {"ParteSinPersona", "BNuevaParte", Mas(Sin(kParteBase, "DBLCBPersona"), {{"DBEPorcentaje", "0"}}), kParte,
     "DBLCBPersona"},
    {"ParteSinCaracter", "BNuevaParte", Mas(Sin(kParteBase, "DBLCBCaracter"), {{"DBEPorcentaje", "0"}}), kParte,
     "DBLCBCaracter"},
    {"ParteSinPorcentaje", "BNuevaParte", kParteBase, kParte, "DBEPorcentaje"},
    {"PorcentajeNegativo", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "-1"}, {"DBEOrigen", "LEY"}}), kRango,
     "DBEPorcentaje"},
    {"PorcentajeCienSeis", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "100.6"}, {"DBEOrigen", "LEY"}}), kRango,
     "DBEPorcentaje"},
    {"PorcentajeCienMedio", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "100.5"}, {"DBEOrigen", "LEY"}}), {},
     nullptr},
    {"ExencionSinOrigen", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "0.6"}}), kParte, "DBEOrigen"},
    {"CeroCuatroSinOrigen", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "0.4"}}), {}, nullptr},
    {"MedioRedondeaAlPar", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "0.5"}}), {}, nullptr},
    {"UnoYMedioPideOrigen", "BNuevaParte", Mas(kParteBase, {{"DBEPorcentaje", "1.5"}}), kParte, "DBEOrigen"},
    // The real estate: five required fields in order; the postal code may be left out.
    {"InmuebleSinValor", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBEValor"), kInmueble, "DBEValor"},
    {"InmuebleSinIdentificacion", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBEIdentificacion"), kInmueble,
     "DBEIdentificacion"},
    {"InmuebleSinDomicilio", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBEDomicilio"), kInmueble, "DBEDomicilio"},
    {"InmuebleSinLocalidad", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBCBLocalidad"), kInmueble, "DBCBLocalidad"},
    {"InmuebleSinProvincia", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBCBProvincia"), kInmueble, "DBCBProvincia"},
    {"InmuebleSinCodigoPostal", "BNuevoInmueble", Sin(kInmuebleCompleto, "DBECodigoPostal"), {}, nullptr},
    // Auctioneers and sellers: the entry, then the two amounts; zeros are amounts, and the
    // amounts are not compared.
    {"MartilleroSinEntrada", "BNuevoMartillero", Retencion("10", "1", false), kMartillero, "DBLCBRazonSocial"},
    {"MartilleroSinSujeto", "BNuevoMartillero", Retencion(nullptr, "1"), kMartillero, "DBEImporteSujeto"},
    {"MartilleroSinRetenido", "BNuevoMartillero", Retencion("10", nullptr), kMartillero, "DBEImporteRetenido"},
    {"MartilleroCeros", "BNuevoMartillero", Retencion("0", "0"), {}, nullptr},
    {"VendedorSinEntrada", "BNuevoVendedor", Retencion("10", "1", false), kVendedor, "DBLCBRazonSocial"},
    {"VendedorSinRetenido", "BNuevoVendedor", Retencion("10", nullptr), kVendedor, "DBEImporteRetenido"},
    {"VendedorRetieneMasQueElSujeto", "BNuevoVendedor", Retencion("10", "20"), {}, nullptr},
};

class Dialogos : public Escrituras {
protected:
    void SetUp() override
    {
        Escrituras::SetUp();
        EscrituraCompleta(10);
    }

    // Opens deed 10 in the editor, the dialog behind `boton` from there, and runs `accion` in
    // it; the editor is left with "&Cancelar" (which removes what was added).
    int EnDialogo(const char *boton, const std::function<void(QDialog &)> &accion)
    {
        int resultado = QDialog::Rejected;
        Editor(10, [&](QDialog &ed) {
            resultado = Abrir(ed, boton, accion);
            Clic(Control(&ed, "BCancelar"));
        });
        return resultado;
    }

    static void Llenar(QDialog &d, const Entradas &entradas)
    {
        for (const auto &[control, texto] : entradas) {
            QWidget *w = Control(&d, control);
            auto *combo = qobject_cast<QComboBox *>(w);
            if (combo && !combo->isEditable())
                Elegir(w, texto);
            else
                Escribir(w, texto);
        }
    }
};

class ControlesDialogo : public Dialogos, public ::testing::WithParamInterface<CasoControl> {};

} // namespace

TEST_P(ControlesDialogo, ChecksInOrder)
{
    const CasoControl &c = GetParam();
    const int resultado = EnDialogo(c.boton, [&](QDialog &d) {
        Llenar(d, c.entradas);
        Clic(Control(&d, "BGuardar"));
        if (c.mensaje.isEmpty()) {
            ComprobarCajas(msgs, {});
            return;
        }
        ComprobarCajas(msgs, {AvisoEsperado(c.mensaje)});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Foco(), c.foco);
        Clic(Control(&d, "BCancelar"));
    });
    EXPECT_EQ(resultado, c.mensaje.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    ComprobarCajas(msgs, {});
}

INSTANTIATE_TEST_SUITE_P(Dialogos, ControlesDialogo, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nombre); });

// What each dialog shows: caption, the context it repeats read-only, labels as accessible names,
// the first focus, the tab order (read-only boxes and the registry button skipped), hints.
TEST_F(Dialogos, LayoutContextAndTabOrder)
{
    struct Dialogo {
        const char *boton, *titulo;
        QStringList orden;                        // Tab order from the first focus
        QList<QPair<const char *, QString>> rotulos;
        QList<QPair<const char *, QString>> contexto;   // read-only box, what it shows
    };
    const QList<Dialogo> dialogos = {
        {"BNuevoActo", "Información del Acto", {"DBLCBTipoActo", "DBEMonto", "BGuardar", "BCancelar"},
         {{"DBLCBTipoActo", "Tipo del Acto:"}, {"DBEMonto", "Monto:"}}, {}},
        {"BNuevaParte", "Partes Conformantes del Acto",
         {"DBLCBPersona", "EBuscoCuit", "DBLCBCaracter", "DBEPorcentaje", "DBEOrigen", "BGuardar", "BCancelar"},
         {{"DBLCBPersona", "Razón Social / Apellido y Nombre :"}, {"DBECuitCuil", "C.U.I.T. / C.U.I.L. :"},
          {"EBuscoCuit", "Busco Parte por Cuit/Cuil:"}, {"DBLCBCaracter", "Caracter de la Parte :"},
          {"DBEPorcentaje", "% Exención :"}, {"DBEOrigen", "Origen de la Exención :"}},
         {{"DBETipoActo", "COMPRAVENTA"}, {"DBEMontoActo", "$ 1 000.00"}}},
        {"BNuevoInmueble", "Inmuebles Conformantes del Acto",
         {"DBEValor", "DBEIdentificacion", "DBEDomicilio", "DBCBLocalidad", "DBCBProvincia", "DBECodigoPostal",
          "BGuardar", "BCancelar"},
         {{"DBEValor", "Valor Económico :"}, {"DBEIdentificacion", "Identificación :"},
          {"DBEDomicilio", "Domicilio Fiscal :"}, {"DBCBLocalidad", "Localidad Fiscal :"},
          {"DBCBProvincia", "Provincia Fiscal :"}, {"DBECodigoPostal", "Código Postal Fiscal :"}},
         {{"DBETipoActo", "COMPRAVENTA"}, {"DBEMontoActo", "$ 1 000.00"}}},
        {"BNuevoMartillero", "Martilleros Asociados a la Escritura",
         {"DBLCBRazonSocial", "DBEImporteSujeto", "DBEImporteRetenido", "BGuardar", "BCancelar"},
         {{"DBLCBRazonSocial", "Razón Social / Apellido y Nombre :"}, {"DBECuitCuil", "C.U.I.T. / C.U.I.L. :"},
          {"DBEImporteSujeto", "Monto Sujeto a Retención :"}, {"DBEImporteRetenido", "Importe Retenido :"}},
         {{"DBENumeroEscritura", "10"}, {"DBEFechaEscritura", "09/03/2011"}}},
        {"BNuevoVendedor", "Vendedores  Asociados a la Escritura",
         {"DBLCBRazonSocial", "DBEImporteSujeto", "DBEImporteRetenido", "BGuardar", "BCancelar"},
         {{"DBLCBRazonSocial", "Razón Social / Apellido y Nombre :"}, {"DBECuitCuil", "C.U.I.T. / C.U.I.L. :"}},
         {{"DBENumeroEscritura", "10"}, {"DBEFechaEscritura", "09/03/2011"}}},
    };
    for (const Dialogo &dl : dialogos) {
        SCOPED_TRACE(dl.boton);
        EnDialogo(dl.boton, [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), dl.titulo);
            for (const auto &[control, rotulo] : dl.rotulos)
                EXPECT_EQ(NombreAccesible(Control(&d, control)), rotulo) << control;
            for (const auto &[control, texto] : dl.contexto) {
                auto *e = Control<QLineEdit>(&d, control);
                EXPECT_EQ(e->text(), texto) << control;
                EXPECT_TRUE(e->isReadOnly()) << control;
                EXPECT_EQ(e->focusPolicy(), Qt::ClickFocus) << control;
            }
            EXPECT_EQ(Control(&d, "BGuardar")->toolTip(), "Acepta los Datos Incorporados");
            EXPECT_EQ(Control(&d, "BCancelar")->toolTip(), "Cancela los Datos Incorporados");
            EXPECT_EQ(Foco(), dl.orden.first());
            for (int i = 1; i <= dl.orden.size(); ++i) {
                Tecla(Qt::Key_Return);
                EXPECT_EQ(Foco(), dl.orden[i % dl.orden.size()]);
            }
            Clic(Control(&d, "BCancelar"));
        });
    }
    ComprobarCajas(msgs, {});
}

// The close box is the cancel button: the row is abandoned, nothing is stored.
TEST_F(Dialogos, CloseBoxCancels)
{
    for (const char *boton : {"BNuevoActo", "BNuevaParte", "BNuevoInmueble", "BNuevoMartillero", "BNuevoVendedor"}) {
        SCOPED_TRACE(boton);
        EXPECT_EQ(EnDialogo(boton,
                            [&](QDialog &d) {
                                Teclear("X");
                                d.close();
                            }),
                  QDialog::Rejected);
    }
    ComprobarCajas(msgs, {});
    // Deed 10's own act and party, nothing more.
    for (const auto &[tabla, filas] : {std::pair{"TActos", 1}, std::pair{"TPartes_Acto", 1},
                                       std::pair{"TInmuebles", 0}, std::pair{"TMartilleros", 0},
                                       std::pair{"TVendedores", 0}})
        EXPECT_EQ(Id(QStringLiteral("select count(*) from %1").arg(tabla)), filas) << tabla;
}

// The search by CUIT/CUIL acts only on exactly 11 characters typed with the dialog in front.
TEST_F(Dialogos, CuitSearch)
{
    EnDialogo("BNuevaParte", [&](QDialog &d) {
        auto *busco = Control<QLineEdit>(&d, "EBuscoCuit");
        auto *persona = Control<QComboBox>(&d, "DBLCBPersona");
        auto *cuit = Control<QLineEdit>(&d, "DBECuitCuil");
        eng::Field *idPersona = dm().TPartesActo->field("Id_persona");

        // Ten characters do nothing; the eleventh finds the person and empties the box.
        busco->setFocus();
        Teclear("2730111222");
        EXPECT_EQ(busco->text(), "2730111222");
        EXPECT_TRUE(idPersona->isNull());
        Teclear("5");
        EXPECT_EQ(busco->text(), "");
        EXPECT_EQ(persona->currentText(), kJuan);
        EXPECT_EQ(cuit->text(), "27301112225");
        EXPECT_EQ(Foco(), "EBuscoCuit");

        // The CUIT/CUIL of the person already chosen changes nothing and stays typed; a twelfth
        // character does nothing either.
        Teclear("27301112225");
        EXPECT_EQ(busco->text(), "27301112225");
        Teclear("9");
        EXPECT_EQ(busco->text(), "273011122259");
        EXPECT_EQ(persona->currentText(), kJuan);

        // Another one takes the place of the first, as typed: no trimming, no check digit.
        Escribir(busco, "20253334445");
        EXPECT_EQ(persona->currentText(), kAna);
        Escribir(busco, " 2025333444");
        EXPECT_EQ(busco->text(), "") << "eleven characters, no such CUIT/CUIL: emptied";
        EXPECT_EQ(Foco(), "DBLCBPersona");
        EXPECT_EQ(persona->currentText(), kAna) << "the person chosen stays";

        // Not with another window in front.
        QApplication::setActiveWindow(&principal());
        busco->setText("30708889993");
        EXPECT_EQ(persona->currentText(), kAna);
        EXPECT_EQ(busco->text(), "30708889993");
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        ComprobarCajas(msgs, {});
        Clic(Control(&d, "BCancelar"));
    });
}
