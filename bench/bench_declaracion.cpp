// Writing the declaration file of a month of 2 000 deeds on the 20-year database, against the
// sqlite3 command line producing the same records as text from the same table files.
//
// The month: a copy of the 20-year database in which the last 2 000 deeds the generator made
// (with their acts, parties, real estate, auctioneers and sellers; the bare deeds other
// benchmarks add are left out) are moved into January 2026 and declared, the declaration's
// totals summed from them. The engine's side is
// what "&Comenzar a Generar" runs once the deeds are filtered: GenerarArchivoDeclaracion into a
// folder. The reference is one sqlite3 process running one query over the attached files,
// ordered as the tables present the rows, writing the same lines (from line 3 on) to a file.
//
// Two sections: ArchivoDeclaracion (bench_motor) runs the writer on a data module alone;
// VentanaDisco (bench_escrituras, which has widgets) runs it inside the program, every window
// created and bound to the tables as at start-up, then through the disk window's own click.
#include "app/Aplicacion.h"
#include "bench/ComunBench.h"
#include "data/ArchivoDeclaracion.h"
#include "declarations/TFGenerar_Informes.h"
#include "declarations/TFProgresoDisco.h"
#include "declarations/TQRDeclaracionJurada.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int kEscrituras = 2000;
constexpr int kVeces = 7;

// The deeds of the month and their declaration, on a copy of the 20-year database.
const char *const kPreparar = R"SQL(
.bail on
ATTACH 'TEscrituras.DB' AS e; ATTACH 'TMartilleros.DB' AS m; ATTACH 'TVendedores.DB' AS v;
ATTACH 'TAnticipos.DB' AS an; ATTACH 'TActos.DB' AS a;
BEGIN;
UPDATE e.TEscrituras SET Anio = 2026, Anticipo = 1,
  Fecha_escritura = '2026-01-' || substr(Fecha_escritura, 9, 2),
  Fecha_escri_str = substr(Fecha_escri_str, 1, 3) || '01/2026'
  WHERE Id_escritura IN (SELECT DISTINCT Id_escritura FROM a.TActos ORDER BY Id_escritura DESC LIMIT %1);
INSERT INTO an.TAnticipos (Anio, Anticipo, Id_escribano, AnioAnticipo, Total_escrituras, Total_retenido,
  Total_Sujeto_Martilleros, Total_Ret_Martilleros, Total_Sujeto_Vendedores, Total_Ret_Vendedores)
SELECT 2026, 1, (SELECT Id_escribano FROM TEscribano), '202601',
  (SELECT total(Monto_total_escritura) FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1),
  (SELECT total(Importe_retenido) FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1),
  (SELECT total(Importe_sujeto_retencion) FROM m.TMartilleros WHERE Id_escritura IN
     (SELECT Id_escritura FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1)),
  (SELECT total(Importe_retenido) FROM m.TMartilleros WHERE Id_escritura IN
     (SELECT Id_escritura FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1)),
  (SELECT total(Importe_sujeto_retencion) FROM v.TVendedores WHERE Id_escritura IN
     (SELECT Id_escritura FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1)),
  (SELECT total(Importe_retenido) FROM v.TVendedores WHERE Id_escritura IN
     (SELECT Id_escritura FROM e.TEscrituras WHERE Anio = 2026 AND Anticipo = 1));
COMMIT;
)SQL";

// The records of the declaration of January 2026 and "Eof", one line each with CR LF, into %1.
// A text field is quoted with its quotes doubled, an amount has two decimals (0.00 when null),
// a date is DD/MM/YYYY; the deeds go by their number's text, each deed's acts by key with their
// parties and then their real estate, then its auctioneers and its sellers by the registry's key.
const char *const kReferencia = R"SQL(
.bail on
.headers off
.mode list
.separator "" "\r\n"
.output %1
ATTACH 'TAnticipos.DB' AS an;
SELECT '''0136'',''' || Anio || ''',''' || Anticipo || ''',''' || printf('%.2f', coalesce(Total_escrituras, 0))
  || ''',''' || printf('%.2f', coalesce(Total_Sujeto_Martilleros, 0)) || ''',''' || printf('%.2f', coalesce(Total_Ret_Martilleros, 0))
  || ''',''' || printf('%.2f', coalesce(Total_Sujeto_Vendedores, 0)) || ''',''' || printf('%.2f', coalesce(Total_Ret_Vendedores, 0))
  || ''';' FROM an.TAnticipos WHERE Anio = 2026 AND Anticipo = 1;
DETACH an;
SELECT '''120'',' || q(Apellido_Nombre) || ',' || q(Cuit) || ',' || q(Domicilio) || ',' || q(Localidad) || ',' || q(Provincia)
  || ',' || q(Codigo_Postal) || ',' || q(E_mail) || ';' FROM TEscribano;
