#pragma once

#include "platform/types/money.h"

#include <QByteArrayView>
#include <QString>

// One line of a journal listing printed to a text file by another
// accounting program, as read by its columns.
struct LinhaListagemKV {
    int dia = 0;
    QString conta;      // points removed
    QString referencia; // the document's reference
    QString descricao;  // at most 30 characters
    Money debito;
    Money credito;
    bool fimDocumento = false; // "**": the document ends with this line
};

// Reads a line (windows-1252, without its end) of the listing; `numero`
// names it in messages. The day must exist in period `mes` of `ano`; a
// blank amount is zero, one that does not read, or that has fractions of
// a cent, is refused; so is a control character in the account, the
// reference or the description. Throws ErroImportacao.
LinhaListagemKV LerLinhaListagemKV(QByteArrayView bytes, qint64 numero, int ano, int mes);

// True for a name ending in ".asc" or ".txt", in any case.
bool NomeListagemKVValido(const QString &nome);
