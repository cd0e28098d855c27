#pragma once

#include "reports/statements/get_valores.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One row of a definition table as the account-list check sees it: the
// name the notes give it and its four lists.
struct LinhaDefinicao {
    QString nome;
    ListasContas listas;
};

// How a statement dialog reports its rows.
struct RegrasVerificacao {
    QString cabecalho;       // "Contas não existentes no quadro ", may hold a line break
    bool ignorarComentarios; // lines beginning "*" are not looked up
};

// The account-list check of a statement dialog: every non-empty line of
// the four lists of every row is looked up in the general chart
// (`existe`). A row with lines that name no account gives the header, its
// name and ":", then each such line after five blanks, and an empty line;
// a table without one gives the single line
// "Não foram encontrados erros na tabela.". The lines of the notes, in
// order.
QStringList VerificarListasContas(const std::vector<LinhaDefinicao> &linhas, const RegrasVerificacao &regras,
                                  const std::function<bool(const QString &)> &existe);

inline constexpr const char *kSemErrosNaTabela = "Não foram encontrados erros na tabela.";
