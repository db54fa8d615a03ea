/*
 * Checks each data-aware control's dynamic properties against the data module, binds the control,
 * and throws std::logic_error naming the window, the control and the problem at the first bad one.
 * The helpers build on one another: Texto demands a non-empty property, Fuente turns it into a
 * dataset through TDModulo, and Campo checks that the field exists in that dataset. Lista picks
 * the item list of a pick combo. EnlazarControles goes through the window's descendants one kind
 * of control at a time, and ties each CajaUnidades to a ListaCarpetas found by objectName in the
 * same window.
 */
#include "ui/Enlazador.h"
#include "data/ListasLugares.h"
#include "data/TDModulo.h"
#include "ui/DBCombos.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/Unidades.h"

#include <QVariant>
#include <stdexcept>

namespace {

// The message reads "window.control: problem" from the objectNames, so an unnamed window or
// control leaves its part empty.
[[noreturn]] void Falla(const QWidget *w, const QString &que)
{
    throw std::logic_error(QStringLiteral("%1.%2: %3")
                               .arg(w->window()->objectName(), w->objectName(), que)
                               .toStdString());
}

QString Texto(const QWidget *w, const char *propiedad)
{
    // A missing property and one set to an empty text both fail here, since both convert to an
    // empty string.
    const QString v = w->property(propiedad).toString();
    if (v.isEmpty())
        Falla(w, QStringLiteral("falta la propiedad %1").arg(QLatin1String(propiedad)));
    return v;
}

// propiedad defaults to "fuente"; the lookup combo also calls this with "lista" to resolve its
// lookup table.
eng::Dataset *Fuente(const QWidget *w, const char *propiedad = "fuente")
{
    const QString nombre = Texto(w, propiedad);
    eng::Dataset *ds = TDModulo::instance()->Fuente(nombre);
    if (!ds)
        Falla(w, QStringLiteral("fuente de datos desconocida %1").arg(nombre));
    return ds;
}

QString Campo(const QWidget *w, eng::Dataset *ds, const char *propiedad = "campo")
{
    const QString campo = Texto(w, propiedad);
    if (!ds->findField(campo))
        Falla(w, QStringLiteral("campo desconocido %1").arg(campo));
    return campo;
}

QStringList Lista(const QComboBox *w)
{
    // Without a "lista" property, the combo's own items from the .ui file are its list; a combo
    // with neither fails.
    if (w->property("lista").toString().isEmpty()) {
        QStringList propios;
        for (int i = 0; i < w->count(); ++i)
            propios << w->itemText(i);
        if (propios.isEmpty())
            Falla(w, QStringLiteral("falta la propiedad lista"));
        return propios;
    }
    const QString lista = Texto(w, "lista");
    if (lista == QLatin1String("provincias"))
        return ddjj::ListaProvincias();
    if (lista == QLatin1String("localidades"))
        return ddjj::ListaLocalidades();
    // Falla never returns, so nothing is returned after it.
    Falla(w, QStringLiteral("lista desconocida %1").arg(lista));
}

} // namespace

void EnlazarControles(QWidget *ventana)
{
    for (DBEdit *e : ventana->findChildren<DBEdit *>()) {
        eng::Dataset *ds = Fuente(e);
        e->bind(ds, Campo(e, ds));
        e->setUpperCase(e->property("mayusculas").toBool());
    }
    for (DBPickCombo *c : ventana->findChildren<DBPickCombo *>()) {
        eng::Dataset *ds = Fuente(c);
        c->bind(ds, Campo(c, ds), Lista(c));
        c->setUpperCase(c->property("mayusculas").toBool());
    }
    for (DBLookupCombo *c : ventana->findChildren<DBLookupCombo *>()) {
        eng::Dataset *ds = Fuente(c);
        // qobject_cast gives null when the named source is a dataset but not a table, which fails
        // here rather than inside bind.
        auto *lookup = qobject_cast<eng::Table *>(Fuente(c, "lista"));
        if (!lookup)
            Falla(c, QStringLiteral("la lista no es una tabla"));
        // The key field and the listed field are checked against the lookup table, the stored
        // field against the bound source.
        c->bind(ds, Campo(c, ds), lookup, Campo(c, lookup, "campoClave"), Campo(c, lookup, "campoLista"));
    }
    for (DBGrid *g : ventana->findChildren<DBGrid *>()) {
        eng::Dataset *ds = Fuente(g);
        QList<DBColumna> columnas;
        for (const QString &col : g->property("columnas").toStringList()) {
            const QStringList partes = col.split(QLatin1Char('|'));
            // Example: "Total|Importe|80|centro" splits into 4 parts and is centred;
            // "Total|Importe|80" gives 3 parts and the default alignment; "Total|Importe", or a
            // fourth part other than "centro", fails.
            const bool centrada = partes.size() == 4 && partes[3] == QLatin1String("centro");
            if ((partes.size() != 3 && !centrada) || !ds->findField(partes[0]))
                Falla(g, QStringLiteral("columna mal declarada %1").arg(col));
            // The width goes through toInt, so a non-numeric width becomes 0 without failing.
            columnas.append({partes[0], partes[1], partes[2].toInt(),
                             centrada ? Qt::Alignment(Qt::AlignHCenter) : Qt::Alignment()});
        }
        if (columnas.isEmpty())
            Falla(g, QStringLiteral("sin columnas"));
        g->bind(ds, columnas);
    }
    for (CajaUnidades *c : ventana->findChildren<CajaUnidades *>()) {
        const QString nombre = Texto(c, "listaCarpetas");
        // findChild searches every level below the window, so the folder list may sit inside any
        // nested widget.
        auto *lista = ventana->findChild<ListaCarpetas *>(nombre);
        if (!lista)
            Falla(c, QStringLiteral("lista de carpetas desconocida %1").arg(nombre));
        c->setLista(lista);
    }
}
