#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The income statement by function of the open company-year, individual
// or consolidated, with the previous year beside it (TabDemFun).
class TFormMapaDemFun : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaDemFun(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

private:
    InstanciaUnica<TFormMapaDemFun> m_instancia;
};

extern TFormMapaDemFun *FormMapaDemFun;
