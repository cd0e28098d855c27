#include "platform/text/ini_file.h"

#include "platform/files/files_error.h"
#include "platform/files/locked_file.h"
#include "platform/text/code_page.h"

#include <optional>
#include <utility>

namespace
{

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// A section name or key the file can hold and give back unchanged.
bool validName(const QString &name, bool isKey)
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    if (name.contains(u'\n') || name.contains(u'\r'))
        return false;
    if (isKey)
        return !name.contains(u'=') && !name.startsWith(u'[') && !name.startsWith(u';');
    return !name.contains(u']');
}

QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    load();
}

// Reads the file into memory under a shared lock, so that a copy of the
// program writing it meanwhile is never seen half done; a missing file is
// an empty one. False (memory unchanged) when the file exists but cannot
// be read.
bool IniFile::load()
{
    try {
        // By the program's rule for shared folders: a link at the name
        // that the program does not follow, or a FIFO, is refused.
        const files::LockedFile file(m_path, files::LockedFile::Access::Read);
        parse(file.read());
    } catch (const files::Error &e) {
        m_error = e.message();
        return false;
    }
    return true;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_error.clear();
    QString content;
    if (text::isValidUtf8(bytes))
        content = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    else
        content = text::decode(bytes, CodePage::Windows1252);

    const qsizetype firstEnd = content.indexOf(u'\n');
    m_crlf = firstEnd > 0 && content.at(firstEnd - 1) == u'\r';

    QStringList rawLines = content.split(u'\n');
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast(); // the end of the last line, not a line

    std::vector<Section> sections;
    sections.push_back(Section{}); // lines before the first section
    for (QString line : std::as_const(rawLines)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            Section s;
            s.name = trimmed.mid(1, close - 1).trimmed();
            s.header = line;
            sections.push_back(std::move(s));
            continue;
        }
        Line l;
        l.text = line;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && !trimmed.startsWith(u';')) {
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1);
        }
        sections.back().lines.push_back(std::move(l));
    }
    m_sections = std::move(sections);
}

bool IniFile::change(const std::function<bool()> &edit)
{
    // A file that another copy made while this one found none: the change
    // is made again on what that copy wrote.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<files::LockedFile> file;
        try {
            // Locked from the reading to the writing: a change another copy
            // of the program makes meanwhile waits, and is not lost.
            file.emplace(m_path, files::LockedFile::Access::Change);
            parse(file->read());
        } catch (const files::Error &e) {
            m_error = e.message();
            return false;
        }
        const auto previous = m_sections;
        if (!edit())
            return true;
        bool written = false;
        try {
            written = file->write(serialized());
        } catch (const files::Error &) {
            m_sections = previous;
            return false;
        }
        if (written)
            return true;
        m_sections = previous;
    }
    return false;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (const Section &s : m_sections)
        if (!s.header.isNull() && sameName(s.name, wanted))
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    const QString wanted = key.trimmed();
    if (!s || wanted.isEmpty())
        return nullptr;
    for (const Line &l : s->lines)
        if (!l.key.isEmpty() && sameName(l.key, wanted))
            return &l;
    return nullptr;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : defaultValue;
}

qint64 IniFile::readInteger(const QString &section, const QString &key, qint64 defaultValue) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return defaultValue;
    bool ok = false;
    const qint64 v = l->value.trimmed().toLongLong(&ok, 10);
    return ok ? v : defaultValue;
}

qint64 IniFile::readInteger(const QString &section, const QString &key, qint64 defaultValue, qint64 minimum,
                            qint64 maximum) const
{
    const qint64 v = readInteger(section, key, defaultValue);
    return v >= minimum && v <= maximum ? v : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return defaultValue;
    bool ok = false;
    const qint64 v = l->value.trimmed().toLongLong(&ok, 10);
    return ok ? v != 0 : defaultValue;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return defaultValue;
    // "d/M/yyyy" also takes the two-digit day and month we write.
    const QDate d = QDate::fromString(l->value.trimmed(), QStringLiteral("d/M/yyyy"));
    return d.isValid() ? d : defaultValue;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    if (!validName(section, false) || !validName(key, true))
        return false;
    const QString text = oneLine(value);
    // Made on the file as it is now, so a change made meanwhile by another
    // copy of the program is kept.
    return change([&] {
        Section *s = findSection(section);
        if (!s) {
            Section added;
            added.name = section;
            added.header = QLatin1Char('[') + section + QLatin1Char(']');
            m_sections.push_back(std::move(added));
            s = &m_sections.back();
        }
        for (Line &l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key)) {
                // Keep the key as spelt in the file, and the text before "=".
                l.value = text;
                l.text = l.text.left(l.text.indexOf(u'=') + 1) + text;
                return true;
            }
        }
        // After the section's last line with content, so that blank lines
        // that part it from the next section stay in place.
        auto at = s->lines.end();
        while (at != s->lines.begin() && isBlank(std::prev(at)->text))
            --at;
        s->lines.insert(at, Line{key + QLatin1Char('=') + text, key, text});
        return true;
    });
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return write(section, key, value);
}

bool IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    return write(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    return write(section, key, value.toString(QStringLiteral("dd/MM/yyyy")));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const QString wanted = key.trimmed();
    return change([&] {
        Section *s = findSection(section);
        if (!s || wanted.isEmpty())
            return false;
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
            if (!it->key.isEmpty() && sameName(it->key, wanted)) {
                s->lines.erase(it);
                return true;
            }
        }
        return false;
    });
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        if (!s.header.isNull())
            out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}

QByteArray IniFile::serialized() const
{
    const QByteArray eol = m_crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray bytes;
    for (const Section &s : m_sections) {
        if (!s.header.isNull())
            bytes += s.header.toUtf8() + eol;
        for (const Line &l : s.lines)
            bytes += l.text.toUtf8() + eol;
    }
    return bytes;
}
