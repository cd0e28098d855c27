#include "seed_csv.h"

#include <QFile>
#include <QStringDecoder>

SeedError::SeedError(const QString &file, int line, const QString &message)
    : std::runtime_error(
          (file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + message).toStdString())
{
}

QList<CsvRecord> readCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SeedError(path, 0, QStringLiteral("cannot be read: ") + file.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        throw SeedError(path, 0, QStringLiteral("is not valid UTF-8"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<CsvRecord> records;
    CsvRecord record;
    CsvField field;
    int line = 1;
    record.line = line;
    bool fieldStarted = false; // something was read since the last separator

    auto endRecord = [&] {
        record.fields << field;
        const bool blank = record.fields.size() == 1 && !field.quoted && field.text.isEmpty();
        if (!blank)
            records << record;
        record = CsvRecord();
        field = CsvField();
        fieldStarted = false;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') && !fieldStarted) {
            const int startLine = line;
            field.quoted = true;
            fieldStarted = true;
            bool closed = false;
            for (++i; i < n; ++i) {
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field.text += QLatin1Char('"');
                        ++i;
                    } else {
                        closed = true;
                        break;
                    }
                } else {
                    if (q == QLatin1Char('\n'))
                        ++line;
                    field.text += q;
                }
            }
            if (!closed)
                throw SeedError(path, startLine, QStringLiteral("a quoted field is not closed"));
            // Only a separator or the end of the line may follow.
            if (i + 1 < n) {
                const QChar next = text.at(i + 1);
                if (next != QLatin1Char(',') && next != QLatin1Char('\n') && next != QLatin1Char('\r'))
                    throw SeedError(path, line, QStringLiteral("text after a closing quote"));
            }
        } else if (c == QLatin1Char(',')) {
            record.fields << field;
            field = CsvField();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
            record.line = line;
        } else {
            if (field.quoted)
                throw SeedError(path, line, QStringLiteral("text after a closing quote"));
            field.text += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !record.fields.isEmpty())
        endRecord();
    return records;
}
