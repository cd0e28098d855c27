#pragma once

#include "exchange/year_end/form_fim_de_ano.h"
#include "exchange/year_end/operacoes_fecho.h"

#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The family of the two year-end transfer dialogs: source groups with
// their target accounts (button edits that open the account picker), the
// journal, internal number and period of the lines, the confirmation and
// the notes of the run.
//
// The groups are those of the open company's chart: each showing reads
// which chart the company keeps and, when it is not the one shown before,
// puts up that chart's header, rows and targets (the SNC ones until a
// company says otherwise). On the same chart the boxes and the targets
// keep what they held at the end of the previous showing.
class TFormFimDeAnoTransferencias : public TFormFimDeAno
{
    Q_OBJECT

public:
    QCheckBox *CheckBox61e71 = nullptr;
    QLineEdit *EditConta61e71 = nullptr; // Tag 111
    QComboBox *ComboBoxDiario = nullptr;
    QSpinBox *SpinEditNint = nullptr;
    QSpinBox *SpinEditMes = nullptr;

    void FormShow() override;
    void btnGravarClick() override;
    // Sender: a target edit; opens the account picker on its code.
    void SeleccionarContaButtonClick(QLineEdit *edit);

    // The chart whose groups the dialog shows.
    PaisPlano Plano() const { return m_plano.value_or(PaisPlano::Portugal); }

protected:
    using Operacoes = OperacoesFecho (*)(PaisPlano);

    struct LinhaGrupo {
        QCheckBox *caixa;
        QLineEdit *conta;
    };

    TFormFimDeAnoTransferencias(Operacoes operacoes, qint64 nintPorDefeito, QWidget *parent);
    // The row of " Operações a executar " of the operations named `nome`,
    // hidden on the charts that have no such operation.
    LinhaGrupo AdicionarGrupo(const QString &nome, int tag);
    // Puts up the header, rows and targets of the chart (ticked, with the
    // chart's own targets) unless they are already up.
    void MostrarOperacoes(PaisPlano plano);

private:
    struct Linha {
        QString nome;
        QWidget *painel;
        QCheckBox *caixa;
        QLineEdit *conta;
    };
    const Linha *linha(const QString &nome) const;

    Operacoes m_operacoes;
    qint64 m_nintPorDefeito;
    QVBoxLayout *m_grupos = nullptr;
    QList<Linha> m_linhas;
    std::optional<PaisPlano> m_plano;
    OperacoesFecho m_mostradas;
};
