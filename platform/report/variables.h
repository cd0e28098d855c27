#pragma once

#include "platform/report/value.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace report
{

// The report's variable list, in the order the variables were set. A name
// that begins with a blank is a category: it has no value and groups the
// variables set after it. Text values arrive quoted ('...' with inner
// quotes doubled) and are kept unquoted; values are data, never evaluated.
class ReportVariables
{
public:
    struct Entry {
        QString name;
        QString category; // the category the variable belongs to; empty for a category
        bool isCategory = false;
        Value value;
    };

    void clear();
    // Sets (or replaces) a variable, or opens a category when the name
    // begins with a blank. Quoted texts are unquoted; an unquoted text is
    // kept as it is.
    void set(const QString &name, const QVariant &value);
    void setValue(const QString &name, const Value &value);

    bool contains(const QString &name) const;
    // Null when there is no such variable; lookup ignores case.
    Value value(const QString &name) const;
    const std::vector<Entry> &entries() const { return m_entries; }

    // 'It''s' for It's.
    static QString quoted(const QString &text);
    // The text inside the quotes, or nothing when `text` is not one quoted text.
    static std::optional<QString> unquoted(const QString &text);

private:
    std::vector<Entry> m_entries;
    QHash<QString, int> m_index; // lower-case name -> entry
    QString m_category;
};

} // namespace report
