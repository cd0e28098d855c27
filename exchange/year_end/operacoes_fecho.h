#pragma once

#include "core/charts/plano_nacional.h"
#include "exchange/year_end/transferencias_saldos.h"

#include <QList>
#include <QMap>
#include <QString>

// One row of " Operações a executar " of a year-end transfer dialog: the
// text of its box, the target account it starts with, and the source
// accounts it moves. `nome` names the row's box and edit ("61e71" for
// CheckBox61e71 and EditConta61e71).
struct OperacaoFecho {
    QString nome;
    QString texto;
    QString destino;
    QList<FaixaContas> faixas;
    // Where each source ledger goes when the target is the result ledger
    // itself rather than a movement account (see GrupoTransferencia).
    QMap<QString, QString> destinoPorRazao;

    // The group this row moves into `conta`, the target typed.
    GrupoTransferencia grupo(const QString &conta) const;
};

// What a transfer dialog shows and does on a company's chart: its
// header, the first note of a run and its rows.
struct OperacoesFecho {
    QString cabecalho;
    QString titulo;
    QList<OperacaoFecho> operacoes;
};

// The transfer of classes 6 and 7 to the result accounts. On the SNC
// chart: 61..67 and 71..77, 68 and 78, 69 and 79, each to 811. On the
// Mozambican chart by the two results it keeps: the operating accounts
// 61..68 and 71..77 to 811 Resultados operacionais, the financial 69 and
// 78 to 821 Resultados financeiros. On the Angolan chart, where class 6 holds the
// income and class 7 the costs, by the groups of its results: 61..65 and
// 71..75 to the operating results 82, 66 and 76 to the financial results
// 83, 67 and 77 to the results in affiliates 84, 68 and 78 to the
// non-operating results 85, 69 and 79 to the extraordinary results 86,
// each ledger into the movement account the chart keeps for it (61 Vendas
// into 8201 Vendas, 76 into 832 Custos e perdas financeiros gerais).
OperacoesFecho OperacoesFecho811(PaisPlano plano);

// The transfer of the results to the year's net result: 811 to 817 into
// 818 on the SNC chart; on the Angolan chart the results 82 to 87 (the
// income tax 87 among them) into 881, the movement account of the net
// result 88; on the Mozambican chart 81 and 82 into the current result
// 831, then 83 and the income tax 85 into the net result 881.
OperacoesFecho OperacoesFecho818(PaisPlano plano);
