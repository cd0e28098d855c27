#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/maintenance/documentos_manutencao.h"
#include "exchange/maintenance/form_manutencao.h"

class QSpinBox;

// Deletes the documents of one period whose internal numbers lie in a
// range, then rebuilds the balances.
class TFormManuApagarMov : public TFormManutencao
{
    Q_OBJECT

public:
    explicit TFormManuApagarMov(QWidget *parent = nullptr);

    QSpinBox *SpinEditMes = nullptr;
    QSpinBox *SpinEditNumIni = nullptr;
    QSpinBox *SpinEditNumFim = nullptr;

    PedidoApagarDocumentos Pedido() const;
    const ResultadoDocumentos &UltimoResultado() const { return m_resultado; }

protected:
    bool Executar(const BloqueiosAno &bloqueios, ui::Progress &notas, ui::Progress &barra) override;

private:
    ResultadoDocumentos m_resultado;
    InstanciaUnica<TFormManuApagarMov> m_instancia;
};

extern TFormManuApagarMov *FormManuApagarMov;
