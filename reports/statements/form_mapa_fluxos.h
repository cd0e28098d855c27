#pragma once

#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The cash-flow statement of the open company-year with the previous year
// beside it, from the definition table TabFluxos.
class TFormMapaFluxos : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaFluxos(QWidget *parent = nullptr);
    ~TFormMapaFluxos() override;

    void BtnImprimirClick() override;
};

extern TFormMapaFluxos *FormMapaFluxos;
