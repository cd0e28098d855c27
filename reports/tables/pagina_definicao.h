#pragma once

#include "core/database/mirror_queries.h"
#include "reports/tables/definicoes_tabelas.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class CamposLigados;
class GrelhaTabela;

namespace db
{
class Cursor;
class QueryCursor;
} // namespace db

// A definition table of the statements on its page of the tables frame:
// the table's lines in a list, the account lists of the current line
// edited as text and checked against the open company's general chart
// (unknown accounts in red, the list of them on saving), the details of
// the accounts, the previous year's lists, and the statement it feeds.
class PaginaDefinicao : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaDefinicao(const DefinicaoPagina &definicao, QWidget *parent = nullptr);

    const DefinicaoPagina &definicao() const { return m_definicao; }
    db::Cursor &tabela() const;
    db::QueryCursor &espelho() const;

    GrelhaTabela *Grelha = nullptr;
    QLabel *LabelCodigo = nullptr;
    QLabel *LabelDescricao = nullptr;
    QTabWidget *PageControlAno = nullptr; // "Ano corrente" / "Ano - 1"; null without a previous year
    // Lists by Tag: 1 and 2 to add, 3 and 4 to subtract, 5 to 8 the
    // previous year's (null without a previous year).
    QPlainTextEdit *Memo[9] = {};
    // "Escolher conta" of lists 1 to 4 (Tags 31 to 34); null where the page has none.
    QPushButton *BtnEscolheConta[5] = {};
    QPushButton *btnGravar = nullptr;         // 1
    QPushButton *btnCancelar = nullptr;       // 2
    QPushButton *btnEmendar = nullptr;        // 3
    QPushButton *btnImprimirMapa = nullptr;   // 4
    QPushButton *btnImprimirTabela = nullptr; // 401, 501, 801; null elsewhere
    QPushButton *btnAjuda = nullptr;
    QCheckBox *CheckBoxDetalhes = nullptr;    // 11
    QCheckBox *CheckBoxSubtrair = nullptr;    // 21, VAT pages only
    QCheckBox *CheckBoxAnoAnterior = nullptr; // 111, pages with a previous year
    QWidget *PainelDetalhes = nullptr;
    QPlainTextEdit *MemoDetalhes = nullptr;
    QWidget *PainelAnoAnterior = nullptr;

    // Whether the page is in front (the tables page, on this page's tab);
    // the lists are checked and the controls follow the rows only then.
    std::function<bool()> Visivel;
    // The frame's printing and help, by the button's Tag.
    std::function<void(int tag)> ImprimirTabela;
    std::function<void(int tag)> Ajuda;

    // Handlers (IvaMesBtnClick, IvaMesContasChange, ValidarContasIvaMes and
    // their twins).
    void BtnClick(int tag);
    void ContasChange(int tagMemo);
    // The message of the unknown accounts of list `lista` (0: all four);
    // with `lista` 0 and the details shown, the details are written again.
    QString ValidarContas(int lista);

    // The page came to the front: its table is opened, its list read
    // again on the same line, and the line shown.
    void Carregar();
    // Whether the table holds changes not yet saved.
    bool EmEdicao() const;
    // Saves or drops pending changes as the user answers; false when the
    // user chose to go back to them or they could not be saved.
    bool ResolverEdicaoPendente(bool permitirVoltar);
    // What the database module enables for the current line.
    void AplicarControlos(const ControlosDefinicao &controlos);

private:
    bool visivel() const { return !Visivel || Visivel(); }
    void mostrarLinha();
    void actualizarBotoes();
    void colorirMemo(int tag, bool erro);
    bool gravar();
    void escolherConta(int lista);
    void mostrarDetalhes(bool mostrar);
    QWidget *criarListas(int primeira, const QString &somar, const QString &subtrair);
    bool antesDeMudarLinha();

    DefinicaoPagina m_definicao;
    CamposLigados *m_campos = nullptr;
};
