#pragma once

#include "core/companies/periodos_firma.h"
#include "exchange/vendas/definicoes_vendas.h"

#include <QDate>
#include <QString>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// "SNC_" + the first nine digits of the tax number + ("_yyyy-pp" when the
// date is in the name) + "_" + `tabela` + ".dbf": the tables the
// commercial-management programs leave for a company.
QString NomeTabelaVendas(const QString &contribuinte, int ano, int periodo, bool dataIncluida, const QString &tabela);

// The customer's account: `prefixo` and the customer number widened with
// leading zeros to `digitos` (its last digits only when longer); the bare
// number when `digitos` is below 1.
QString ContaCliente(const QString &prefixo, qint64 cliente, int digitos);

struct ParametrosImportacaoVendas {
    qint64 primeiroNumero = 1;
    int diario = 0;
    QDate dataTrabalho;
    int limiteIntermedias = 10;
    BloqueiosAno bloqueios{}; // the year's locks: a locked period takes no line
};

struct ResultadoImportacaoVendas {
    qint64 importadas = 0;  // journal lines
    qint64 documentos = 0;  // documents written
    qint64 contasNovas = 0; // customer accounts created
    qint64 contasCompletadas = 0;
};

// Turns every document of the history table `cliHis` into journal lines
// by the posting scheme of its type, with customers opened or completed
// from `cliMes`, all in one transaction. Any value that does not read (an
// amount in fractions of a cent among them), an amount that would take a
// balance beyond the range of money, a missing field or a file that does
// not hold the records its header counts rolls everything back
// (dbf::Error names the file and the record); so do documents of a
// locked period (ErroImportacao names the periods).
ResultadoImportacaoVendas ImportarVendas(db::Database &firma, const QString &cliHis, const QString &cliMes,
                                         const DefinicoesVendas &contas, const ParametrosImportacaoVendas &p,
                                         ui::Progress &notas);
