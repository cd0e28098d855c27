#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"

class QCheckBox;
class QLineEdit;
class TRadioGroup;

// The options of a chart's printing.
struct OpcoesPlanos {
    int plano = 0; // 0 general, 1 analytic, 2 cost centres
    int nivel = 3; // 0 ledger, 1 first intermediate level, 2 all intermediate, 3 every account
    QString contaIni;
    QString contaFim;
    bool alfabetica = false;
};

// The report, query parameters and variables of a chart's printing.
PedidoMapa PedidoPlanos(const OpcoesPlanos &opcoes);

// Prints a chart of accounts: a range of accounts at a level of the chart,
// in code or alphabetical order.
class TFormMapaPlanos : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaPlanos(QWidget *parent = nullptr);
    ~TFormMapaPlanos() override;

    TRadioGroup *RadioGroupPlano = nullptr;
    TRadioGroup *RadioGroupNivel = nullptr;
    QLineEdit *EditIni = nullptr;
    QLineEdit *EditFim = nullptr;
    QCheckBox *CheckBoxOrdem = nullptr;

    OpcoesPlanos Opcoes() const;
    PedidoMapa Pedido() const override;

protected:
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    void RepoeOpcoes() override;

private:
    InstanciaUnica<TFormMapaPlanos> m_instancia;
};

extern TFormMapaPlanos *FormMapaPlanos;
