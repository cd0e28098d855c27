#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/statements/form_mapa_demonstracao.h"
#include "reports/statements/iva_periodico.h"

class QSpinBox;

// Annex L of the annual declaration (the annual VAT return) of the open
// company-year, from the definition table TabIvaAno.
class TFormMapaIvaAno : public TFormMapaDemonstracao
{
    Q_OBJECT

public:
    explicit TFormMapaIvaAno(QWidget *parent = nullptr);

    QSpinBox *SpinEditMesIni1 = nullptr;
    QSpinBox *SpinEditMesFim1 = nullptr;
    QSpinBox *SpinEditMesIni2 = nullptr;
    QSpinBox *SpinEditMesFim2 = nullptr;
    QSpinBox *SpinEditMesIni3 = nullptr;
    QSpinBox *SpinEditMesFim3 = nullptr;

    MesesIvaAno Meses() const;
    void BtnImprimirClick() override;

protected:
    std::vector<LinhaDefinicao> LinhasDaTabela() override;
    QStringList NotasDaTabela() override;
    void DefinirValoresPorDefeito() override;

private:
    InstanciaUnica<TFormMapaIvaAno> m_instancia;
};

extern TFormMapaIvaAno *FormMapaIvaAno;
