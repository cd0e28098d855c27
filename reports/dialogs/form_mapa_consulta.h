#pragma once

#include "reports/dialogs/pedido_mapa.h"
#include "reports/runner/contexto_mapa.h"

#include <optional>

#include <QDialog>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The name of a chart in the reports' titles: "Contabilidade Geral",
// "Contabilidade Analítica" or "Centros de Custo" (0 to 2).
QString NomeDoPlanoNoMapa(int plano);

// The structure every query-driven report dialog shares: centred over the
// main window with its option groups in the theme's panel colour, the
// "to" field of a range taking the "from" field when entered, "&Imprimir"
// printing what Pedido() asks through the report runner, and the close
// handler resetting the dialog's options and closing the report.
class TFormMapaConsulta : public QDialog
{
    Q_OBJECT

public:
    TFormMapaConsulta(const QString &cabecalho, const QString &topicoAjuda, QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;
    QPushButton *BtnDesignReport = nullptr;

    // What the options ask to print.
    virtual PedidoMapa Pedido() const = 0;

    // The context the dialog prints in: the one given, or else the
    // program's as it stands when asked.
    ContextoMapa Contexto() const;
    void DefinirContexto(const ContextoMapa &contexto) { m_contexto = contexto; }

    void BtnImprimirClick();
    void BtnSairClick() { reject(); }
    void btnAjudaClick();

    // A "to" field that takes the "from" field's text, selected, whenever
    // it gets the focus.
    void LigarIntervalo(QLineEdit *de, QLineEdit *ate);

    void done(int result) override;

protected:
    // Defaults of each showing, and the field that gets the focus.
    virtual void DefinirValoresPorDefeito() {}
    virtual QWidget *CampoInicial() const = 0;
    // The print itself; a report that reads no query file prints its own way.
    virtual void Imprimir();
    // The field that takes the focus after a print.
    virtual QWidget *CampoAposImprimir() const { return CampoInicial(); }
    // Options put back when the dialog closes.
    virtual void RepoeOpcoes() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // " Plano de Contas " with the three charts, on the general one.
    TRadioGroup *NovoRadioGroupPlano();
    // " Nível do Plano" with the four levels of a chart, on `item`.
    TRadioGroup *NovoRadioGroupNivel(int item);
    // An account code field of a range, named `nome`.
    QLineEdit *NovoEditConta(const QString &nome);
    // A group with "&Da conta" and "a&té à conta" over the two fields; the
    // caller adds its own rows to the layout.
    QFormLayout *NovoGrupoContas(QLineEdit *ini, QLineEdit *fim, QGroupBox **grupo);

    // The widgets painted in the theme's panel colour.
    QList<QWidget *> m_grupos;
    // The button row and the body, for subclasses to fill.
    QWidget *corpo() const { return m_corpo; }

private:
    std::optional<ContextoMapa> m_contexto;
    QString m_topicoAjuda;
    QWidget *m_corpo = nullptr;
    QList<QPair<QLineEdit *, QLineEdit *>> m_intervalos;
};
