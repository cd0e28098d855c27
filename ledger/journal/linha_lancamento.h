#pragma once

#include "ledger/balance_engine/journal_line.h"
#include "platform/types/money.h"

#include <QDate>
#include <QString>

// The side of a typed line, as chosen in the side field ("D", "C", "+",
// "-"), or none while nothing is chosen.
enum class LadoLinha { Nenhum, Debito, Credito };

// "D" and "+" are the debit, "C" and "-" the credit (letters in either
// case); anything else, the empty text included, is no side.
LadoLinha ladoDoTexto(const QString &texto);

// One journal line as typed on the entry screen, before it is written to
// PLA_MOV. The row's other fields (error flag false, system date empty,
// reconciliation fields) are set by the posting itself.
struct LinhaLancamento {
    QString MovCon; // general account, may be empty
    QString MovAna; // analytic account, may be empty
    QString MovCus; // cost centre, may be empty
    int MovMes = 0; // the working period
    int MovDia = 0;
    int MovDiario = 0;
    qint64 MovNint = 0;
    QString MovDes;
    int MovDesCod = 0; // the movement code, 0 when none
    Money MovValor;
    LadoLinha Lado = LadoLinha::Nenhum;
    QDate MovDataLan; // the working date

    bool MovDeb() const { return Lado == LadoLinha::Debito; }
    // "1" for a debit, "2" for a credit.
    QString MovTipo() const;

    // What the balance engine needs of the line.
    JournalLine paraMotor() const;
};
