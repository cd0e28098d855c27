#pragma once

#include "exchange/year_end/form_fim_de_ano.h"
#include "exchange/year_end/transferencias_saldos.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The family of the two year-end transfer dialogs: source groups with
// their target accounts (button edits that open the account picker), the
// journal, internal number and period of the lines, the confirmation and
// the notes of the run.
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

protected:
    struct LinhaGrupo {
        QCheckBox *caixa;
        QLineEdit *conta;
    };

    TFormFimDeAnoTransferencias(const QString &cabecalho, qint64 nintPorDefeito, const QString &titulo,
                                QWidget *parent);
    // A row of the group " Operações a executar ": its box and its target
    // edit, ticked and "811" unless told otherwise.
    LinhaGrupo AdicionarGrupo(const char *nomeCaixa, const QString &texto, const char *nomeConta, int tag,
                              const QString &conta);
    // The groups to move, as the boxes now stand.
    virtual QList<GrupoTransferencia> Grupos() const = 0;
    // The target edits to check, in order, for the boxes now ticked.
    virtual QList<QLineEdit *> DestinosAValidar() const = 0;

private:
    qint64 m_nintPorDefeito;
    QString m_titulo;
    QVBoxLayout *m_operacoes = nullptr;
};
