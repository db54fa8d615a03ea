#pragma once
// A declared month on a fresh copy of the delivered database: the notary, deeds with their
// acts, parties, real estate, auctioneers and sellers entered through the data module's tables,
// the declaration's TAnticipos row, and the tables positioned as the disk window leaves them
// (TAnticipos on the declaration, TEscrituras filtered to its deeds).
#include "tests/data/ModuloFixture.h"

#include <QDir>
#include <QFile>

class Declaracion : public Modulo {
protected:
    // The notary of the worked example.
    void EscribanoEjemplo()
    {
        eng::Table *t = dm->TEscribano;
        t->edit();
        for (const auto &[campo, valor] : Valores{{"Apellido_Nombre", "ESCRIBANIA EJEMPLO"},
                                                  {"Cuit", "20111111112"},
                                                  {"Domicilio", "CALLE 1 N 100"},
                                                  {"Localidad", "LOCALIDAD"},
                                                  {"Provincia", "PROVINCIA"},
                                                  {"Codigo_Postal", "9999"},
                                                  {"E_mail", QVariant()}})
            t->field(QLatin1String(campo))->setValue(valor);
        t->post();
    }

    // A deed stamped with the declaration (anio 0: undeclared). Stays current.
    qint64 Deed(int numero, const QDate &fecha, const QVariant &monto, const QVariant &retenido, int sellado = 0,
                int anio = 2005, int anticipo = 3)
    {
        Valores v = {{"Numero_escritura", numero}, {"Fecha_escritura", fecha}, {"Monto_total_escritura", monto},
                     {"Importe_retenido", retenido}};
        if (sellado)
            v.push_back({"Numero_sellado", sellado});
        if (anio) {
            v.push_back({"Anio", anio});
            v.push_back({"Anticipo", anticipo});
        }
        return Agregar(dm->TEscrituras, v);
    }

    // An act of the current deed, by the description of its type. Stays current.
    qint64 Acto(const QString &tipo, const QVariant &monto)
    {
        const QVariant id = Columna(QStringLiteral("select Id_tipo_acto from TTipos_Actos where Descripcion = '%1'").arg(tipo)).value(0);
        EXPECT_TRUE(id.isValid()) << tipo.toStdString();
        return Agregar(dm->TActos, {{"Id_tipo_acto", id}, {"Monto_acto", monto}});
    }

    qint64 Persona(const QString &razon, const QString &cuit)
    {
        return Agregar(dm->TPersonas, {{"Razon_social", razon}, {"Cuit_Cuil", cuit}});
    }

    // A party of the current act, by the role's text.
    void Parte(qint64 persona, const QString &caracter, const QVariant &porcentaje = QVariant(),
               const QVariant &origen = QVariant())
    {
        const QVariant id = Columna(QStringLiteral("select Id_caracter from TCaracterPartes where Caracter = '%1'").arg(caracter)).value(0);
        Agregar(dm->TPartesActo, {{"Id_persona", persona}, {"Id_Caracter", id}, {"Porcentaje_exension", porcentaje},
                                  {"Origen_exension", origen}});
    }

    void Inmueble(const QString &identificacion, const QVariant &valor, const QString &domicilio = "CALLE 2 N 200",
                  const QString &localidad = "LOCALIDAD", const QString &provincia = "PROVINCIA",
                  const QString &cp = "9999")
    {
        Agregar(dm->TInmuebles, {{"Identificacion", identificacion}, {"Valor_Economico", valor},
                                 {"Domicilio_fiscal", domicilio}, {"Localidad_fiscal", localidad},
                                 {"Provincia_fiscal", provincia}, {"Cp_fiscal", cp}});
    }

