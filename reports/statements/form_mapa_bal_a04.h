#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/demonstracoes_tabela.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

class QCheckBox;

// Annex A's balance sheet (table 04) of the annual declaration: the gross
// and the amortisations and adjustments columns of each row of TabBalA04,
// with the options that print the retained and the year's earnings as
// negative amounts.
class TFormMapaBalA04 : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaBalA04(QWidget *parent = nullptr);

    // Kept between showings.
    QCheckBox *CheckBoxResTraNegativos = nullptr;
    QCheckBox *CheckBoxResTraInverter = nullptr;
    QCheckBox *CheckBoxResCorNegativos = nullptr;
    QCheckBox *CheckBoxResCorInverter = nullptr;

    OpcoesBalA04 Opcoes() const;
    void CheckBoxResTraNegativosClick();
    void BtnImprimirClick() override;

private:
    InstanciaUnica<TFormMapaBalA04> m_instancia;
};

extern TFormMapaBalA04 *FormMapaBalA04;
