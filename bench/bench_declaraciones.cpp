// Monthly declarations on the 20-year database with one more month of 2 000 undeclared deeds
// (each with an auctioneer and a seller): the month totals the new-declaration dialog shows as
// the month is picked, creating the month's declaration and deleting it. Each beside the
// sqlite3 command line running the same statements on the same files. The command line is
// timed as a whole process, less the same process doing only its preamble (opening and
// attaching the files, and reading the month once, so that its pages are in memory as the
// program's are); the two sides take turns, so that both meet the same moments of a busy
// machine. A last line runs five creations and deletions in a row in one command-line process
// against the engine doing the same in a row, so that the start-up of a process, subtracted once
// for five pairs, weighs little on the reference.
#include "bench/ComunBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

constexpr int kEscrituras = 2000;
constexpr int kAnio = 2026, kMes = 3;   // after the generated years
constexpr int kVueltas = 15;
constexpr int kTotales = 100;           // totals per measurement
constexpr int kPares = 5, kVueltasPares = 7;   // creations and deletions in a row, and how many times
// The month's deeds are numbered from here: above the numbers of the generated years and of the
// deeds the other measurements add to the 20-year database.
constexpr int kPrimerNumero = 5000000;

void Copiar(const QString &de, const QString &a)
{
    QDir().mkpath(a);
    for (const QFileInfo &fi : QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString destino = QDir(a).filePath(fi.fileName());
        if (fi.isDir())
            Copiar(fi.filePath(), destino);
        else
            QFile::copy(fi.filePath(), destino);
    }
}

// The command line on TEscrituras.DB with the other table files attached, each with a rollback
// journal written through as the engine keeps them (so that a commit over two files goes
// through a super-journal, as the engine's does). Runs the script; the process's wall time, µs.
double Sqlite3(const QString &carpeta, const QString &script)
{
    QString todo = QStringLiteral("PRAGMA main.synchronous=FULL;\n");
    for (const char *t : {"TAnticipos", "TMartilleros", "TVendedores"})
        todo += QStringLiteral("ATTACH '%1.DB' AS %1; PRAGMA %1.synchronous=FULL;\n").arg(QLatin1String(t));
    todo += QStringLiteral(".parameter init\n") + script;
    QFile f(QDir(carpeta).filePath(QStringLiteral("bench.sql")));
    f.open(QIODevice::WriteOnly);
    f.write(todo.toUtf8());
    f.close();
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setStandardInputFile(f.fileName());
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer reloj;
    reloj.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("TEscrituras.DB")});
    p.waitForFinished(-1);
    const double us = reloj.nsecsElapsed() / 1000.0;
    if (p.exitCode() != 0)
        bench::Nota(QStringLiteral("sqlite3 falló: ") + QString::fromUtf8(p.readAllStandardError()));
    QFile::remove(f.fileName());
    return us;
}

// The command line's parameters for the statements that follow: each value an SQL literal
// ("2026" a number, "'03'" a text), quoted whole so that the dot command keeps the quotes.
QString Parametros(const QList<std::pair<const char *, QString>> &valores)
{
    QString out;
    for (const auto &[nombre, valor] : valores)
        out += QStringLiteral(".parameter set :%1 \"%2\"\n").arg(QLatin1String(nombre), valor);
    return out;
}

