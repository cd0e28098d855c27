#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A fault in a seed file, with the file and line it was found at.
class SeedError : public std::runtime_error
{
public:
    SeedError(const QString &file, int line, const QString &message);
};

struct CsvField {
    QString text;
    bool quoted = false; // "" is an empty text, a bare empty field is no value
};

struct CsvRecord {
    int line = 0; // line of the file where the record starts
    QList<CsvField> fields;
};

// Reads a CSV file of seed rows: UTF-8 (a leading byte-order mark is
// skipped), fields separated by commas, double quotes around a field that
// holds commas, quotes or line breaks, inner quotes doubled. Empty lines
// are skipped. The first record is the header. Throws SeedError.
QList<CsvRecord> readCsvFile(const QString &path);
