#pragma once
// Two deeds (7 and 8), each with confirmed rows (an act with a party and real estate, an
// auctioneer) and rows entered since (an act with a party and real estate, a seller), deed 8
// current: the ground of the data module's deed steps, for their own tests and for the
// injected-fault sweeps.
#include "tests/data/ModuloFixture.h"

// Every row of the six deed tables, one text per row, with its mark.
const char *const kVolcado[] = {
    "select printf('E %d|%d|%s|%s', Id_escritura, Numero_escritura, Numero_sellado, Nro_escritura_str) from TEscrituras",
    "select printf('A %d|%d|%s', Id_acto, Id_escritura, Marca) from TActos",
    "select printf('P %d|%d|%s', Id_parte, Id_acto, Marca) from TPartes_Acto",
    "select printf('I %d|%d|%s', Id_inmueble, Id_acto, Marca) from TInmuebles",
    "select printf('M %d|%d|%s', Id_martillero, Id_escritura, Marca) from TMartilleros",
    "select printf('V %d|%d|%s', Id_vendedor, Id_escritura, Marca) from TVendedores",
};

class Pasos : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        persona = Agregar(dm->TPersonas, {{"Razon_social", "PARTE"}, {"Cuit_Cuil", "20253334445"}});
        uno = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "UNO"}, {"Cuit_cuil", "1"}});
        dos = Agregar(dm->TMartillerosVendedores, {{"Razon_social", "DOS"}, {"Cuit_cuil", "2"}});
        // Deed 7 and deed 8 each with confirmed rows (an act with a party and real estate, an
        // auctioneer) and rows entered since (an act with a party and real estate, a seller).
        otra = Deed(7);
        actual = Deed(8);
    }

    qint64 Deed(int numero)
    {
        const qint64 id = Escritura(numero, QDate(2011, 3, 5), 100, 1);
        Acto();
        Agregar(dm->TMartilleros, {{"Id_martillero_vendedor", uno}, {"Importe_retenido", 1.0}});
        const QString actos = QStringLiteral("(select Id_acto from TActos where Id_escritura = %1)").arg(id);
        Sql(QStringLiteral("update TActos set Marca = 'S' where Id_escritura = %1").arg(id));
        Sql(QStringLiteral("update TPartes_Acto set Marca = 'S' where Id_acto in %1").arg(actos));
        Sql(QStringLiteral("update TInmuebles set Marca = 'S' where Id_acto in %1").arg(actos));
        Sql(QStringLiteral("update TMartilleros set Marca = 'S' where Id_escritura = %1").arg(id));
        IrA(dm->TEscrituras, "Id_escritura", id);
        Acto();
        Agregar(dm->TVendedores, {{"Id_martillero_vendedor", dos}, {"Importe_retenido", 1.0}});
        dm->TActos->first();
        return id;
    }

    void Acto()
    {
        Agregar(dm->TActos, {{"Id_tipo_acto", 1}, {"Monto_acto", 5.0}});
        Agregar(dm->TPartesActo, {{"Id_persona", persona}, {"Porcentaje_exension", 0.0}});
        Agregar(dm->TInmuebles, {{"Identificacion", "01-1"}});
    }

    // A statement of our own, through the session; the tables then read their rows again.
    void Sql(const QString &sql)
    {
        eng::Query q(dm->Sesion1);
        q.setDatabaseName(TDModulo::kAlias);
        q.setSql(sql);
        q.execSql();
        for (eng::Table *t : dm->Tablas())
            if (t->isActive() && !t->isEditing())
                t->refresh();
    }

    QStringList Volcado()
    {
        QStringList out;
        for (const char *sql : kVolcado)
            for (const QVariant &v : Columna(QString::fromLatin1(sql)))
                out << v.toString();
        return out;
    }

    // The rows of one deed's tables that are not confirmed, and how many rows each deed has.
    qint64 SinConfirmar(qint64 escritura)
    {
        return Contar(QStringLiteral("select (select count(*) from TActos where Id_escritura = %1 and Marca is null)"
                                     " + (select count(*) from TPartes_Acto where Marca is null and Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TInmuebles where Marca is null and Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TMartilleros where Id_escritura = %1 and Marca is null)"
                                     " + (select count(*) from TVendedores where Id_escritura = %1 and Marca is null)")
                          .arg(escritura));
    }
    qint64 Filas(qint64 escritura)
    {
        return Contar(QStringLiteral("select (select count(*) from TActos where Id_escritura = %1)"
                                     " + (select count(*) from TPartes_Acto where Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TInmuebles where Id_acto in "
                                     "(select Id_acto from TActos where Id_escritura = %1))"
                                     " + (select count(*) from TMartilleros where Id_escritura = %1)"
                                     " + (select count(*) from TVendedores where Id_escritura = %1)")
                          .arg(escritura));
    }
    qint64 Huerfanas()
    {
        return Contar(QStringLiteral(
            "select (select count(*) from TActos where Id_escritura not in (select Id_escritura from TEscrituras))"
            " + (select count(*) from TPartes_Acto where Id_acto not in (select Id_acto from TActos))"
            " + (select count(*) from TInmuebles where Id_acto not in (select Id_acto from TActos))"
            " + (select count(*) from TMartilleros where Id_escritura not in (select Id_escritura from TEscrituras))"
            " + (select count(*) from TVendedores where Id_escritura not in (select Id_escritura from TEscrituras))"));
    }

    qint64 persona = 0, uno = 0, dos = 0, otra = 0, actual = 0;
};

