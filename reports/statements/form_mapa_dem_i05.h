#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// Table 05 of annex I of the annual declaration (TabDemI05): cells of
// balances from the opening period to the reference month, with their
// subtotals.
class TFormMapaDemI05 : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaDemI05(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

protected:
    std::vector<LinhaDefinicao> LinhasDaTabela() override;
    QStringList NotasDaTabela() override;

private:
    InstanciaUnica<TFormMapaDemI05> m_instancia;
};

extern TFormMapaDemI05 *FormMapaDemI05;
