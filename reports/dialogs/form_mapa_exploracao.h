#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"

class QCheckBox;
class QComboBox;
class QLabel;

// The options of the operating statement.
struct OpcoesExploracao {
    int mesLimite = 1; // 1 to 12
    bool inverterSinal = false;
    bool milhares = false;
    int ano = 0;
};

// The report, query parameter and variables of the operating statement.
PedidoMapa PedidoExploracao(const OpcoesExploracao &opcoes);

// The operating statement ("Mapa de Exploração") of the general chart up
// to a chosen month, in units or in thousands.
class TFormMapaExploracao : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaExploracao(QWidget *parent = nullptr);

    QComboBox *ComboBoxMes = nullptr;
    QCheckBox *CheckBoxInverter = nullptr;
    QCheckBox *CheckBoxMilhares = nullptr;
    QLabel *HTMLabel1 = nullptr;

    OpcoesExploracao Opcoes() const;
    PedidoMapa Pedido() const override;

protected:
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    QWidget *CampoAposImprimir() const override;

private:
    InstanciaUnica<TFormMapaExploracao> m_instancia;
};

extern TFormMapaExploracao *FormMapaExploracao;
