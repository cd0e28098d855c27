#pragma once

#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The income statement by function of the open company-year, individual
// or consolidated, with the previous year beside it (TabDemFun).
class TFormMapaDemFun : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaDemFun(QWidget *parent = nullptr);
    ~TFormMapaDemFun() override;

    void BtnImprimirClick() override;
};

extern TFormMapaDemFun *FormMapaDemFun;
