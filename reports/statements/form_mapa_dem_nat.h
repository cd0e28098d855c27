#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The income statement by nature of the open company-year, individual or
// consolidated, with the previous year beside it (TabDemNat). Its layout
// is the Angolan one, MapaDemNat_AO.
class TFormMapaDemNat : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaDemNat(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

private:
    InstanciaUnica<TFormMapaDemNat> m_instancia;
};

extern TFormMapaDemNat *FormMapaDemNat;
