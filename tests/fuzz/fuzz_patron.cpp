// The pattern of the searches by text (registries and administrations): from any text, either
// no search or a LIKE pattern with '%' at both ends and no blank, which SQLite then runs bound
// as a parameter, as the search queries do.
#include "data/Formato.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d, "CREATE TABLE t(x TEXT); INSERT INTO t VALUES('PEREZ JUAN'),('GOMEZ ANA'),(NULL);", nullptr,
                     nullptr, nullptr);
        return d;
    }();
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString patron = ddjj::PatronBusqueda(texto);
    if (patron.isNull())
        return 0;
    if (patron.size() < 3 || !patron.startsWith(QLatin1Char('%')) || !patron.endsWith(QLatin1Char('%'))
        || patron.contains(QLatin1Char(' ')))
        std::abort();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE x LIKE ?1", -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    const QByteArray utf8 = patron.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_ERROR)   // a too long pattern is SQLite's own error
        std::abort();
    sqlite3_finalize(st);
    return 0;
}
