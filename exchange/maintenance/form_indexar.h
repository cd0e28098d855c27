#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/maintenance/manutencao_ficheiros.h"
#include "exchange/maintenance/pedido_cancelamento.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The file maintenance: repair, compaction and the rebuild of the balances
// of the open company-year (and, when asked, the repair and compaction of
// the common file), with six bars and a printable notes memo. Created
// once; shown modally through Mostrar().
class TFormIndexar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormIndexar(QWidget *parent = nullptr);

    QLabel *NxGroupHeader1 = nullptr;
    QCheckBox *CheckBoxIndexar = nullptr;
    QCheckBox *CheckBoxPack = nullptr;
    QCheckBox *CheckBoxIntegrar = nullptr;
    QCheckBox *CheckBoxComum = nullptr;
    QProgressBar *ProgressBarFirma = nullptr;
    QProgressBar *ProgressBarComum = nullptr;
    QProgressBar *ProgressBarPackFirma = nullptr;
    QProgressBar *ProgressBarPackComum = nullptr;
    QProgressBar *ProgressBarLimparAcu = nullptr;
    QProgressBar *ProgressBarIntegrar = nullptr;
    QPlainTextEdit *AdvMemo1 = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnAjuda = nullptr;

    int Mostrar();
    void FormShow();
    void CheckBoxIndexarClick();
    void CheckBoxPackClick();
    void CheckBoxIntegrarClick();
    void CheckBoxComumClick();
    // The whole run; false when the company file could not be taken.
    bool btnGravarClick();
    void btnSairClick();
    void btnImprimirClick();
    void btnAjudaClick();

    OpcoesManutencao Opcoes() const;
    const ResultadoManutencao &UltimoResultado() const { return m_resultado; }
    bool AExecutar() const { return m_aExecutar; }

    // The notes shown before a run.
    static QString TextoNotas();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void MostrarBarra(QProgressBar *barra, bool activa);

    PedidoCancelamento m_pedido;
    ResultadoManutencao m_resultado;
    bool m_aExecutar = false;
    InstanciaUnica<TFormIndexar> m_instancia;
};

extern TFormIndexar *FormIndexar;
