/*
 * Composes the text of report errors from the message and the known parts of its place, keeping
 * the bare parts so that a copy with a new place is composed afresh.
 */
#include "platform/report/error.h"

namespace report
{

namespace
{

QString compose(const QString &message, SourcePos pos, const QString &source)
{
    QString where;
    if (!source.isEmpty())
        where = QStringLiteral("\"%1\"").arg(source);
    if (pos.line > 0) {
        if (!where.isEmpty())
            where += QStringLiteral(", ");
        where += QStringLiteral("linha %1, coluna %2").arg(pos.line).arg(pos.column);
    }
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

} // namespace

Error::Error(const QString &message, SourcePos pos, const QString &source)
    : std::runtime_error(compose(message, pos, source).toStdString()), m_message(message), m_source(source), m_pos(pos)
{
}

QString Error::text() const
{
    return compose(m_message, m_pos, m_source);
}

// A position already set wins, so the place nearest the error survives when outer callers add
// theirs.
Error Error::at(SourcePos pos) const
{
    return m_pos.line > 0 ? *this : Error(m_message, pos, m_source);
}

} // namespace report
