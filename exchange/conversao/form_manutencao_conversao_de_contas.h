#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/conversao/manutencao_conversao.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class GrelhaPlano;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTextBrowser;

// "Manutenção e conversão de contas do POC para o SNC": the conversion
// table beside the SNC chart on the first page, applying it on the second.
// Created when needed, shown modally with Mostrar() and freed afterwards.
// What it reads and writes is done by ManutencaoConversao.
class TFormManutencaoConversaoDeContas : public QDialog
{
    Q_OBJECT

public:
    explicit TFormManutencaoConversaoDeContas(QWidget *parent = nullptr);

    QStackedWidget *PageControl = nullptr;
    QWidget *TabSheetTabela = nullptr;
    QWidget *TabSheetImportar = nullptr;

    // First page.
    QTableView *DBGridEhConverte = nullptr;
    ModeloConversao *ModeloConverte = nullptr;
    QLabel *LabelRodapeConverte = nullptr;
    // The table's navigator: first, last, post and cancel.
    QList<QPushButton *> DBNavigatorConverte;
    GrelhaPlano *DBGridEhPlaGer = nullptr;
    QPushButton *btnCalcularEquivAuto = nullptr;
    QPushButton *btnVerificarEstrutura = nullptr;
    QCheckBox *CheckBoxConflitosAuto = nullptr;
    QCheckBox *SpTBXCheckBoxImportarSemMov = nullptr;
    QCheckBox *SpTBXCheckBoxImportar21e22 = nullptr;
    QGroupBox *SpTBXRadioGroupMostrarOcultar = nullptr;
    QList<QPushButton *> BotoesCase; // Tags 1 to 4
    QPushButton *btnNovaContaSnc = nullptr;
    QPushButton *btnApagarContaSNC = nullptr;
    QPushButton *BtnCopias = nullptr;
    QPushButton *btnImportarPlanoSNC = nullptr;
    QPushButton *btnImportarMovimentosPOC = nullptr;
    QPushButton *btnSeguinte = nullptr;
    QPushButton *btnCancelar1 = nullptr;
    QPushButton *btnAjuda1 = nullptr;
    QPushButton *btnResolverConflito = nullptr;
    QPushButton *SpTBXSpeedButton13 = nullptr;

    // Second page.
    QCheckBox *CheckBoxVerEstrutura = nullptr;
    QProgressBar *ProgressBarVerEstrutura = nullptr;
    QCheckBox *CheckBoxCopia = nullptr;
    QProgressBar *ProgressBarCopia = nullptr;
    QCheckBox *CheckBoxMovimentos = nullptr;
    QProgressBar *ProgressBarMovimentos = nullptr;
    QCheckBox *CheckBoxPlanoGer = nullptr;
    QProgressBar *ProgressBarPlanoGer = nullptr;
    QCheckBox *CheckBoxPlanoAna = nullptr;
    QProgressBar *ProgressBarPlanoAna = nullptr;
    QCheckBox *CheckBoxLimparAcu = nullptr;
    QProgressBar *ProgressBarLimparAcu = nullptr;
    QCheckBox *CheckBoxReintegrar = nullptr;
    QProgressBar *ProgressBarReintegrar = nullptr;
    QCheckBox *CheckBoxImportarMovAna = nullptr;
    QCheckBox *CheckBoxImportarMovCus = nullptr;
    QTextBrowser *HTMLStaticText1 = nullptr;
    QPushButton *btnPreparar = nullptr;
    QPushButton *btnImportar = nullptr;
    QPushButton *btnConcluir = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnCancelar2 = nullptr;
    QPushButton *btnAjuda2 = nullptr;

    int Mostrar();
    // Applied to the file and neither concluded nor cancelled yet.
    bool AplicadaNaoConcluida() const { return m_dados.AplicadaNaoConcluida(); }
    // The run log as written (HTML entries).
    const QStringList &Notas() const { return m_notas; }
    int EscolhaMostrar() const;

    void FormShow();
    void ReabrirTabelas();
    void btnCalcularEquivAutoClick();
    void btnVerificarEstruturaClick();
    void SpTBXCheckBoxImportarSemMovClick();
    void SpTBXCheckBoxImportar21e22Click();
    void MostrarOcultar(int escolha);
    void ChangeCase(int tag);
    void btnNovaContaSncClick();
    void btnApagarContaSNCClick();
    void BtnCopiasClick();
    void btnImportarPlanoSNCClick();
    void btnImportarMovimentosPOCClick();
    void btnResolverConflitoClick();
    void CopiarDados();
    void SeleccionarAba(int tag);
    void btnPrepararClick();
    void btnImportarClick();
    void btnConcluirClick();
    void BtnSairClick();
    void Ajuda(int tag);
    // A click on a conversion row shows its SNC account (exact code); a
    // double click the nearest one.
    void MostrarContaSnc(bool maisProxima);
    void NavegarConverte(int botao);

    // Refused while the conversion is applied and not concluded (the
    // window's close button comes here too).
    void reject() override;

private:
    void criarPaginaTabela();
    void criarPaginaImportar();
    // The frame of the four bulk commands: all rows shown, the wait
    // popup, the grids quiet, then back to the row the user was on.
    void ComandoEmMassa(const std::function<void(db::Database &)> &comando);
    void voltarAConta(const QString &contaPoc);
    void actualizarRodape();
    void escreverNota(const QString &entrada);
    void limparNotas();
    void reporPassos(bool comVerificacao);
    void estadoAposVerificacao();
    void FormClose();

    ManutencaoConversao m_dados;
    QButtonGroup *m_mostrar = nullptr;
    QStringList m_notas;
    InstanciaUnica<TFormManutencaoConversaoDeContas> m_instancia;
};

extern TFormManutencaoConversaoDeContas *FormManutencaoConversaoDeContas;

// Offers the dialog to the dispatcher (Tag 86), the companies frame and the
// company-year import under its class name.
void RegistarConversaoDeContas();
