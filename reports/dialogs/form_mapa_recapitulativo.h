#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"
#include "reports/dialogs/recapitulativo.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class TRadioGroup;

// The annual recapitulation of customers and suppliers (or their account
// statements): the journal lines of the customer and supplier ranges that
// the filters of TabRecOeP accept, with each account's name, country and
// tax number.
class TFormMapaRecapitulativo : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaRecapitulativo(QWidget *parent = nullptr);

    QCheckBox *CheckBoxCli = nullptr;
    QGroupBox *GroupBoxCli = nullptr;
    QLineEdit *EditCliIni = nullptr;
    QLineEdit *EditCliFim = nullptr;
    QCheckBox *CheckBoxFor = nullptr;
    QGroupBox *GroupBoxFor = nullptr;
    QLineEdit *EditForIni = nullptr;
    QLineEdit *EditForFim = nullptr;
    TRadioGroup *RadioGroupTipo = nullptr;
    QSpinBox *SpinEditValor = nullptr;
    QPushButton *btnConfigurar = nullptr;

    IntervalosRecapitulativo Intervalos() const;
    // The filter lists as read when the dialog was shown.
    const FiltrosRecapitulativo &Filtros() const { return m_filtros; }

    PedidoMapa Pedido() const override;
    void Imprimir() override;
    void btnConfigurarClick();

protected:
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    void RepoeOpcoes() override;

private:
    // The ranges that hold what a chart proposes take what the open
    // company's chart proposes; ranges the user typed stay.
    void ProporIntervalosDoPlano();

    FiltrosRecapitulativo m_filtros;
    InstanciaUnica<TFormMapaRecapitulativo> m_instancia;
};

extern TFormMapaRecapitulativo *FormMapaRecapitulativo;