ATTACH 'TEscrituras.DB' AS e; ATTACH 'TActos.DB' AS a; ATTACH 'TPartes_Acto.DB' AS p; ATTACH 'TInmuebles.DB' AS i;
ATTACH 'TMartilleros.DB' AS m; ATTACH 'TVendedores.DB' AS v; ATTACH 'TPersonas.DB' AS pe;
ATTACH 'TMartillerosVendedores.DB' AS mv; ATTACH 'TCaracterPartes.DB' AS c; ATTACH 'TTipos_Actos.DB' AS t;
CREATE TEMP VIEW d AS SELECT Id_escritura, Nro_escritura_str k, '''' || Id_escritura || '''' id FROM e.TEscrituras
  WHERE Anio = 2026 AND Anticipo = 1 AND Id_escribano = (SELECT Id_escribano FROM TEscribano);
SELECT linea FROM (
  SELECT d.k k, d.Id_escritura ke, 0 g, 0 k3, 0 s, 0 k4,
    '''0137'',' || d.id || ',''' || coalesce(x.Numero_escritura, '') || ''',''' || coalesce(strftime('%d/%m/%Y', x.Fecha_escritura), '')
    || ''',''' || coalesce(x.Numero_sellado, '') || ''',' || imp(x.Monto_total_escritura) || ',' || imp(x.Importe_retenido) || ';' linea
  FROM d JOIN e.TEscrituras x ON x.Id_escritura = d.Id_escritura
  UNION ALL
  SELECT d.k, d.Id_escritura, 1, a.Id_acto, 0, 0,
    '''0138'',' || d.id || ',''' || a.Id_acto || ''',' || q(t.Descripcion) || ',' || imp(a.Monto_acto) || ';'
  FROM d JOIN a.TActos a ON a.Id_escritura = d.Id_escritura LEFT JOIN t.TTipos_Actos t ON t.Id_tipo_acto = a.Id_tipo_acto
  UNION ALL
  SELECT d.k, d.Id_escritura, 1, a.Id_acto, 1, p.Id_parte,
    '''0139'',' || d.id || ',''' || a.Id_acto || ''',' || q(pe.Cuit_Cuil) || ',' || q(pe.Razon_social) || ',' || q(c.Caracter)
    || ',' || imp(p.Porcentaje_exension) || ',' || q(p.Origen_exension) || ';'
  FROM d JOIN a.TActos a ON a.Id_escritura = d.Id_escritura JOIN p.TPartes_Acto p ON p.Id_acto = a.Id_acto
    LEFT JOIN pe.TPersonas pe ON pe.Id_persona = p.Id_persona LEFT JOIN c.TCaracterPartes c ON c.Id_caracter = p.Id_Caracter
  UNION ALL
  SELECT d.k, d.Id_escritura, 1, a.Id_acto, 2, i.Id_inmueble,
    '''0140'',' || d.id || ',''' || a.Id_acto || ''',' || q(i.Identificacion) || ',' || imp(i.Valor_Economico) || ','
    || q(i.Domicilio_fiscal) || ',' || q(i.Localidad_fiscal) || ',' || q(i.Provincia_fiscal) || ',' || q(i.Cp_fiscal) || ';'
  FROM d JOIN a.TActos a ON a.Id_escritura = d.Id_escritura JOIN i.TInmuebles i ON i.Id_acto = a.Id_acto
  UNION ALL
  SELECT d.k, d.Id_escritura, 2, m.Id_martillero_vendedor, 0, m.Id_martillero,
    '''0141'',' || d.id || ',' || q(mv.Razon_social) || ',' || q(mv.Cuit_cuil) || ',' || imp(m.Importe_sujeto_retencion)
    || ',' || imp(m.Importe_retenido) || ';'
  FROM d JOIN m.TMartilleros m ON m.Id_escritura = d.Id_escritura
    LEFT JOIN mv.TMartillerosVendedores mv ON mv.Id_martillero_vendedor = m.Id_martillero_vendedor
  UNION ALL
  SELECT d.k, d.Id_escritura, 3, v.Id_martillero_vendedor, 0, v.Id_vendedor,
    '''0142'',' || d.id || ',' || q(mv.Razon_social) || ',' || q(mv.Cuit_cuil) || ',' || imp(v.Importe_sujeto_retencion)
    || ',' || imp(v.Importe_retenido) || ';'
  FROM d JOIN v.TVendedores v ON v.Id_escritura = d.Id_escritura
    LEFT JOIN mv.TMartillerosVendedores mv ON mv.Id_martillero_vendedor = v.Id_martillero_vendedor
) ORDER BY k, ke, g, k3, s, k4;
SELECT 'Eof';
)SQL";

