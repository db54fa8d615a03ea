/*
 * Builds the deed fixture: once the program is up and a notary entered, deeds, their auctioneer
 * and seller lines and declarations are written straight into the table files through AgregarFila,
 * and the program's matching tables are refreshed so the open program sees them.
 */
#include "tests/support/ConEscrituras.h"

void ConEscrituras::SetUp()
{
    Programa::SetUp();
    // The notary must exist before its id is read from the current row of TEscribano.
    IngresarEscribano();
    escribano = dm().TEscribano->field(QStringLiteral("Id_escribano"))->asInteger();
    martillero1 = AgregarFila(QStringLiteral("TMartillerosVendedores.DB"), {{"Razon_social", "MARTILLERO UNO"}});
    martillero2 = AgregarFila(QStringLiteral("TMartillerosVendedores.DB"), {{"Razon_social", "MARTILLERO DOS"}});
}

qint64 ConEscrituras::Escritura(int numero, const QDate &fecha, double monto, double retenido, int anio, int anticipo)
{
    // The number is stored both as integer and as text, the date both as date and as dd/MM/yyyy,
    // and the stamp number as 1000 + numero (deed 4 gets 1004).
    QVariantMap v{{"Id_escribano", escribano},
                  {"Numero_escritura", numero},
                  {"Nro_escritura_str", QString::number(numero)},
                  {"Numero_sellado", 1000 + numero},
                  {"Fecha_escritura", fecha},
                  {"Fecha_escri_str", fecha.toString(QStringLiteral("dd/MM/yyyy"))},
                  {"Monto_total_escritura", monto},
                  {"Importe_retenido", retenido}};
    // Without a year the deed keeps Anio and Anticipo unset, which Sellos shows as "4||".
    if (anio) {
        v.insert(QStringLiteral("Anio"), anio);
        v.insert(QStringLiteral("Anticipo"), anticipo);
    }
    const qint64 id = AgregarFila(QStringLiteral("TEscrituras.DB"), v);
    // A row added behind the program's back only shows in its table after a refresh.
    dm().TEscrituras->refresh();
    return id;
}

void ConEscrituras::Martillero(qint64 escritura, qint64 quien, double sujeto, double retenido)
{
    AgregarFila(QStringLiteral("TMartilleros.DB"), {{"Id_escritura", escritura}, {"Id_martillero_vendedor", quien},
                                                    {"Importe_sujeto_retencion", sujeto}, {"Importe_retenido", retenido},
                                                    {"Marca", "S"}});
}

void ConEscrituras::Vendedor(qint64 escritura, qint64 quien, double sujeto, double retenido)
{
    AgregarFila(QStringLiteral("TVendedores.DB"), {{"Id_escritura", escritura}, {"Id_martillero_vendedor", quien},
                                                   {"Importe_sujeto_retencion", sujeto}, {"Importe_retenido", retenido},
                                                   {"Marca", "S"}});
}

void ConEscrituras::Declaracion(int anio, int anticipo)
{
    // AnioAnticipo is the year followed by the two-digit month: 2011 and 3 give "201103"; every
    // total starts at zero.
    AgregarFila(QStringLiteral("TAnticipos.DB"),
                {{"Anio", anio}, {"Anticipo", anticipo}, {"Id_escribano", escribano},
                 {"AnioAnticipo", QStringLiteral("%1%2").arg(anio).arg(anticipo, 2, 10, QLatin1Char('0'))},
                 {"Total_escrituras", 0.0}, {"Total_retenido", 0.0}, {"Total_Ret_Martilleros", 0.0},
                 {"Total_Sujeto_Martilleros", 0.0}, {"Total_Ret_Vendedores", 0.0}, {"Total_Sujeto_Vendedores", 0.0}});
    dm().TAnticipos->refresh();
}

QStringList ConEscrituras::Sellos()
{
    return Guardado(QStringLiteral("TEscrituras.DB"),
                    QStringLiteral("select Numero_escritura, Anio, Anticipo from TEscrituras order by Numero_escritura"));
}
