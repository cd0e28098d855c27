#pragma once

#include "core/helpers/debug_trace.h"
#include "core/helpers/instancia_unica.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QToolButton;

// The developer's trace and status window: the trace memo that
// DebugTrace writes to, and beside it one check box per data set of the
// database module showing whether it is open (with "Control" ticked, the
// boxes open and close them). Exists only in developer mode.
class TFormDevelop : public QWidget
{
    Q_OBJECT

public:
    explicit TFormDevelop(QWidget *parent = nullptr);
    ~TFormDevelop() override;

    QPlainTextEdit *AdvMemo1 = nullptr;
    QToolButton *btnImprimir = nullptr;
    QToolButton *btnLimpar = nullptr;
    QToolButton *btnOpenQuerys = nullptr;
    QToolButton *btnSeparator = nullptr;
    QToolButton *btnOpenTables = nullptr;
    QToolButton *btnDbState = nullptr;
    QCheckBox *CheckBoxControl = nullptr;
    QGroupBox *GroupQuerys = nullptr;
    QGroupBox *GroupComum = nullptr;
    QGroupBox *GroupFirma = nullptr;

    // The check box of a data set ("CheckBox" + its name).
    QCheckBox *CheckBox(const QString &dataSet) const { return m_caixas.value(dataSet); }

    void FormCreate();
    void FormShow();
    void ActualizarEstado();
    void AbrirFecharTabelas();
    void btnLimparClick();
    void btnSeparatorClick();
    void btnOpenQuerysClick();
    void btnOpenTablesClick();
    void btnImprimirClick();
    void btnDbStateClick();
    void CheckBoxControlClick();
    void CheckBoxOpenCloseClick();

    // Appends a line and scrolls to it.
    void Acrescentar(const QString &linha);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AcrescentarLinhas(const QStringList &linhas);

    QHash<QString, QCheckBox *> m_caixas;
    DebugTraceSink m_anterior;
    InstanciaUnica<TFormDevelop> m_instancia;
};

extern TFormDevelop *FormDevelop;