// The script with its two helpers spelled out: q(x) quotes a text, imp(x) an amount.
QString Guion(const char *plantilla, const QString &argumento)
{
    QString s = QString::fromUtf8(plantilla).arg(argumento);
    static const QRegularExpression q(QStringLiteral(R"(\bq\(([A-Za-z_.]+)\))"));
    static const QRegularExpression imp(QStringLiteral(R"(\bimp\(([A-Za-z_.]+)\))"));
    s.replace(q, QStringLiteral(R"('''' || replace(coalesce(\1, ''), '''', '''''') || '''')"));
    s.replace(imp, QStringLiteral(R"('''' || printf('%.2f', coalesce(\1, 0)) || '''')"));
    return s;
}

bool Sqlite3(const QString &carpeta, const QString &guion)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("TEscribano.DB")});
    p.waitForStarted();
    p.write(guion.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && p.readAllStandardError().isEmpty();
}

double MedianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// A copy of the 20-year database with the month prepared, made once per run.
QString MesDeclarado()
{
    static QString carpeta;
    if (!carpeta.isNull())
        return carpeta;
    carpeta = bench::Nueva(QStringLiteral("declaracion"));
    QDir().mkpath(carpeta);
    const QDir base(bench::Base(20));
    for (const QString &archivo : base.entryList({QStringLiteral("*.DB")}, QDir::Files))
        QFile::copy(base.filePath(archivo), QDir(carpeta).filePath(archivo));
    if (!Sqlite3(carpeta, Guion(kPreparar, QString::number(kEscrituras))))
        carpeta = QString();
    return carpeta;
}

// The reference: sqlite3 writing the lines of the month into `salida`.
struct Referencia {
    QString carpeta, salida, guion;
    Referencia(const QString &carpetaTablas, const QString &destino)
        : carpeta(carpetaTablas), salida(QDir(destino).filePath(QStringLiteral("referencia.txt"))),
          guion(Guion(kReferencia, salida))
    {
    }
    bool Correr() const { return Sqlite3(carpeta, guion); }
};

// Whether the file written holds, from its third line, the lines the reference wrote.
QString MismasLineas(const ddjj::ResultadoArchivo &r, const Referencia &ref, bool bien)
{
    QByteArray archivo = Leer(r.ruta);
    const qsizetype kb = archivo.size() / 1024;
    archivo = archivo.mid(archivo.indexOf("\r\n", archivo.indexOf("\r\n") + 2) + 2);
    QStringDecoder cp1252("windows-1252");
    const QString escrito = cp1252.decode(archivo);
    const QString esperado = QString::fromUtf8(Leer(ref.salida));
    return QStringLiteral("%1 líneas, %2 KB; las mismas líneas en los dos: %3")
        .arg(escrito.count(QStringLiteral("\r\n")))
        .arg(kb)
        .arg(r.ok() && bien && !escrito.isEmpty() && escrito == esperado ? QStringLiteral("sí") : QStringLiteral("NO"));
}

} // namespace

