#include "data/BaseEntregada.h"
#include "data/Esquema.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include <QDir>
#include <QTemporaryDir>

namespace ddjj {

void CrearBaseEntregada(const QString &folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw eng::EngineError(eng::ErrGeneral, QStringLiteral("No se puede crear la carpeta %1.").arg(folder));
    for (const char *sub : {"ddjj", "Respaldo", "back"})
        dir.mkpath(QLatin1String(sub));

    // A private engine configuration: building never touches the user's aliases.
    QTemporaryDir config;
    eng::Session session(QStringLiteral("Entrega"), config.path());
    session.addStandardAlias(QStringLiteral("entrega"), dir.absolutePath(), QStringLiteral("STANDARD"));
    session.addPassword(kClaveTablas);
    for (const eng::TableDef &def : DefinicionesTablas())
        session.createTable(dir.absolutePath(), def, kClaveTablas);

    auto fill = [&](const QString &file, auto each) {
        eng::Table t(&session);
        t.setDatabaseName(QStringLiteral("entrega"));
        t.setTableName(file);
        t.open();
        each(t);
        t.close();
    };
    const FilasReferencia &ref = DatosReferencia();
    fill(QStringLiteral("TMeses.DB"), [&](eng::Table &t) {
        for (const auto &m : ref.meses) {
            t.append();
            t.field(QStringLiteral("Nro_mes"))->setValue(m.first);
            t.field(QStringLiteral("Mes"))->setValue(m.second);
            t.post();
        }
    });
    fill(QStringLiteral("TTipos_Actos.DB"), [&](eng::Table &t) {
        for (const QString &d : ref.tiposActos) {
            t.append();
            t.field(QStringLiteral("Descripcion"))->setValue(d);
            t.post();
        }
    });
    fill(QStringLiteral("TCaracterPartes.DB"), [&](eng::Table &t) {
        for (const QString &c : ref.caracteres) {
            t.append();
            t.field(QStringLiteral("Caracter"))->setValue(c);
            t.post();
        }
    });
}

} // namespace ddjj
