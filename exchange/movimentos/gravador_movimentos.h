#pragma once

#include "exchange/movimentos/ficheiro_mov.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/posting_result.h"

#include <QString>

#include <array>
#include <memory>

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

// Writes the lines of a movement import into PLA_MOV, each posted into the
// three charts by the balance engine, inside the caller's transaction. It
// writes the import's notes: every event of the engine as
// " - Nº " + number + " Conta " + its text (the line stays), and counts
// the events by kind for the summary.
class GravadorMovimentos
{
public:
    GravadorMovimentos(db::Database &firma, int rollUpLimit, ui::Progress &notas);
    ~GravadorMovimentos();
    GravadorMovimentos(const GravadorMovimentos &) = delete;
    GravadorMovimentos &operator=(const GravadorMovimentos &) = delete;

    // Inserts the line as given (text cut to its column) and posts it;
    // accounts the engine opens get `descricaoAbertas`.
    void Inserir(const LinhaFicheiroMov &linha, const QString &descricaoAbertas);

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
    qint64 m_importadas = 0;
    std::array<int, 5> m_eventos{};
};