namespace bench {

void ArchivoDeclaracion()
{
    Titulo(QStringLiteral("Archivo de la declaración: un mes de %1 escrituras en la base de 20 años (mediana de %2)")
               .arg(kEscrituras)
               .arg(kVeces));
    const QString carpeta = MesDeclarado();
    if (carpeta.isEmpty()) {
        Nota(QStringLiteral("no se pudo preparar el mes"));
        return;
    }

    auto dm = Modulo(carpeta);
    dm->TAnticipos->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2026, 1});
    dm->FiltrarEscriturasDelAnticipo();
    const int escrituras = dm->TEscrituras->recordCount();
    const QString codigo = ddjj::CodigoControl();
    const QString destino = Nueva(QStringLiteral("declaracion-archivo"));
    QDir().mkpath(destino);
    const Referencia ref(carpeta, destino);
    // The two in turns, so that whatever else the machine does weighs on both alike.
    ddjj::ResultadoArchivo r;
    bool bien = true;
    std::vector<double> motor, referencia, cpuMotor, cpuReferencia;
    QElapsedTimer reloj;
    for (int i = 0; i < kVeces; ++i) {
        double cpu = CpuPropio();
        reloj.start();
        r = ddjj::GenerarArchivoDeclaracion(codigo, destino);
        motor.push_back(reloj.nsecsElapsed() / 1e6);
        cpuMotor.push_back(CpuPropio() - cpu);
        cpu = CpuHijos();
        reloj.start();
        bien = ref.Correr() && bien;
        referencia.push_back(reloj.nsecsElapsed() / 1e6);
        cpuReferencia.push_back(CpuHijos() - cpu);
    }
    Linea(QStringLiteral("escribir el archivo (ref.: sqlite3, una consulta)"), MedianaDe(motor), MedianaDe(referencia),
          QStringLiteral("ms"));
    Linea(QStringLiteral("CPU"), MedianaDe(cpuMotor), MedianaDe(cpuReferencia), QStringLiteral("ms"));
    Nota(QStringLiteral("%1 escrituras, %2").arg(escrituras).arg(MismasLineas(r, ref, bien)));
}

void VentanaDisco()
{
    Titulo(QStringLiteral("La ventana de disco: el mes de %1 escrituras con todas las ventanas del programa creadas "
                          "(mediana de %2)")
               .arg(kEscrituras)
               .arg(kVeces));
    const QString mes = MesDeclarado();
    if (mes.isEmpty()) {
        Nota(QStringLiteral("no se pudo preparar el mes"));
        return;
    }
    // The program's folder, with the month as its data folder.
    const QString programa = Nueva(QStringLiteral("programa-disco"));
    const QString datos = QDir(programa).filePath(QStringLiteral("Base"));
    QDir().mkpath(datos);
    for (const QString &archivo : QDir(mes).entryList({QStringLiteral("*.DB")}, QDir::Files))
        QFile::copy(QDir(mes).filePath(archivo), QDir(datos).filePath(archivo));
    const QString config = Nueva(QStringLiteral("programa-disco-config"));
    QDir().mkpath(config);
    Aplicacion app(programa, config);
    TDModulo *dm = app.modulo;
    dm->AbrirTablas();
    dm->TAnticipos->locate({QStringLiteral("Anio"), QStringLiteral("Anticipo")}, {2026, 1});
    const Referencia ref(datos, Nueva(QStringLiteral("programa-disco-ref")));
    QDir().mkpath(QFileInfo(ref.salida).path());

    // The writer alone, inside the program: the deeds filtered as the report chooser leaves them.
    std::vector<double> escritor, ventana, referencia;
    ddjj::ResultadoArchivo r;
    bool bien = true;
    {
        dm->FiltrarEscriturasDelAnticipo();
        const QString codigo = ddjj::CodigoControl();
        const QString destino = Nueva(QStringLiteral("programa-disco-salida"));
        QDir().mkpath(destino);
        QElapsedTimer reloj;
        for (int i = 0; i < kVeces; ++i) {
            reloj.start();
            r = ddjj::GenerarArchivoDeclaracion(codigo, destino);
            escritor.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.start();
            bien = ref.Correr() && bien;
            referencia.push_back(reloj.nsecsElapsed() / 1e6);
        }
        dm->QuitarFiltroEscrituras();
    }

    // "&Comenzar a Generar" in the disk window on screen, until the first copy is asked for
    // (the file written; the previews themselves wait for the user and are not timed).
    QElapsedTimer reloj;
    app.QRDeclaracionJurada->previsualizar = [&](const informe::Pagina &, QWidget *) {
        if (ventana.size() < std::size_t(kVeces) && reloj.isValid()) {
            ventana.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.invalidate();
        }
    };
    TFProgresoDisco *disco = app.FProgresoDisco;
    QTimer::singleShot(0, disco, [&] {
        for (int i = 0; i < kVeces; ++i) {
            reloj.start();
            disco->BComenzarClick();
        }
        disco->BVolverClick();
    });
    app.FGenerar_Informes->BitBtn4Click();

    Linea(QStringLiteral("el escritor dentro del programa (ref.: sqlite3)"), MedianaDe(escritor), MedianaDe(referencia),
          QStringLiteral("ms"));
    Linea(QStringLiteral("\"&Comenzar a Generar\" hasta la primera copia (ref.: sqlite3)"), MedianaDe(ventana),
          MedianaDe(referencia), QStringLiteral("ms"));
    Nota(MismasLineas(r, ref, bien));
}

} // namespace bench
