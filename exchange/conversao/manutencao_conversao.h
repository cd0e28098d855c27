#pragma once

#include "exchange/conversao/aplicar_conversao.h"
#include "ledger/charts/apagar_conta.h"
#include "platform/db/cursor_model.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace db
{
class Cursor;
class Database;
} // namespace db
namespace ui
{
class Progress;
}

// The conversion table's rows with the look of the conversion grid: the
// colour of the POC type, the status in the type column, proposed SNC
// codes in red, rows not to be converted in silver. The SNC code and the
// "Importa" box are edited here: a code must exist in the SNC chart.
class ModeloConversao : public db::CursorModel
{
    Q_OBJECT

public:
    ModeloConversao(db::CursorBase &cursor, QObject *parent = nullptr);

    // The grid's columns, and the column of a field (-1 for none).
    static const QList<db::CursorColumn> &Colunas();
    static int Coluna(const QString &campo);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override;
};

// The SNC account that deleting from the conversion page would remove,
// with what deleting it means.
struct ContaSncAApagar {
    QString codigo;
    QString descricao;
    DecisaoApagarConta decisao;
};

// The current row's SNC account beside the row's POC type, for resolving
// a conflict of types.
struct ConflitoDaLinha {
    QString codigoSnc;
    QString tipoPoc;
    QString tipoSnc;
};

// The work of the conversion dialog below its widgets, on the database
// module's company file: the conversion table (tbConverte, in POC code
// order) and the SNC general chart (tbPlaGer) as the dialog shows them,
// the moves, edits and bulk commands of the table, the chart's account
// commands, and the run with its check, cancellation and conclusion.
// Database errors propagate as db::Error; the dialog shows them.
class ManutencaoConversao
{
public:
    // The company-year a run is for.
    struct AnoDaConversao {
        int firma = 0;
        int ano = 0;
    };

    ManutencaoConversao();
    ~ManutencaoConversao();
    ManutencaoConversao(const ManutencaoConversao &) = delete;
    ManutencaoConversao &operator=(const ManutencaoConversao &) = delete;

    db::Cursor &Tabela() const;
    db::Cursor &PlanoSnc() const;
    ModeloConversao &Modelo() const { return *m_modelo; }

    // --- opening and closing ---------------------------------------------

    // Opens the company file shared and the table with every row shown,
    // read again when it was open. False (after a message) when the file
    // could not be opened.
    bool Abrir();
    // Both on their first row.
    void NoInicio();
    // The file connected again after a command that took it for itself,
    // the table on its first row with every row shown, the chart read
    // again.
    bool Reabrir();
    // A description left in the chart's edit buffer is saved, the table
    // closed, and the company file opened shared again.
    void Fechar();
    // The company file is connected and the table open.
    bool Aberta() const;
    // The table read again, when it is open on a connected file.
    void LerTabelaDeNovo();

    // --- the table -----------------------------------------------------

    // The table is open on a row.
    bool TemLinha() const;
    // The POC code of the current row; empty without one.
    QString ContaPocActual() const;
    // Puts the table on the row of `contaPoc`, or on the row before the
    // place it would take; the grid row, -1 for none.
    int IrParaConta(const QString &contaPoc);
    // The rows shown.
    int NumeroDeContas() const;
    // The rows of a choice of " Mostrar " (FiltroMostrar).
    void MostrarEscolha(int escolha);
    // The table's navigator, by button: 0 first, 1 last, 2 post, 3 cancel.
    void Navegar(int botao);
    // The four bulk commands: every row shown, the table and the chart
    // quiet while `comando` runs on the company file, both read again.
    void EmMassa(const std::function<void(db::Database &)> &comando);
    // "Copiar Conta e Descrição >|" on the current row, the table read
    // again. False, with nothing written, without a row or when the row
    // already has an SNC code.
    bool CopiarContaEDescricao();
    // Puts the chart on the SNC account of the current row: on its exact
    // code (false, not moved, when the chart lacks it) or the nearest.
    bool MostrarContaSnc(bool maisProxima);
    // The current row's SNC account and types; none without a row or when
    // the SNC chart lacks the account.
    std::optional<ConflitoDaLinha> ConflitoActual() const;
    // The SNC account becomes intermediate ("I"); the chart is read again.
    void TornarContaSncIntermedia(const QString &codigo);

    // --- the SNC chart -------------------------------------------------

    // The description of the chart's current account in the case of a
    // case button (Tags 1 to 4, TextoNaCaixa), left in the edit buffer:
    // the next move, or closing, saves it.
    void MudarCaixaDaDescricao(int tag);
    // A new movement account in the chart's edit buffer, for the account
    // dialog to complete. False when the chart is not open.
    bool NovaContaSnc();
    // The chart's current account and what deleting it means; none when
    // the chart is empty.
    std::optional<ContaSncAApagar> ContaSncAApagarActual() const;
    // Deletes the chart's current account (through the database module).
    bool ApagarContaSnc();

    // --- the run -------------------------------------------------------

    // The company file is connected.
    bool FicheiroLigado() const;
    // Step 1 on every row, the table and the chart quiet.
    ResultadoVerificacaoConversao Verificar(ui::Progress &notas, ui::Progress *barra);
    // The company file taken for the run. False (after a message) when
    // another holds it.
    bool AbrirExclusivo();
    // The question to ask before a second run on company `firma`, year
    // `ano` (PerguntaSegundaConversao); none when it is the first or the
    // common file is not connected.
    std::optional<QString> PerguntaAntesDeAplicar(int firma, int ano);
    // Steps 2 to 4 on the company file, which the run disconnects and takes
    // for itself. With the company-year, its locks refuse the run. Throws
    // what AplicarConversao throws.
    ResultadoConversao Aplicar(OpcoesConversao opcoes, std::optional<AnoDaConversao> anoDaConversao,
                               int limiteIntermedias, ui::Progress &notas, const ProgressosConversao &progressos);
    // Applied to the file and neither concluded nor cancelled yet.
    bool AplicadaNaoConcluida() const { return m_aplicadaNaoConcluida; }
    // Concludes the applied conversion of company `firma`, year `ano`:
    // false, with nothing written, when none waits or the list of years is
    // not on that year.
    bool Concluir(int firma, int ano);
    // Puts the company file back from its copy (AnularConversao, counting
    // down on `copia`). Throws what that throws; the conversion then stays
    // applied.
    void Anular(ui::Progress *copia);

private:
    std::unique_ptr<ModeloConversao> m_modelo;
    bool m_aplicadaNaoConcluida = false;
};

// The text of a case button: 1 title case (TitleCasePT), 2 only the first
// letter capital, 3 all small, 4 all capitals.
QString TextoNaCaixa(const QString &texto, int tag);
