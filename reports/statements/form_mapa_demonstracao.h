#pragma once

#include "reports/runner/contexto_mapa.h"
#include "reports/statements/celulas_mapa.h"
#include "reports/statements/get_valores.h"
#include "reports/statements/verificacao_listas.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace db
{
class Database;
}

// Where a statement dialog reads and prints: the common file (the
// definition tables), the open company-year file, the previous year's
// general chart, and the report context (company, year and period, the
// report settings). The program's sources are the database module's
// connections and ContextoMapaDoPrograma (FontesDoPrograma); tests give
// their own.
struct FontesDemonstracao {
    db::Database *comum = nullptr;
    db::Database *firma = nullptr;
    ContextoMapa contexto;
    // The previous year's general chart when its file exists and opens;
    // nothing otherwise.
    std::function<std::optional<PlanoValores>()> planoAnoAnterior;

    // The common database; db::Error when it is not open.
    db::Database &Comum() const;
};
FontesDemonstracao FontesDoPrograma();

// The previous year's general chart of a company through the database
// module: OpenAnoAnterior, the chart read, DbNovoAno disconnected again.
// Nothing when that file is missing or cannot be read.
std::optional<PlanoValores> PlanoDoAnoAnterior(int firmaActual, int anoActual);

// Where "&Configurar tabela" leads: the side bar's radio group of the
// statement tables (2 "Tabelas dos Mapas Gerais", 3 "Tabelas dos Mapas do
// IES") and its item.
struct TabelaDaDemonstracao {
    int grupo = 2;
    int item = 0;
};

// The dialog every statement shares (periodic and annual VAT, IES annexes,
// balance sheet, cash flows, income statements): a coloured header, a
// notes panel where the account lists of the statement's definition
// table are checked against the open company's general chart each time
// the dialog becomes active, a group box for the period controls, and the
// buttons "&Imprimir", "&Sair", "&Configurar tabela", "Imprimir &Notas",
// help and report style.
//
// A statement derives from it and gives:
//   - LinhasDaTabela(): the rows of its definition table, named as the
//     notes name them, with their four lists;
//   - BtnImprimirClick(): the print (Planos() for the charts, then
//     ImprimirCelulas, or its own in-memory table and the report runner);
//   - DefinirValoresPorDefeito() and CampoInicial() for FormShow;
//   - AposFechar() when closing must refresh a mirror of the database
//     module.
// It fills GroupBoxPeriodo (and may add option groups to grupos()).
class TFormMapaDemonstracao : public QDialog
{
    Q_OBJECT

public:
    struct Definicao {
        QString cabecalho;     // header, e.g. "Declaração Periódica de IVA - Quadro 06"
        QString tituloGrupo;   // caption of the period group box
        QString topicoAjuda;   // help topic, e.g. "Mapas_IVA"
        QString tituloNotas;   // print title of the notes
        QString etiquetaNotas; // label of the notes panel
        RegrasVerificacao regras;
        TabelaDaDemonstracao tabela;
    };

    TFormMapaDemonstracao(const Definicao &definicao, QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QLabel *LabelNotas = nullptr;
    QPlainTextEdit *AdvMemo1 = nullptr;
    QGroupBox *GroupBoxPeriodo = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnConfigurar = nullptr;
    QPushButton *btnImprimirNotas = nullptr;
    QPushButton *btnAjuda = nullptr;
    QPushButton *BtnDesignReport = nullptr;

    // The sources the dialog reads: those given, else the program's.
    FontesDemonstracao Fontes() const;
    void DefinirFontes(const FontesDemonstracao &fontes) { m_fontes = fontes; }

    // The account-list check, run each time the dialog becomes the active
    // window: the notes memo gets its result. Never changes the table,
    // never blocks a print.
    void FormActivate();
    virtual void BtnImprimirClick() = 0;
    void btnImprimirNotasClick();
    void btnAjudaClick();
    void BtnSairClick() { reject(); }
    // Closes the dialog and shows the statement's definition table in the
    // tables frame.
    void btnConfigurarClick();

    void done(int result) override;

    const Definicao &definicao() const { return m_definicao; }

protected:
    // The rows of the definition table, for the check.
    virtual std::vector<LinhaDefinicao> LinhasDaTabela() = 0;
    // Notes about the table that come before the account check (rows the
    // statement cannot use, for instance).
    virtual QStringList NotasDaTabela() { return {}; }
    virtual void DefinirValoresPorDefeito() {}
    virtual QWidget *CampoInicial() const;
    // After the report tables are dropped on closing.
    virtual void AposFechar() {}

    // The open year's general chart and, when asked, the previous year's.
    PlanosDemonstracao Planos(bool comAnoAnterior) const;

    // Prints a statement that hands only variables (no query, no table):
    // the layout must exist outside developer mode, then the runner
    // prepares it (no double pass, margins applied), the variables follow
    // " Opções deste mapa" and the preview opens. False when it stopped
    // (the user has been told why).
    bool ImprimirCelulas(const QString &nomeMapa, const VariaveisMapa &variaveis);

    // A database error while printing: "Não foi possível imprimir o mapa."
    // with its text; the dialog stays open.
    void AvisarErro(const QString &detalhe);

    // Widgets painted in the theme's panel colour when the dialog shows.
    QList<QWidget *> &grupos() { return m_grupos; }

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Definicao m_definicao;
    std::optional<FontesDemonstracao> m_fontes;
    QList<QWidget *> m_grupos;
};

// Hands the variables of a statement to the report: texts quoted, a null
// value a category, the rest as typed values.
void DefinirVariaveisMapa(const VariaveisMapa &variaveis);
