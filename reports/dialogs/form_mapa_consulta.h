#pragma once

#include "reports/dialogs/pedido_mapa.h"
#include "reports/runner/contexto_mapa.h"

#include <optional>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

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
    // Options put back when the dialog closes.
    virtual void RepoeOpcoes() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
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
