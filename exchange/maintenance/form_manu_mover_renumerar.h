#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/maintenance/documentos_manutencao.h"
#include "exchange/maintenance/form_manutencao.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;

// Moves the documents of a range to another period, renumbers them
// consecutively, or both; then rebuilds the balances.
class TFormManuMoverRenumerar : public TFormManutencao
{
    Q_OBJECT

public:
    explicit TFormManuMoverRenumerar(QWidget *parent = nullptr);

    QSpinBox *SpinEditMes = nullptr;
    QSpinBox *SpinEditNumIni = nullptr;
    QSpinBox *SpinEditNumFim = nullptr;
    QGroupBox *GroupBoxMover = nullptr;
    QCheckBox *CheckBoxMover = nullptr;
    QLabel *LabelNovoMes = nullptr;
    QSpinBox *SpinEditNovoMes = nullptr;
    QGroupBox *GroupBoxRenumerar = nullptr;
    QCheckBox *CheckBoxRenumerar = nullptr;
    QLabel *LabelNovoNumero = nullptr;
    QSpinBox *SpinEditNovoNumero = nullptr;

    void FormShow() override;
    void CheckBoxMoverClick();
    void CheckBoxRenumerarClick();
    PedidoMoverRenumerar Pedido() const;
    const ResultadoDocumentos &UltimoResultado() const { return m_resultado; }

protected:
    bool Executar(const BloqueiosAno &bloqueios, ui::Progress &notas, ui::Progress &barra) override;

private:
    ResultadoDocumentos m_resultado;
    InstanciaUnica<TFormManuMoverRenumerar> m_instancia;
};

extern TFormManuMoverRenumerar *FormManuMoverRenumerar;