double Central(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

namespace bench {

void Declaraciones()
{
    const QString carpeta = Nueva(QStringLiteral("declaraciones-20"));
    Copiar(Base(20), carpeta);
    const QString anio = QString::number(kAnio), mes = QStringLiteral("%1").arg(kMes, 2, 10, QLatin1Char('0'));
    // The month of 2 000 deeds, straight into the files.
    Sqlite3(carpeta, QStringLiteral("BEGIN;\n"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
                         + QString::number(kEscrituras)
                         + QStringLiteral(")\nINSERT INTO TEscrituras (Id_escribano, Numero_escritura, Nro_escritura_str, "
                                          "Numero_sellado, Fecha_escritura, Fecha_escri_str, Monto_total_escritura, "
                                          "Importe_retenido) SELECT 1, ")
                         + QString::number(kPrimerNumero) + QStringLiteral(" + i, ") + QString::number(kPrimerNumero)
                         + QStringLiteral(" + i, i, '")
                         + anio + QLatin1Char('-') + mes
                         + QStringLiteral("-' || printf('%02d', 1 + i % 28), printf('%02d', 1 + i % 28) || '/")
                         + mes + QLatin1Char('/') + anio
                         + QStringLiteral("', 1000 + i * 0.37, 10 + i * 0.03 FROM n;\n"
                                          "INSERT INTO TMartilleros (Id_escritura, Id_martillero_vendedor, "
                                          "Importe_sujeto_retencion, Importe_retenido, Marca) SELECT Id_escritura, 1, "
                                          "Monto_total_escritura / 2, Importe_retenido / 2, 'S' FROM TEscrituras WHERE "
                                          "Numero_escritura > ")
                         + QString::number(kPrimerNumero)
                         + QStringLiteral(";\n"
                                          "INSERT INTO TVendedores (Id_escritura, Id_martillero_vendedor, "
                                          "Importe_sujeto_retencion, Importe_retenido, Marca) SELECT Id_escritura, 1, "
                                          "Monto_total_escritura / 3, Importe_retenido / 3, 'S' FROM TEscrituras WHERE "
                                          "Numero_escritura > ")
                         + QString::number(kPrimerNumero)
                         + QStringLiteral(";\n"
                                          "COMMIT;\n"));

    auto dm = Modulo(carpeta);
    Titulo(QStringLiteral("Declaraciones: 20 años (%1 escrituras) y un mes de %2 sin declarar")
               .arg(dm->TEscrituras->recordCount())
               .arg(kEscrituras));

    // Without the month's deeds every figure below would be that of an empty month.
    {
        eng::Query q(dm->Sesion1);
        q.setDatabaseName(TDModulo::kAlias);
        q.setSql(QStringLiteral("select count(*) from tescrituras where anio is null and substr(fecha_escri_str, 4, 2) "
                                "= '%1' and substr(fecha_escri_str, 7, 4) = '%2'")
                     .arg(mes, anio));
        q.open();
        if (q.fields().first()->asInteger() != kEscrituras) {
            Nota(QStringLiteral("el mes tiene %1 escrituras sin declarar en lugar de %2: no se mide")
                     .arg(q.fields().first()->asInteger())
                     .arg(kEscrituras));
            return;
        }
    }

    // The command line's statements: the program's own, with the same parameters (set once
    // before a run of totals, as the program binds them once per query).
    const QString parametrosTotales = Parametros({{"p_anticipo", "'" + mes + "'"}, {"p_anio", "'" + anio + "'"}});
    QString consultas;
    for (eng::Query *q : {dm->QTotalesddjjSinPresentar, dm->QTotalesMartillerosDj, dm->QTotalesVendedoresDj})
        consultas += q->sql() + QStringLiteral(";\n");
    const QString totales = parametrosTotales + consultas;
    dm->CalcularTotalesMes(anio, kMes);
    auto total = [](eng::Query *q, const char *campo) {
        return QString::number(q->field(QLatin1String(campo))->asFloat(), 'g', 17);
    };
    const QString fila =
        QStringLiteral("INSERT INTO TAnticipos (Anio, Anticipo, Id_escribano, Total_escrituras, Total_retenido, "
                       "AnioAnticipo, Total_Ret_Martilleros, Total_Sujeto_Martilleros, Total_Ret_Vendedores, "
                       "Total_Sujeto_Vendedores) VALUES (")
        + QStringList({anio, QString::number(kMes), QStringLiteral("1"),
                       total(dm->QTotalesddjjSinPresentar, "total_escritura"),
                       total(dm->QTotalesddjjSinPresentar, "total_retenido"), "'" + anio + mes + "'",
                       total(dm->QTotalesMartillerosDj, "total_retenido"),
                       total(dm->QTotalesMartillerosDj, "total_sujeto_retencion"),
                       total(dm->QTotalesVendedoresDj, "total_retenido"),
                       total(dm->QTotalesVendedoresDj, "total_sujeto_retencion")})
              .join(QStringLiteral(", "))
        + QStringLiteral(");\n");
    const QString crear = QStringLiteral("BEGIN;\n") + totales + fila
                          + Parametros({{"p_anio", anio}, {"p_anticipo", QString::number(kMes)},
                                        {"p_anticipoS", "'" + mes + "'"}, {"p_anioS", "'" + anio + "'"}})
                          + dm->QMarcoddjjaPresentar->sql() + QStringLiteral(";\nCOMMIT;\n");
    const QString eliminar = QStringLiteral("BEGIN;\n")
                             + Parametros({{"p_anio", anio}, {"p_anticipo", QString::number(kMes)}})
                             + dm->QDesmarcoDDJJ->sql()
                             + QStringLiteral(";\nDELETE FROM TAnticipos WHERE Anio = %1 AND Anticipo = %2;\nCOMMIT;\n")
                                   .arg(kAnio)
                                   .arg(kMes);
    QString cien = parametrosTotales;
    for (int i = 0; i < kTotales; ++i)
        cien += consultas;
    // Every script first reads the month once, undeclared and declared (whichever it is now), so
    // that the rows a creation or a deletion touches are in the process's memory as they are in
    // the program's; that process alone is the baseline.
    const QString preambulo = totales
                              + QStringLiteral("SELECT count(*), sum(Monto_total_escritura) FROM TEscrituras "
                                               "WHERE Anio = %1 AND Anticipo = %2;\n")
                                    .arg(kAnio)
                                    .arg(kMes);
    auto referencia = [&](const QString &script) {
        const double base = Sqlite3(carpeta, preambulo);
        return Sqlite3(carpeta, preambulo + script) - base;
    };

    std::vector<double> motor[3], sqlite3[3];
    int selladas = 0;
    eng::Table *t = dm->TAnticipos;
    for (int i = 0; i < kVueltas; ++i) {
        motor[0].push_back(Promedio(kTotales, [&] { dm->CalcularTotalesMes(anio, kMes); }));
        sqlite3[0].push_back(referencia(cien) / kTotales);

        t->insert();
        t->field(QStringLiteral("Anio"))->setValue(kAnio);
        t->field(QStringLiteral("Anticipo"))->setValue(kMes);   // the dialog's totals, not timed
        motor[1].push_back(Mediana(1, [&] { dm->CrearDeclaracion(); }));
        eng::Query q(dm->Sesion1);
        q.setDatabaseName(TDModulo::kAlias);
        q.setSql(QStringLiteral("select count(*) from tescrituras where anio = %1 and anticipo = %2").arg(kAnio).arg(kMes));
        q.open();
        selladas = int(q.fields().first()->asInteger());
        motor[2].push_back(Mediana(1, [&] { dm->EliminarDeclaracion(); }));

        sqlite3[1].push_back(referencia(crear));
        sqlite3[2].push_back(referencia(eliminar));
    }
    // The same statements in one sqlite3 process: the month declared and deleted again kPares
    // times in a row, against the engine doing the same in a row (the new row and its year and
    // month set untimed, as above); the two sides take turns. One process start-up is left to
    // subtract per kPares pairs.
    QString pares;
    for (int i = 0; i < kPares; ++i)
        pares += crear + eliminar;
    std::vector<double> parMotor, parSqlite3;
    for (int i = 0; i < kVueltasPares; ++i) {
        QElapsedTimer reloj;
        qint64 ns = 0;
        for (int k = 0; k < kPares; ++k) {
            t->insert();
            t->field(QStringLiteral("Anio"))->setValue(kAnio);
            t->field(QStringLiteral("Anticipo"))->setValue(kMes);
            reloj.start();
            dm->CrearDeclaracion();
            dm->EliminarDeclaracion();
            ns += reloj.nsecsElapsed();
        }
        parMotor.push_back(ns / 1000.0 / kPares);
        parSqlite3.push_back(referencia(pares) / kPares);
    }

    Linea(QStringLiteral("totales del mes al elegirlo (3 consultas)"), Central(motor[0]), Central(sqlite3[0]),
          QStringLiteral("µs"));
    Linea(QStringLiteral("crear la declaración (totales, alta, sellar %1)").arg(kEscrituras), Central(motor[1]),
          Central(sqlite3[1]), QStringLiteral("µs"));
    Linea(QStringLiteral("eliminar la declaración (quitar sellos, baja)"), Central(motor[2]), Central(sqlite3[2]),
          QStringLiteral("µs"));
    Linea(QStringLiteral("crear y eliminar, %1 pares seguidos en un proceso sqlite3").arg(kPares), Central(parMotor),
          Central(parSqlite3), QStringLiteral("µs"));
    Nota(QStringLiteral("escrituras selladas por cada declaración: %1; medianas de %2 vueltas alternadas (%3 "
                        "para los pares); referencia: el proceso sqlite3 menos el mismo proceso sin la operación")
             .arg(selladas)
             .arg(kVueltas)
             .arg(kVueltasPares));
}

} // namespace bench
