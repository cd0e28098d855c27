#pragma once

// Reading the audit file back in the tests, with libxml2: validation
// against the tax authority's schema (kept in tests/exchange/data), the
// values of elements by path, and a short text of the journal part.
#include <QByteArray>
#include <QList>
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

// The journal part element by element, for the tests that check the file
// against the journal. Texts as the file holds them ("-" for a missing
// element).
struct LinhaSaft {
    QString RecordID;
    QString AccountID;
    QString SystemEntryDate;
    QString Description;
    bool debito = false; // DebitAmount, else CreditAmount
    QString valor;
};
struct TransaccaoSaft {
    QString JournalID; // of the journal it stands in
    QString TransactionID;
    QString Period;
    QString TransactionDate;
    QString Description;
    QString DocArchivalNumber;
    QString GLPostingDate;
    QList<LinhaSaft> linhas;
};
struct MovimentosSaft {
    QString NumberOfEntries;
    QString TotalDebit;
    QString TotalCredit;
    QList<TransaccaoSaft> transaccoes;
};
MovimentosSaft LerMovimentosSaft(const QByteArray &ficheiro);
