#pragma once

#include "core/companies/abertura_firma.h"
#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"
#include "platform/db/cursor_base.h"

#include <QWidget>

#include <array>

class CaixaPaises;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class TRadioGroup;
namespace db
{
class CursorModel;
}

// The companies frame on page 1 of the main window: choosing and opening
// a company-year (tab 1), the company's data, period locks and counts
// (tab 2) and the supervisor's maintenance of the open year (tab 3). Tab
// index 0 is a leading label, so the tabs are numbered 1 to 3.
class TFrameFirmas : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFrameFirmas(QWidget *parent = nullptr);
    ~TFrameFirmas() override;

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;

    // 1 when the chosen company-year is open, else 0. Mode 0 opens (or
    // reopens) the year's file, mode 1 only changes the period.
    int AbrirFirma(int modo);
    // The main window's period menu (Tags 1000 to 1014); 0 when nothing
    // was done.
    int MudarPeriodo(int tag);
    bool FocarGrelhaFirmas();
    bool FocarGrelhaAnos();
    void SeleccionarAba(int aba);
    int AbaActiva() const;

    // The working context: the main window's when there is one.
    ContextoFirma Contexto() const;

    // Tab 1.
    void BtnSeleccionarFirmaClick();
    void btnOrdenarClick();
    void btnNovaFirmaClick();
    void BtnCopiasClick();
    void btnVerIntegridadeClick();
    void Ajuda(int tag);
    void FirmasSelOpcaoClick(int tag);
    // Tab 2.
    void ChangedRecord();
    void ActualizarBotoesDados();
    void GravarDados(int tag);
    void DBNavigatorClick(bool seguinte, bool anos);
    void Executar(int tag);
    bool AlteracoesPendentes() const { return m_alteracoesPendentes; }
    // Tab 3.
    void btnManutencaoClick(int tag);

    QTabWidget *TabControlFirmas = nullptr;
    QLabel *SpLabelFrameFirmasTabIcon = nullptr;
    QTableView *DBGridEhFirmas = nullptr;
    QTableView *DBGridEhFirmasAnos = nullptr;
    QPushButton *btnOrdenar = nullptr;
    TRadioGroup *SpTBXRadioGroupMeses = nullptr;
    QLabel *LabelFirNumero = nullptr;
    QLabel *LabelFirNome = nullptr;
    QLabel *LabelFAno = nullptr;
    QLabel *LabelFMes = nullptr;
    QLabel *LabelUltBak = nullptr;
    QLabel *LabelUltInd = nullptr;
    QLabel *LabelUltInt = nullptr;
    QPushButton *BtnSeleccionarFirma = nullptr;
    QPushButton *SpTBXButton10 = nullptr;
    QPushButton *SpTBXButton4 = nullptr;
    QPushButton *btnNovaFirma1 = nullptr;
    QPushButton *btnNovaFirma2 = nullptr;
    QPushButton *BtnCopias = nullptr;
    QPushButton *SpTBXButton6 = nullptr;
    QPushButton *btnVerIntegridade = nullptr;
    QPushButton *SpTBXButton5 = nullptr;

    QLineEdit *EditNome = nullptr;
    QLineEdit *EditMorada = nullptr;
    QLineEdit *EditLocal = nullptr;
    QLineEdit *EditContrib = nullptr;
    QLineEdit *EditCodPostal = nullptr;
    QLineEdit *EditCRCde = nullptr;
    QLineEdit *EditCRCnum = nullptr;
    CaixaPaises *EditPais = nullptr;
    QLineEdit *EditContacto = nullptr;
    QLineEdit *EditTel = nullptr;
    QLineEdit *EditMovel = nullptr;
    QPlainTextEdit *EditMemoFirma = nullptr;
    QPlainTextEdit *EditMemoAno = nullptr;
    QLabel *LabelMemoAno = nullptr;
    QCheckBox *DBCheckBoxBloquearAno = nullptr;
    // FBL00 to FBL14: "Abertura", the twelve months, "Regularizações", "Encerramento".
    std::array<QCheckBox *, 15> DBCheckBoxBloquear{};
    QPushButton *btnGravarDados = nullptr;
    QPushButton *btnCancelarDados = nullptr;
    QPushButton *SpTBXButton12 = nullptr;
    QPushButton *SpTBXButton13 = nullptr;
    QPushButton *btnInicioAnoFiscal = nullptr;
    QTableWidget *DBGridEhStatusMov = nullptr;
    QLabel *LabelTotalStatus = nullptr;

    QPushButton *btnManu10 = nullptr;
    QPushButton *btnManu20 = nullptr;
    QPushButton *btnManu30 = nullptr;
    QPushButton *btnManu40 = nullptr;
    QPushButton *SpTBXButton1 = nullptr;
    QPushButton *SpTBXButtonCopiarTabAO = nullptr;

    static const QStringList kAbas;

protected:
    bool eventFilter(QObject *objecto, QEvent *evento) override;

private:
    QWidget *CriarAbaSeleccao();
    QWidget *CriarAbaDados();
    QWidget *CriarAbaManutencao();
    // The row of buttons at the foot of a tab: its own actions, the other
    // tabs and help on the tab.
    QHBoxLayout *CriarBotoesAba(QWidget *aba, int numero);
    // The help topic of a tab by its Tag 1 to 3 (F1 and its help button).
    static QString TopicoAjudaAba(int tag);
    void TabControlFirmasActiveTabChange(int aba);
    void LigarGrelha(QTableView *grelha, db::CursorBase &cursor);
    void aoMudarFirmaOuAno();
    void MostrarCabecalho();
    void CarregarDados();
    void AplicarContexto(const ContextoFirma &contexto);
    // The period-lock boxes can be changed exactly when `supervisor`.
    void AplicarBloqueiosSupervisor(bool supervisor);
    void AoEditarCampo(const QString &campo, const QVariant &valor, bool doAno);
    void MostrarContagem(const QString &titulo, const QList<QPair<int, qint64>> &linhas);
    bool ConfirmarPerigo();
    bool ConfirmarApagar(int largura, const QString &pergunta, const QString &item);
    void ApagarMovimentos(int tag);
    void ApagarAno();
    void OpcaoExterna(const QString &classe, int tag);

    db::CursorModel *m_modeloFirmas = nullptr;
    db::CursorModel *m_modeloAnos = nullptr;
    db::CursorBase::Subscription m_subFirmas;
    db::CursorBase::Subscription m_subAnos;
    ContextoFirma m_contexto;
    bool m_alteracoesPendentes = false;
    bool m_aCarregar = false;
    bool m_aMudarAba = false;
    int m_abaAnterior = 0;
    QString m_colunaContagem = QStringLiteral("Totais");
    InstanciaUnica<TFrameFirmas> m_instancia;
};

extern TFrameFirmas *FrameFirmas;

// Registers the frame on the companies page of the main window, and the
// warning it shows a user who may not take a missing year off the list.
void RegistarFrameFirmas();
