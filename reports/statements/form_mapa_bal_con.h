#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The balance sheet of the open company-year, individual or consolidated,
// with the previous year beside it, from the definition table TabBalCon.
class TFormMapaBalCon : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaBalCon(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

private:
    InstanciaUnica<TFormMapaBalCon> m_instancia;
};

extern TFormMapaBalCon *FormMapaBalCon;
