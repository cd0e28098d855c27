#pragma once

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
    ~TFormMapaIvaAno() override;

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
};

extern TFormMapaIvaAno *FormMapaIvaAno;
