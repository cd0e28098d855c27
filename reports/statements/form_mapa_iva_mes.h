#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao.h"
#include "reports/statements/iva_periodico.h"

class QCheckBox;
class QComboBox;

// The periodic VAT return (table 06) of one quarter or month of the open
// company-year, from the definition table TabIvaMes.
class TFormMapaIvaMes : public TFormMapaDemonstracao
{
    Q_OBJECT

public:
    explicit TFormMapaIvaMes(QWidget *parent = nullptr);

    QComboBox *ComboBoxMes = nullptr;
    QCheckBox *CheckBoxQuadro06A = nullptr;

    void BtnImprimirClick() override;

protected:
    std::vector<LinhaDefinicao> LinhasDaTabela() override;
    QStringList NotasDaTabela() override;
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;

private:
    InstanciaUnica<TFormMapaIvaMes> m_instancia;
};

extern TFormMapaIvaMes *FormMapaIvaMes;
