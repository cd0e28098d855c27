#include "platform/db/sql_text.h"

#include "platform/db/error.h"

#include <QRegularExpression>

namespace db
{

namespace
{

// A quoted or bare SQL identifier, optionally qualified by a schema name.
const QString Identifier = QStringLiteral(R"((?:"(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`|[^\s(."\[`]+))");
const QString Qualified = QStringLiteral("(?:%1\\s*\\.\\s*)?%1").arg(Identifier);

Error notUnderstood(const QString &sql)
{
    return Error(Error::Kind::Other, QStringLiteral("Instrução SQL não reconhecida: %1").arg(sql.left(80)));
}

} // namespace

QString quoteIdentifier(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString renameInCreateTable(const QString &createSql, const QString &newTable)
{
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?%1\s*)").arg(Qualified),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(createSql);
    if (!m.hasMatch())
        throw notUnderstood(createSql);
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(newTable) + QLatin1Char(' ') +
           createSql.mid(m.capturedEnd());
}

QString renameInCreateIndex(const QString &createSql, const QString &newIndex, const QString &newTable)
{
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?%1\s+ON\s+%2\s*)")
            .arg(Qualified, Identifier),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(createSql);
    if (!m.hasMatch())
        throw notUnderstood(createSql);
    return QStringLiteral("CREATE ") + (m.capturedLength(1) > 0 ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + quoteIdentifier(newIndex) + QStringLiteral(" ON ") + quoteIdentifier(newTable) +
           QLatin1Char(' ') + createSql.mid(m.capturedEnd());
}

} // namespace db
