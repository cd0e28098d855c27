#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// Annex A's income statement of the annual declaration (TabDemA03): cells
// of balances from the opening period to the reference month, and the
// results worked out from them.
class TFormMapaDemA03 : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaDemA03(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

protected:
    std::vector<LinhaDefinicao> LinhasDaTabela() override;
    QStringList NotasDaTabela() override;

private:
    InstanciaUnica<TFormMapaDemA03> m_instancia;
};

extern TFormMapaDemA03 *FormMapaDemA03;
