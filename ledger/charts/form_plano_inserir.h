#pragma once

#include "core/charts/chart.h"
#include "core/helpers/instancia_unica.h"
#include "ledger/charts/estrutura_plano.h"

#include <QDialog>

class QButtonGroup;
class CaixaPaises;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace db
{
class Cursor;
}

// The account dialog of a chart: creates or amends the account on which
// the chart's browsing cursor stands. The caller puts the cursor into
// insert state (type "M") or edit state, sets the caption (" Nova conta
// ..." or " Emendar conta ...") and calls Mostrar(); the dialog posts the
// account, with the ledger and intermediate accounts it proposed, in one
// transaction, or leaves the cursor as it was before the insert or edit.
//
// The three charts share this implementation; TFormPlanoGerInserir,
// TFormPlanoAnaInserir and TFormPlanoCusInserir fix the chart.
class TFormPlanoInserir : public QDialog
{
    Q_OBJECT

public:
    TFormPlanoInserir(Chart chart, QWidget *parent = nullptr);
    ~TFormPlanoInserir() override;

    Chart chart() const { return m_chart; }
    // The chart's browsing cursor of the database module.
    db::Cursor &cursor() const;

    QLabel *LabelHeader = nullptr;
    QGroupBox *RadioGroupTipo = nullptr;
    QList<QRadioButton *> ItensTipo; // "M", "I", "R" (and "C" in the general chart)
    QLineEdit *EditConta = nullptr;
    QLineEdit *EditDesc = nullptr;
    // Reflections: EditAna and EditCus (general chart), EditGer (analytic).
    QLabel *LabelAna = nullptr;
    QLineEdit *EditAna = nullptr;
    QToolButton *btnAna = nullptr;
    QLabel *LabelCus = nullptr;
    QLineEdit *EditCus = nullptr;
    QToolButton *btnCus = nullptr;
    QLabel *LabelGer = nullptr;
    QLineEdit *EditGer = nullptr;
    QToolButton *btnGer = nullptr;
    // Customers and suppliers (general chart).
    QLineEdit *EditContrib = nullptr;
    CaixaPaises *EditPais = nullptr;
    QToolButton *btnTabPaises = nullptr;
    QLineEdit *EditNumGes = nullptr;
    // The proposed accumulating accounts.
    QGroupBox *GroupBoxAbrir = nullptr;
    QLineEdit *EditContaRaz = nullptr;
    QLineEdit *EditDescRaz = nullptr;
    QLineEdit *EditContaInt = nullptr;
    QLineEdit *EditDescInt = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    // True while leaving the code field must not run the structure rules
    // (the pointer is over "&Sair" or the type group).
    bool SaltarValidacao = true;

    // Shows the dialog modally through the interaction seam; Accepted when
    // the account was saved.
    int Mostrar();

    // The account picker's new-account buttons: a new account of type "M"
    // with `texto` in its code (or description), its reflections hidden;
    // the code saved, empty when the user gave up.
    QString NovaContaDoSeletor(const QString &texto, bool porDescricao);

    // The type chosen ("M", "I", "R", "C").
    QString TipoEscolhido() const;
    void EscolherTipo(const QString &tipo);

    // Handlers.
    void FormShow();
    void FormClose();
    void RadioGroupTipoChange();
    void EditContaExit();
    void EditContribExit();
    void btnGravarClick();
    void EditReflexaoButtonClick(Chart reflexo);
    void btnTabPaisesClick();
    void btnAjudaClick();
    bool ValidarEstrutura();
    void PrepararContasAcumuladoras();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Offers (or withdraws) NovaContaDoSeletor to the account picker while
    // this is the program's dialog of its chart.
    void registar(bool activo);

private:
    void criar();
    void carregarDoCursor();
    void escreverNoCursor();
    void activarReflexoes(bool activo);
    bool gravar();
    QLineEdit *campoDaReflexao(Chart reflexo) const;

    Chart m_chart;
    QButtonGroup *m_tipos = nullptr;
    ContasAcumuladoras m_propostas;
    QString m_codigoPreparado;
    QString m_tipoPreparado;
};

class TFormPlanoGerInserir : public TFormPlanoInserir
{
    Q_OBJECT
public:
    explicit TFormPlanoGerInserir(QWidget *parent = nullptr);
    ~TFormPlanoGerInserir() override;

private:
    InstanciaUnica<TFormPlanoGerInserir> m_instancia;
};

class TFormPlanoAnaInserir : public TFormPlanoInserir
{
    Q_OBJECT
public:
    explicit TFormPlanoAnaInserir(QWidget *parent = nullptr);
    ~TFormPlanoAnaInserir() override;

private:
    InstanciaUnica<TFormPlanoAnaInserir> m_instancia;
};

class TFormPlanoCusInserir : public TFormPlanoInserir
{
    Q_OBJECT
public:
    explicit TFormPlanoCusInserir(QWidget *parent = nullptr);
    ~TFormPlanoCusInserir() override;

private:
    InstanciaUnica<TFormPlanoCusInserir> m_instancia;
};

extern TFormPlanoGerInserir *FormPlanoGerInserir;
extern TFormPlanoAnaInserir *FormPlanoAnaInserir;
extern TFormPlanoCusInserir *FormPlanoCusInserir;

// The dialog of a chart (null outside its lifetime).
TFormPlanoInserir *DialogoDoPlano(Chart chart);

// The data set name of a chart's browsing cursor ("tbPlaGer"), for the
// shared error handlers.
QString NomeDoCursorDoPlano(Chart chart);
