#include "platform/db/text_functions.h"

#include "platform/db/error.h"
#include "platform/db/schema.h"

#include <QString>

#include <sqlite3.h>

namespace db
{

namespace
{

void upperFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    const QByteArray upper = QString::fromUtf8(text, bytes).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

} // namespace

QStringList programSqlNames()
{
    return {QLatin1String(CaseInsensitiveCollation), QStringLiteral("PTUPPER")};
}

void registerTextFunctions(sqlite3 *connection)
{
    int rc = registerCaseInsensitiveCollation(connection);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, "PTUPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        &upperFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Error::fromSqlite(rc, QString::fromUtf8(sqlite3_errmsg(connection)), QString());
}

} // namespace db
