#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao_tabela.h"

// The cash-flow statement of the open company-year with the previous year
// beside it, from the definition table TabFluxos. Its notes are read again
// when the reference period changes.
class TFormMapaFluxos : public TFormMapaDemonstracaoTabela
{
    Q_OBJECT

public:
    explicit TFormMapaFluxos(QWidget *parent = nullptr);

    void BtnImprimirClick() override;

protected:
    // Before the account check: the difference between the change in cash
    // and the three activity totals of the year, up to the reference
    // period, with the part of it that the documents out of balance make
    // and the part the account lists leave unexplained.
    QStringList NotasDaTabela() override;

private:
    InstanciaUnica<TFormMapaFluxos> m_instancia;
};

extern TFormMapaFluxos *FormMapaFluxos;
