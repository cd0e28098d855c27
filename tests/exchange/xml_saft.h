#pragma once

// Reading the audit file back in the tests, with libxml2: validation
// against the tax authority's schema (kept in tests/exchange/data), the
// values of elements by path, and a short text of the journal part.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The schema's complaints, each as "Element: message"; empty when the
// file is valid. A file that is not well-formed XML gives one complaint
// that says so.
QStringList ErrosDeEsquema(const QByteArray &ficheiro);

// The texts of the elements at `caminho` below the root, in file order
// ("MasterFiles/GeneralLedger/AccountID").
QStringList Valores(const QByteArray &ficheiro, const QString &caminho);

// The journal part as one line per element of interest:
//   "N=2 D=10.00 C=10.00"
//   "J 1 Diversos"
//   "T 2024-03-05 1 27 | 3 | 2024-03-05 | Descrição | C=2211"
//   "L 271 6221 Descrição D=5.00"
QStringList ResumoMovimentos(const QByteArray &ficheiro);
