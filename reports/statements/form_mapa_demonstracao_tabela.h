#pragma once

#include "reports/statements/demonstracao_tabela.h"
#include "reports/statements/form_mapa_demonstracao.h"

class QSpinBox;
class TDM;
namespace db
{
class QueryCursor;
}
class QVBoxLayout;
class TRadioGroup;

// The dialog of a table statement: the shared statement dialog with the
// reference month, optionally the individual or consolidated choice, and
// the print of the report table NewTable1 through the report query.
class TFormMapaDemonstracaoTabela : public TFormMapaDemonstracao
{
    Q_OBJECT

public:
    struct Configuracao {
        Definicao dialogo;
        const DefinicaoDemonstracaoTabela *tabela = nullptr;
        QString campoNome;        // the row's name in the account-list check
        QStringList camposListas; // the four lists the check reads
        int mesPorDefeito = 13;   // set each time the dialog is shown
        QStringList itensTipo;    // "Balanço Individual", ...; none: no choice
        QString tipoConsolidado;  // "Tipo do Mapa" for the second item
        // The database module's mirror of the definition table, refreshed
        // keeping its row when the dialog closes.
        db::QueryCursor TDM::*espelho = nullptr;
    };

    TFormMapaDemonstracaoTabela(const Configuracao &opcoes, QWidget *parent = nullptr);

    QSpinBox *SpinEditMesFim1 = nullptr;
    TRadioGroup *RadioGroupBalTipo = nullptr; // kept between showings

    // "Individual", or the consolidated word of the statement.
    QString TipoDoMapa() const;

protected:
    std::vector<LinhaDefinicao> LinhasDaTabela() override;
    void DefinirValoresPorDefeito() override;
    void AposFechar() override;

    // Writes the rows into NewTable1, opens the report query on it and
    // prints the layout `nomeMapa` with the variables after " Opções deste
    // mapa". False when it stopped (the user has been told why).
    bool ImprimirTabela(const QString &nomeMapa, const std::vector<LinhaDemonstracao> &linhas,
                        const VariaveisMapa &variaveis);

    // The print of a statement computed over this year and the previous one
    // up to the reference month: `calcular` on the common database, then
    // ImprimirTabela. `comPeriodo` titles the map with the month and adds
    // "Tipo do Mapa"; without it the title is the year alone.
    using CalculoDemonstracao = std::vector<LinhaDemonstracao> (*)(db::Database &, const PlanosDemonstracao &, int);
    void ImprimirDemonstracao(CalculoDemonstracao calcular, const QString &nomeMapa, bool comPeriodo);

    // Where a statement adds its own option boxes, under the period.
    QVBoxLayout *layoutOpcoes() const { return m_opcoes; }

private:
    Configuracao m_definicaoTabela;
    QVBoxLayout *m_opcoes = nullptr;
};
