#pragma once

#include <QByteArray>
#include <QString>

// The text in DOS bytes for programs that read the Portuguese DOS code
// page: accented letters and a few signs by a fixed table, plain ASCII
// unchanged, any other character by its DOS code page 860 byte when that
// page has it, else "?". `replaced`, when given, receives the number of
// "?" so written.
QByteArray ConverterParaOem(const QString &text, int *replaced = nullptr);
