#pragma once

#include "core/charts/roll_up.h"
#include "platform/types/money.h"
#include "platform/ui/interaction.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace db
{
class Database;
}
class GravacaoLancamentos;

// A template group of automated entries (a row of Tab_AutoTit).
struct GrupoAutomatico {
    int AT_Codigo = 0;
    QString AT_Descricao;
    int AT_SoFirmaX = 0; // 0: every company

    bool operator==(const GrupoAutomatico &) const = default;
};

// A template line as proposed for posting: the template's accounts,
// flags and description, the amount to post (the template's fixed amount,
// or for a settling line the origin's balance), the origin's side and
// whether both accounts take amounts in the general chart.
struct LinhaAutomatica {
    int AD_Codigo = 0;
    QString AD_ContaD; // origin
    QString AD_ContaC; // destination
    bool AD_Saldar = false;
    bool AD_NoAuto = false;
    QString AD_Descricao;
    Money AD_Valor;
    bool AD_Debito = true; // the origin is debited, the destination credited
    bool AD_ValidoD = false;
    bool AD_ValidoC = false;
    // A settling line's origin as stored when listed: debits less credits
    // of periods 0 to the working period.
    Money saldoOrigem;

    bool ContasValidas() const { return AD_ValidoD && AD_ValidoC; }
    // Lines drawn greyed: they name a wrong account, or settle nothing.
    bool Apagada() const { return !ContasValidas() || (AD_Saldar && AD_Valor.isZero()); }

    bool operator==(const LinhaAutomatica &) const = default;
};

// Prices the settling lines from `desde` on, in list order: each takes
// its origin's balance as the lines before it leave it, so that an
// account named twice is settled once and one fed by an earlier line of
// the group still ends at zero.
void PrecarSaldar(QList<LinhaAutomatica> &linhas, qsizetype desde = 0);

// Where the lines of a group go: the working period, the day, journal
// and internal number typed, and the working date.
struct DocumentoAutomatico {
    int mes = 0;
    int dia = 0;
    int diario = 1;
    qint64 nint = 0;
    QDate dataLancamento;
    bool bloqueado = false; // the working period is locked
};

namespace texto_automatico
{
inline const QString SemNumero = QStringLiteral("Por favor introduza um Número Interno para os lançamentos");
inline const QString NumeroExistente = QStringLiteral("Já existe um documento com esse Número Interno");
inline const QString LinhasIgnoradas =
    QStringLiteral("Algumas linhas não serão lançadas:\r\n\r\n - Contas que não são de movimento\r\n"
                   " - Contas que não existem no Plano\r\n - Linhas com valor zero\r\n\r\n"
                   "DESEJA CONTINUAR APESAR DOS ERROS ?");
} // namespace texto_automatico

// What stands before posting a group, in the order checked.
enum class Impedimento {
    Nenhum,
    Bloqueado,       // the working period is locked: an error message (relatorio_alteracao::MesBloqueado)
    SemNumero,       // no internal number: an error message, focus on the number
    NumeroExistente, // the number is taken in the period: the same
    ContaInvalida,   // a line names a wrong account: the error report, nothing is posted
    LinhasIgnoradas, // some lines have nothing to post: a question (Yes goes on)
};

struct Verificacao {
    Impedimento impedimento = Impedimento::Nenhum;
    QString mensagem;
    ui::MessageType tipo = ui::MessageType::Error;
};

struct ResultadoAutomatico {
    bool lancado = false; // the group was committed
    int lancadas = 0;     // template lines posted (two journal lines each)
    int ignoradas = 0;    // template lines not posted
    QList<qint64> ids;    // the journal rows written, in order
    QString relatorio;    // the error report of a refused group

    // The summary shown after a posting.
    QString Resumo() const;
};

// The automated entries of the entry screen: the template groups a
// company may use, the lines a group proposes in the working period, and
// their posting as one document.
//
// A group goes into the journal all or nothing, in one transaction: each
// template line becomes a pair of lines of opposite sides through the
// posting road of typed lines (balance engine, document flag), and a
// line that names an account that is missing or takes no amounts, or
// any event of the engine, takes the whole group back with the error
// report. Lines with nothing to post (amount 0) are left out.
//
// Works on the files as open: make one per opened company-year.
class LancamentosAutomatizados
{
public:
    LancamentosAutomatizados(db::Database &firma, db::Database &comum, int rollUpLimit = DefaultRollUpLimit);
    ~LancamentosAutomatizados();
    LancamentosAutomatizados(const LancamentosAutomatizados &) = delete;
    LancamentosAutomatizados &operator=(const LancamentosAutomatizados &) = delete;

    // The groups serving every company or only `firma`, by code.
    QList<GrupoAutomatico> Grupos(int firma) const;

    // The lines of the group, ordered by origin account (then as stored),
    // with their amounts from the balances of periods 0 to `mes` and the
    // lines before them (PrecarSaldar). Reads only.
    QList<LinhaAutomatica> Linhas(int grupo, int mes) const;

    // Whether the origin of a settling line no longer has the balance its
    // amount was priced from (periods 0 to `mes`).
    bool SaldosMudaram(const QList<LinhaAutomatica> &linhas, int mes) const;

    // The checks before posting, in order; Nenhum when the group may go.
    Verificacao Verificar(const QList<LinhaAutomatica> &linhas, const DocumentoAutomatico &documento) const;

    // Posts the lines whose amount is not 0, all or none. The document
    // (lock, number) and the accounts are checked again as stored now. A database error rolls back and
    // propagates (db::Error).
    ResultadoAutomatico Lancar(const QList<LinhaAutomatica> &linhas, const DocumentoAutomatico &documento);

private:
    // The lock, the number and whether it is taken in the period.
    Verificacao verificarDocumento(const DocumentoAutomatico &documento) const;
    // The error report naming the first account of the lines that is
    // missing or takes no amounts in the file as it is now; empty when
    // there is none.
    QString contaInvalida(const QList<LinhaAutomatica> &linhas) const;

    db::Database &m_firma;
    db::Database &m_comum;
    std::unique_ptr<GravacaoLancamentos> m_gravacao;
};
