#pragma once

#include "platform/dbf/dbf_error.h"
#include "platform/text/code_page.h"
#include "platform/types/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace dbf
{

// A field of a dBase table: its name, its type letter ('C' text, 'N' and
// 'F' numbers, 'D' dates, 'L' logical), width and decimals.
struct Field {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// The code page the file's header names (its language driver byte), when
// it names one of ours.
std::optional<CodePage> codePageOfDriver(int languageDriver);

// Reads a dBase table, read only. Fields are found by name in any case;
// text is decoded from the file's code page (the one its header names,
// else the one given) at this boundary. Records are numbered from 0 here
// and from 1 in messages. The table is opened by the shared folders' rule
// (files::openFile): another user's link or a FIFO at its name is refused
// with the module's message. Every failure throws dbf::Error.
class Reader
{
public:
    explicit Reader(const QString &path, CodePage fallback = CodePage::Windows1252);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    const QString &path() const { return m_path; }
    CodePage codePage() const { return m_codePage; }
    int recordCount() const;
    int fieldCount() const;
    Field field(int index) const;
    // -1 when the table has no field of that name.
    int fieldIndex(const QString &name) const;
    // The field's index; throws, naming the file and the field, when the
    // table has none.
    int requireField(const QString &name) const;
    // Throws, naming the file, when it does not hold the records its
    // header counts: fewer (a file cut short) or more (a header whose
    // count was not kept up, which would leave the others unread).
    // Records before a cut still read one by one; a whole-file import asks
    // first.
    void requireRecordCount() const;
    // requireRecordCount, and throws when the header announces a memo file
    // that is not beside the table.
    void requireWhole() const;

    // Reads the record from the file; throws when it cannot be read (a
    // file shorter than its header says). Every accessor below reads the
    // record it is given, loading it when needed.
    bool isDeleted(int record) const;
    // The field's bytes without the blanks around them.
    QByteArray raw(int record, int field) const;
    QString text(int record, int field) const;
    // Blank reads as nullopt; anything but an integer throws.
    std::optional<qint64> integer(int record, int field) const;
    // An amount in cents: blank reads as zero; anything but a decimal
    // number throws, and so does one with a digit other than 0 beyond the
    // second decimal (FractionOfCentError; "1.2300" reads as 1.23).
    Money money(int record, int field) const;
    // "T", "t", "Y", "y" read as true; "F", "f", "N", "n", "?" and blank
    // as false; anything else throws.
    bool logical(int record, int field) const;
    // A 'D' field ("yyyyMMdd") or text in that form; blank reads as an
    // invalid date; a date that does not exist throws.
    QDate date(int record, int field) const;

    // "Registo 3 do ficheiro X, campo Y: " + what.
    [[noreturn]] void fail(int record, int field, const QString &what) const;

private:
    QString where(int record, int field) const;
    void load(int record) const;

    QString m_path;
    CodePage m_codePage;
    void *m_handle = nullptr; // DBFHandle
    int m_fd = -1;            // the table's, held open by the handle
    mutable int m_loaded = -1;
};

} // namespace dbf
