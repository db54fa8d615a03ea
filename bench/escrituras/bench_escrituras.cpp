// The deeds windows on the generated databases: each step the notary takes all day, at twenty
// years of data against one year (a step that read a whole table would grow twentyfold), and the
// person list of the party dialog as a model against the same list filled item by item.
//
// Run by `make bench` after bench_motor; the windows are the program's own, shown off screen.
// Last, the declaration file of a month written inside the program (bench_declaracion.cpp).
#include "bench/ComunBench.h"
#include "data/TDModulo.h"
#include "deeds/TFAdmEscrituras.h"
#include "deeds/TFEscrituras.h"
#include "deeds/TFPartesActo.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>

using bench::Linea;
using bench::Mediana;
using bench::Tandas;
using bench::Titulo;

namespace {

// What each step costs on one database, in microseconds.
struct Medidas {
    double abrirAdministracion = 0, cerrarAdministracion = 0, abrirEscritura = 0, moverActos = 0, abrirParte = 0,
           desplegarPersonas = 0, buscarPersona = 0, llenarPersonas = 0;
    int personas = 0;
};

// The rows a grid shows first, read as its paint reads them.
void LeerGrilla(QTableView *grilla)
{
    QAbstractItemModel *m = grilla->model();
    for (int r = 0; r < qMin(25, m->rowCount()); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            m->index(r, c).data();
}

Medidas Medir(int anios)
{
    Medidas out;
    std::unique_ptr<TDModulo> dm = bench::Modulo(bench::Base(anios));
    QWidget principal;
    auto *adm = new TFAdmEscrituras(&principal);
    auto *editor = new TFEscrituras(&principal);
    auto *partes = new TFPartesActo(&principal);
    adm->FEscrituras = editor;
    auto *grilla = adm->findChild<QTableView *>(QStringLiteral("DBGEscrituras"));
    auto *personas = partes->findChild<QComboBox *>(QStringLiteral("DBLCBPersona"));
    out.personas = dm->TPersonas->recordCount();

    // Opening from the closed window (all the notary's deeds listed, no filter), then closing.
    std::vector<double> abrir, cerrar;
    QElapsedTimer reloj;
    for (int i = 0; i < 31; ++i) {
        reloj.start();
        adm->FormActivate();
        LeerGrilla(grilla);
        abrir.push_back(reloj.nsecsElapsed() / 1000.0);
        reloj.start();
        adm->FormClose();
        cerrar.push_back(reloj.nsecsElapsed() / 1000.0);
    }
    std::sort(abrir.begin(), abrir.end());
    std::sort(cerrar.begin(), cerrar.end());
    out.abrirAdministracion = abrir[15];
    out.cerrarAdministracion = cerrar[15];
    adm->FormActivate();

    // An undeclared deed with acts and parties, the last listed.
    eng::Table *escrituras = dm->TEscrituras;
    escrituras->last();
    while (dm->TActos->recordCount() < 2 && escrituras->recNo() > 0)
        escrituras->prior();
    out.abrirEscritura = Mediana(31, [&] {
        escrituras->edit();
        editor->Modificacion = true;
        editor->FormActivate();
        for (const char *g : {"DBGActos", "DBGPartesActo", "DBGInmuebles", "DBGMartilleros", "DBGVendedores"})
            LeerGrilla(editor->findChild<QTableView *>(QLatin1String(g)));
        escrituras->cancel();
    });

    out.moverActos = Tandas(11, 20, [&] {
        if (dm->TActos->recNo() + 1 < dm->TActos->recordCount())
            dm->TActos->next();
        else
            dm->TActos->first();
        dm->HabilitarBotonesActo();
        LeerGrilla(editor->findChild<QTableView *>(QStringLiteral("DBGPartesActo")));
    });

    out.abrirParte = Mediana(31, [&] {
        dm->TPartesActo->edit();
        partes->FormActivate();
        personas->currentText();
        dm->TPartesActo->cancel();
    });
    out.desplegarPersonas = Mediana(11, [&] {
        personas->showPopup();
        personas->hidePopup();
    });
    out.buscarPersona = Mediana(31, [&] {
        personas->model()->match(personas->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("M"), 1,
                                 Qt::MatchStartsWith | Qt::MatchWrap);
    });
    // The list as it used to be made: every person read and added as an item.
    out.llenarPersonas = Mediana(5, [&] {
        QComboBox lista;
        eng::Field *nombre = dm->TPersonas->field(QStringLiteral("Razon_social"));
        eng::Field *clave = dm->TPersonas->field(QStringLiteral("Id_persona"));
        for (int r = 0; r < dm->TPersonas->recordCount(); ++r)
            lista.addItem(dm->TPersonas->displayTextAt(r, nombre), dm->TPersonas->valueAt(r, clave));
    });
    adm->FormClose();
    delete adm;
    delete editor;
    delete partes;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The off-screen platform says at every list shown that it cannot raise it.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
        if (tipo != QtWarningMsg || !texto.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qUtf8Printable(texto));
    });
    QApplication app(argc, argv);
    std::printf("Las ventanas de escrituras: cada paso con 20 años de datos frente a 1 año.\n");
    const Medidas uno = Medir(1);
    const Medidas veinte = Medir(20);

    Titulo(QStringLiteral("Escrituras, µs por paso (mediana): 20 años frente a 1 año"));
    const QList<std::pair<QString, double Medidas::*>> pasos = {
        {QStringLiteral("abrir la administración (filtro, primeras filas)"), &Medidas::abrirAdministracion},
        {QStringLiteral("cerrarla (todas las escrituras del escribano)"), &Medidas::cerrarAdministracion},
        {QStringLiteral("abrir una escritura en el editor (listas leídas)"), &Medidas::abrirEscritura},
        {QStringLiteral("pasar al acto siguiente (partes y botones)"), &Medidas::moverActos},
        {QStringLiteral("abrir el diálogo de una parte (persona mostrada)"), &Medidas::abrirParte},
        {QStringLiteral("desplegar la lista de personas"), &Medidas::desplegarPersonas},
        {QStringLiteral("buscar una persona por sus primeras letras"), &Medidas::buscarPersona},
    };
    for (const auto &[medida, campo] : pasos)
        Linea(medida, veinte.*campo, uno.*campo, QStringLiteral("µs"));

    Titulo(QStringLiteral("Lista de %1 personas: modelo sobre la tabla frente a llenarla ítem por ítem").arg(veinte.personas));
    Linea(QStringLiteral("abrir el diálogo de una parte / llenar la lista"), veinte.abrirParte, veinte.llenarPersonas,
          QStringLiteral("µs"));

    // The declaration file of a month inside the program, every window bound to the tables.
    bench::VentanaDisco();
    return 0;
}
