#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// An INI settings file of our own: section names and keys are kept byte
// for byte (dots, spaces and accents included), the order of sections and
// keys and every unknown key are preserved, and every write goes to disk
// at once.
//
// The file is reached by the shared folders' rule and read and changed
// under a lock on it (files::LockedFile): each change is made on the file
// as it is at that moment, so two copies of the program keep each
// other's changes. It is replaced through a temporary file renamed over
// it where its folder can be written, and written in place, keeping its
// owner and mode, where only the file can be (a settings file the
// administrator made writable by the group of the program's users).
//
// The file is UTF-8; a file that is not valid UTF-8 is read as
// windows-1252 (and written back as UTF-8). Section names and keys are
// found without regard to case, as the Windows profile functions do; the
// spelling already in the file is kept. A value is everything after the
// first "=" of its line. New files use "\n" line endings; a file read
// with "\r\n" keeps them.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    bool keyExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Decimal integers; a missing or unreadable value gives the default.
    qint64 readInteger(const QString &section, const QString &key, qint64 defaultValue) const;
    // The same, and a value outside minimum..maximum gives the default too:
    // a hand-edited file cannot hand the program a value it cannot use.
    qint64 readInteger(const QString &section, const QString &key, qint64 defaultValue, qint64 minimum,
                       qint64 maximum) const;
    // "1"/"0" are written; any integer other than 0 reads as true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // Dates as dd/MM/yyyy; a missing or unreadable date gives the default.
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue) const;

    // Each write updates the key in place (or appends it to its section,
    // or appends the section) and saves the file. False when the file
    // could not be written, or when the section or key cannot be held by
    // an INI line (empty, a line break, "=" in a key, "]" in a section);
    // the file on disk and the values read are then unchanged. Line breaks
    // in a value are written as spaces.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, qint64 value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeDate(const QString &section, const QString &key, const QDate &value);

    bool deleteKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Why the file could not be read when it was last looked at (a link
    // at its name that the program does not follow, no permission); empty
    // when it was read or is missing. Until it can be read, writes fail.
    const QString &errorString() const { return m_error; }

private:
    struct Line {
        QString text; // the line as read, for comments and blanks
        QString key;  // empty for non-key lines
        QString value;
    };
    struct Section {
        QString name;   // empty for lines before the first section
        QString header; // the "[name]" line as read
        std::vector<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;
    bool load();
    void parse(const QByteArray &bytes);
    QByteArray serialized() const;
    // Reads the file under its lock, runs `edit` on what was read and,
    // when it returns true, writes the result before letting go. False
    // when the file could not be read or written; the values read are
    // then those the file holds.
    bool change(const std::function<bool()> &edit);
    bool write(const QString &section, const QString &key, const QString &value);

    QString m_path;
    std::vector<Section> m_sections;
    bool m_crlf = false;
    QString m_error;
};
