#pragma once

#include "core/companies/periodos_firma.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/linhas_texto.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/posting_result.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <set>

namespace db
{
class Database;
class Statement;
} // namespace db
namespace ui
{
class Progress;
}

// The notes of every movement import, in its memo.
inline const QString InicioImportacaoMov = QStringLiteral("Inicio da importação de movimentos ...");
// What the import did: "Importação concluída. Importadas N linhas de
// movimentos."
QString ImportacaoConcluida(qint64 linhas);

// A line whose amount would take a balance beyond the range of money:
// nothing of it is posted, so the import stops. `razao()` is the
// message of MoneyOverflow with the balance concerned; the importer
// names the line.
class SaldoForaDoLimite : public MoneyOverflow
{
public:
    explicit SaldoForaDoLimite(const PostingEvent &evento) : m_evento(evento.text()) {}
    QString razao() const;

private:
    QString m_evento;
};

// Writes the lines of a movement import into PLA_MOV, each posted into the
// three charts by the balance engine, inside the caller's transaction. It
// writes the import's notes: every event of the engine as
// " - Nº " + number + " Conta " + its text (the line stays), and counts
// the events by kind for the summary.
//
// The periods the year locks (`bloqueios`) are not written: a line of
// one is only noted, and ExigirPeriodosLivres refuses the import before
// the caller commits.
class GravadorMovimentos
{
public:
    GravadorMovimentos(db::Database &firma, int rollUpLimit, ui::Progress &notas,
                       const BloqueiosAno &bloqueios = BloqueiosAno{});
    ~GravadorMovimentos();
    GravadorMovimentos(const GravadorMovimentos &) = delete;
    GravadorMovimentos &operator=(const GravadorMovimentos &) = delete;

    // Inserts the line as given (text cut to its column) and posts it;
    // accounts the engine opens get `descricaoAbertas`. Throws
    // SaldoForaDoLimite when a balance would leave the range of money.
    void Inserir(const LinhaFicheiroMov &linha, const QString &descricaoAbertas);

    // Throws ErroImportacao naming the locked periods that lines were
    // given for, when there were any.
    void ExigirPeriodosLivres() const;

    // Runs `linha` on every line of the text file `ficheiro` (opened from
    // `caminho`), with its bytes and number, the notes' bar following the
    // bytes read. The failure of a line, and a balance it would take
    // beyond the range of money, throw ErroImportacao naming the file and
    // the line; at the end ExigirPeriodosLivres.
    void ImportarLinhas(LinhasTexto &ficheiro, const QString &caminho,
                        const std::function<void(const QByteArray &bytes, qint64 numero)> &linha);

    qint64 importadas() const { return m_importadas; }
    int eventos(PostingEventKind tipo) const { return m_eventos.at(size_t(tipo)); }

    // The closing notes: the line of underscores, the count of lines, the
    // line of `ignoradas` when there is one, the engine's events by kind.
    void Concluir(const QString &ignoradas = QString());

private:
    db::Database &m_firma;
    ui::Progress &m_notas;
    BalanceEngine m_motor;
    std::unique_ptr<db::Statement> m_insercao;
    BloqueiosAno m_bloqueios;
    std::set<int> m_periodosBloqueados; // those lines were given for
    qint64 m_importadas = 0;
    std::array<int, PostingEventKinds> m_eventos{};
};