    qint64 MartilleroVendedor(const QString &razon, const QString &cuit)
    {
        return Agregar(dm->TMartillerosVendedores, {{"Razon_social", razon}, {"Cuit_cuil", cuit}});
    }
    void Martillero(qint64 mv, const QVariant &sujeto, const QVariant &retenido)
    {
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", mv}, {"Importe_sujeto_retencion", sujeto},
                                   {"Importe_retenido", retenido}});
    }
    void Vendedor(qint64 mv, const QVariant &sujeto, const QVariant &retenido)
    {
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", mv}, {"Importe_sujeto_retencion", sujeto},
                                  {"Importe_retenido", retenido}});
    }

    // The declaration's row with its six totals (deeds, withheld, auctioneers subject and
    // withheld, sellers subject and withheld), left current, and the deeds filtered to it as
    // the report chooser does.
    void Declarar(int anio, int anticipo, double escrituras, double retenido, double sujetoMart = 0,
                  double retMart = 0, double sujetoVend = 0, double retVend = 0)
    {
        Agregar(dm->TAnticipos, {{"Anio", anio},
                                 {"Anticipo", anticipo},
                                 {"Total_escrituras", escrituras},
                                 {"Total_retenido", retenido},
                                 {"Total_Sujeto_Martilleros", sujetoMart},
                                 {"Total_Ret_Martilleros", retMart},
                                 {"Total_Sujeto_Vendedores", sujetoVend},
                                 {"Total_Ret_Vendedores", retVend}});
        Filtrar(anio, anticipo);
    }

    void Filtrar(int anio, int anticipo)
    {
        eng::Table *t = dm->TEscrituras;
        t->setFiltered(false);
        t->setFilter(QStringLiteral("Anio = %1 and anticipo = %2").arg(anio).arg(anticipo));
        t->setFiltered(true);
        t->refresh();
    }

    // Gives a row another key (the worked example's identifiers), with the rows that refer to it.
    void Renumerar(const QString &tabla, const QString &clave, qint64 de, qint64 a,
                   const QStringList &detalles = {})
    {
        Sql(QStringLiteral("update %1 set %2 = %3 where %2 = %4").arg(tabla, clave).arg(a).arg(de));
        for (const QString &d : detalles)
            Sql(QStringLiteral("update %1 set %2 = %3 where %2 = %4").arg(d, clave).arg(a).arg(de));
    }
    void Sql(const QString &sql)
    {
        eng::Query q(dm->Sesion1);
        q.setDatabaseName(TDModulo::kAlias);
        q.setSql(sql);
        q.execSql();
    }
    void Releer()
    {
        for (eng::Table *t : {dm->TEscribano, dm->TEscrituras, dm->TActos, dm->TPartesActo, dm->TInmuebles, dm->TMartilleros,
                              dm->TVendedores, dm->TAnticipos})
            t->refresh();
    }

    // The worked example: one deed (15, number 120) with one act (31, COMPRAVENTA) that has one
    // party and one property, declared as March 2005 with 100000.00 and 1000.00.
    void Ejemplo()
    {
        EscribanoEjemplo();
        const qint64 persona = Persona(QStringLiteral("EJEMPLO S.A."), QStringLiteral("27222222228"));
        const qint64 deed = Deed(120, QDate(2005, 3, 5), 100000.00, 1000.00, 4711);
        const qint64 acto = Acto(QStringLiteral("COMPRAVENTA"), 100000.00);
        Parte(persona, QStringLiteral("VENDEDOR"));
        Inmueble(QStringLiteral("01-0000012345"), 100000.00);
        Renumerar(QStringLiteral("TEscrituras"), QStringLiteral("id_escritura"), deed, 15, {QStringLiteral("TActos")});
        Renumerar(QStringLiteral("TActos"), QStringLiteral("id_acto"), acto, 31,
                  {QStringLiteral("TPartes_Acto"), QStringLiteral("TInmuebles")});
        Declarar(2005, 3, 100000.00, 1000.00);
        Releer();
        dm->TEscrituras->first();
    }

    // The folder files are written to: the data folder's "ddjj", as the disk window proposes.
    QString Destino() const { return QDir(carpeta.base()).filePath(QStringLiteral("ddjj")); }

    static QByteArray Leer(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
