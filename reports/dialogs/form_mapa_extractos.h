#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// The options of the account statements.
struct OpcoesExtracto {
    int plano = 0; // 0 general, 1 analytic, 2 cost centres
    QString contaIni;
    QString contaFim;
    bool contasSemMovimentos = false; // "Imprimir contas sem movimentos no mês"
    bool umaContaPorPagina = false;
    bool contaOrigem = false;
    bool tituloSoNaPrimeira = false;
    int itemMes = 0; // 0 the whole year, 1..15 the periods 0..14, 16 before and 17 after closing
    int ano = 0;
};

// The first and last period of an item of the statements' period list.
std::pair<int, int> PeriodosDoExtracto(int itemMes);

// The report, query parameters and variables of the account statements.
PedidoMapa PedidoExtracto(const OpcoesExtracto &opcoes);

// The statements of a range of accounts of one chart for one period or
// for the whole year.
class TFormMapaExtractos : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaExtractos(QWidget *parent = nullptr);

    TRadioGroup *RadioGroupPlano = nullptr;
    QLineEdit *EditIni = nullptr;
    QLineEdit *EditFim = nullptr;
    QCheckBox *CheckBoxSoMes = nullptr;
    QCheckBox *CheckBoxUmaPagina = nullptr;
    QCheckBox *CheckBoxContaOrigem = nullptr;
    QCheckBox *CheckBoxTitSoPag1 = nullptr;
    QComboBox *ComboBoxMes = nullptr;

    OpcoesExtracto Opcoes() const;
    PedidoMapa Pedido() const override;
    void RadioGroupPlanoClick();

protected:
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    void RepoeOpcoes() override;

private:
    InstanciaUnica<TFormMapaExtractos> m_instancia;
};

extern TFormMapaExtractos *FormMapaExtractos;
