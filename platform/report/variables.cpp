#include "platform/report/variables.h"

namespace report
{

void ReportVariables::clear()
{
    m_entries.clear();
    m_index.clear();
    m_category.clear();
}

void ReportVariables::set(const QString &name, const QVariant &value)
{
    if (name.startsWith(QLatin1Char(' '))) {
        setValue(name, Value());
        return;
    }
    if (value.metaType().id() == QMetaType::QString) {
        if (const auto text = unquoted(value.toString()))
            return setValue(name, Value::fromText(*text));
    }
    setValue(name, Value::fromVariant(value));
}

void ReportVariables::setValue(const QString &name, const Value &value)
{
    const bool category = name.startsWith(QLatin1Char(' '));
    const QString key = name.toLower();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        Entry &e = m_entries[it.value()];
        e.value = category ? Value() : value;
        if (category)
            m_category = name;
        return;
    }
    Entry e;
    e.name = name;
    e.isCategory = category;
    e.category = category ? QString() : m_category;
    e.value = category ? Value() : value;
    if (category)
        m_category = name;
    m_index.insert(key, static_cast<int>(m_entries.size()));
    m_entries.push_back(std::move(e));
}

bool ReportVariables::contains(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it != m_index.constEnd() && !m_entries[it.value()].isCategory;
}

Value ReportVariables::value(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.constEnd() ? Value() : m_entries[it.value()].value;
}

QString ReportVariables::quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

std::optional<QString> ReportVariables::unquoted(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(QLatin1Char('\'')) || !text.endsWith(QLatin1Char('\'')))
        return std::nullopt;
    QString out;
    for (int i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            // Inside the quotes a quote must be doubled.
            if (i + 1 >= text.size() - 1 || text[i + 1] != QLatin1Char('\''))
                return std::nullopt;
            ++i;
        }
        out += c;
    }
    return out;
}

} // namespace report
