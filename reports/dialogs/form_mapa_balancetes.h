#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// The options of a trial balance.
struct OpcoesBalancete {
    int plano = 0; // 0 general, 1 analytic, 2 cost centres
    int nivel = 0; // 0 ledger, 1 first intermediate level, 2 all intermediate, 3 analytic
    QString contaIni;
    QString contaFim;
    bool somaRazao = false;
    bool fontesPequenas = false;
    int itemMes = 0; // item of the period list: 0..14 the periods, 15 before and 16 after closing
    int saldos = 0;  // 0 accumulated, 1 monthly
    int ano = 0;
};

// The period an item of the period list prints: 0..14 themselves, "Antes
// do Fecho" 13 and "Depois do Fecho" 14.
int PeriodoDoItemMes(int item);

// The report, query parameters and variables of a trial balance.
PedidoMapa PedidoBalancete(const OpcoesBalancete &opcoes);

// The trial balance of one chart of the open company-year for one period,
// over a range of accounts and at a level of the chart.
class TFormMapaBalancetes : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaBalancetes(QWidget *parent = nullptr);

    TRadioGroup *RadioGroupPlano = nullptr;
    TRadioGroup *RadioGroupNivel = nullptr;
    QLineEdit *EditIni = nullptr;
    QLineEdit *EditFim = nullptr;
    QCheckBox *CheckBoxSoma = nullptr;
    QCheckBox *CheckBoxSmallFonts = nullptr;
    QComboBox *ComboBoxMes = nullptr;
    TRadioGroup *RadioGroupSaldos = nullptr;

    OpcoesBalancete Opcoes() const;
    PedidoMapa Pedido() const override;

protected:
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    void RepoeOpcoes() override;

private:
    InstanciaUnica<TFormMapaBalancetes> m_instancia;
};

extern TFormMapaBalancetes *FormMapaBalancetes;
