#pragma once

#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/validar_linha.h"
#include "ledger/journal/verificar_documento.h"
#include "platform/db/cursor_base.h"
#include "platform/types/money.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class CampoDia;
struct GrupoAutomatico;
class ModeloGruposAutomaticos;
class ModeloLinhasAutomaticas;
class QCheckBox;
class LancamentoNoDiario;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class ModeloLancamentos;
class TRadioGroup;
struct PreparacaoPeriodo;

// The journal-entry page of the main window. Tab 1 ("Lançamentos
// Normais") holds the journal grid and the row of entry fields in which a
// line is typed without the mouse: Enter moves between the fields and
// resolves what was typed, and the numeric keypad's +, - and / finish the
// line, which is then validated and posted. Tab 2 applies a template group
// of automated entries to the working period (LancamentosAutomatizados).
class TFrameLancamentos : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFrameLancamentos(QWidget *parent = nullptr);
    ~TFrameLancamentos() override;

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;

    // Tab 0 is the icon; tab 1 the keyboard entry; tab 2 the automated entries.
    QTabWidget *TabControlLancamentos = nullptr;
    QLabel *SpLabelFrameLancamentosTabIcon = nullptr;
    QWidget *PaginaAutomatizados = nullptr;

    // Tab 2: the groups, the chosen group's lines and the document they
    // make.
    QTableView *DBGridEhLancaAutTit = nullptr;
    QLabel *NxGroupHeaderLancaAutoDetalhes = nullptr;
    QTableView *DBGridEhLancaAutDet = nullptr;
    QSpinBox *EditAutoNint = nullptr;
    QSpinBox *EditAutoDia = nullptr;
    QComboBox *ComboBoxAutoDiario = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr;
    QPushButton *btnAutoLanca = nullptr;
    // Lists the groups of the open company again, keeping the chosen one,
    // and proposes its lines from the balances as they are.
    void AbrirGruposAutomaticos();
    // The chosen group changed: its lines are proposed again.
    void dsQ_LancaAutoTitDataChange();
    void btnAutoLancaClick();
    void DBGridEhLancaAutDetDblClick();
    void CheckBoxConfirmarClick();

    // The new-document panel, its fields by Tag (1 to 9) and the text shown
    // in its place while the period is locked.
    QGroupBox *NxFlipPanelNovoDocumento = nullptr;
    QLabel *NxPanel3 = nullptr;
    CampoDia *EditDat = nullptr;
    QLabel *LabelDataLanca = nullptr;
    QSpinBox *EditInt = nullptr;
    QComboBox *EditDia = nullptr;
    QLineEdit *EditGer = nullptr;
    QLineEdit *EditVal = nullptr;
    QLineEdit *EditDes = nullptr;
    QLineEdit *EditAna = nullptr;
    QLineEdit *EditCus = nullptr;
    QComboBox *EditDC = nullptr;
    QPushButton *btnAjuda = nullptr;

    // The current document's panel.
    QGroupBox *NxFlipPanelDocCorrente = nullptr;
    QLabel *LabelGer = nullptr;
    QLabel *LabelAna = nullptr;
    QLabel *LabelCus = nullptr;
    QLabel *LabelDeb = nullptr;
    QLabel *LabelCre = nullptr;
    QLabel *LabelDif = nullptr;
    QLabel *LabelDifTxt = nullptr; // its caption, "Por Lançar:"
    QLabel *LabelDat = nullptr;
    QLabel *LabelDia = nullptr;

    // The day totals' panel.
    QGroupBox *NxFlipPanelLancaNaData = nullptr;
    QLabel *LabelTotalDebitos = nullptr;
    QLabel *LabelTotalCreditos = nullptr;
    QLabel *LabelTotalDeLancamentos = nullptr;
    QPushButton *btnCalcular = nullptr;

    QTableView *DBGridEhLancamentos = nullptr;
    // Beside the grid: the document's and the day's panels, the error
    // search, the buttons, the views and the number search.
    QScrollArea *PainelDireito = nullptr;
    QGroupBox *GroupBoxErros = nullptr;
    QPushButton *SpeedButtonErroAnterior = nullptr;
    QPushButton *SpeedButtonErroSeguinte = nullptr;
    QPushButton *SpeedButtonErroLocalizar = nullptr;
    QPushButton *btnFiltrar = nullptr;
    QPushButton *BtnEmendarDoc = nullptr;
    QPushButton *BtnApagarDoc = nullptr;
    QPushButton *btnOpcoes = nullptr;

    // The journal views and the internal-number search: each replaces
    // whatever filter the journal cursor had.
    TRadioGroup *SpTBXRadioGroupOpcoes = nullptr;
    TRadioGroup *SpTBXRadioGroupProcurar = nullptr;
    QLineEdit *EditTextToLocate = nullptr;
    void SpTBXRadioGroupOpcoesClick(int indice);
    void SpTBXRadioGroupProcurarClick(int indice);
    void EditTextToLocateEnter();
    // Re-applies the journal view when another journal is chosen.
    void EditDiaPropertiesChange();
    // Whether a view, a number filter or a dialog filter is in force.
    bool FiltroActivo() const;
    void RetirarFiltro();

    // State of the line being typed.
    int CodigoDescricao = 0;
    bool IgnorarTecla = false;

    // The entry field of a Tag (1 to 9), and back.
    QWidget *CampoDaTag(int tag) const;
    static int TagDoCampo(const QWidget *campo);
    QWidget *CampoDaValidacao(CampoLinha campo) const;

    // The typed value, nullopt when the field holds no amount; the value
    // shown in the field.
    std::optional<Money> ValorLido() const;
    void setValor(Money valor);
    LinhaLancamento LinhaDigitada() const;
    // Whether the new-document panel is open (the period is not locked).
    bool NovoDocumentoAberto() const;

    bool FocarGrelhaLancamentos();
    bool LocalizarErros();
    void IrParaErro(int tag);
    // Goes to `documento`, or when the view hides it to the next document
    // in error (in the direction asked) that the view shows.
    bool IrParaDocumentoVisivel(PosicaoDocumento documento, bool seguinte);
    void botoesDosLancamentos(int tag);
    void CalcularTotaisLancados();
    void EditSelPropertiesButtonClick(int tag);
    void DocumentoExit();
    void FrameEnter();
    void FrameExit();
    void NxFlipPanelNovoDocumentoEnter();
    void NxFlipPanelNovoDocumentoExit();
    void DBGridEhLancamentosDblClick();
    // Resets the entry fields and applies the lock for an opened period.
    void AplicarPeriodo(const PreparacaoPeriodo &preparacao);

    // The dialogs of the four buttons and of the grid's double click are
    // built elsewhere and registered by these names.
    static const QString kDialogoFiltrar;
    static const QString kDialogoEmendar;
    static const QString kDialogoApagar;
    static const QString kDialogoOpcoes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *criarAbaNormais();
    QWidget *criarAbaAutomatizados();
    // Enter on the groups grid and on the document's fields of tab 2;
    // true when the key was taken.
    bool LancaAutoKeyDown(QObject *alvo, QKeyEvent *tecla);
    const GrupoAutomatico *grupoAutoEscolhido() const;
    // The lines are proposed again when a settling origin's balance moved.
    void seguirSaldosAutomaticos();
    // Takes off the journal filter and the view of the documents in
    // error, which would hide lines about to be posted.
    void retirarVistasQueEscondem();
    QWidget *criarNovoDocumento();
    // An entry field of the row as wide as what it holds, in its font.
    void ajustarLarguraDoCampo(QLineEdit *campo);
    QWidget *criarDocumentoCorrente();
    QWidget *criarTotaisNaData();
    QWidget *criarFiltros();
    QLineEdit *criarCampoComSelector(const char *nome, int tamanho, int tag, const QString &dica);
    // The view and the filter that follow an opened period or year.
    void seguirPeriodo(int mes, bool ficheiroAberto);

    // DocumentoKeyDown: true when the key was taken.
    bool DocumentoKeyDown(QWidget *campo, QKeyEvent *tecla);
    // Enter on the general-account field; true when the focus moves on.
    bool resolverContaGeral();
    bool resolverDescricao();
    bool resolverContaDe(int tag);
    // Enter on the day or the value: false (the field refused) when it
    // holds no day of the period or no amount.
    bool aceitarDia();
    bool aceitarValor();
    void gravarDoTeclado();
    // The number proposed for a new document, when a line of another
    // workstation (or of another road of the program) took it since: the
    // next one free in the period.
    void proporNumeroLivre();
    LancamentoNoDiario &lancamento();
    void proximoCampo(QWidget *campo, bool anterior);
    void carregarDiarios();
    void mostrarDescricoes();
    void mostrarTotaisDocumento();
    void sincronizarGrelha();
    void aoMudarLinhaDaGrelha(int linha);
    void pintarEtiquetas(bool azul);
    void abrirDialogo(const QString &nome);
    bool linhaDoPeriodo() const;
    bool paginaActiva() const;
    void labelsVazios();

    ModeloLancamentos *m_modelo = nullptr;
    ModeloGruposAutomaticos *m_gruposAuto = nullptr;
    ModeloLinhasAutomaticas *m_linhasAuto = nullptr;
    // The company whose groups are listed.
    int m_firmaActual = -1;
    // Kept for the opened company-year (see LancamentoNoDiario::Serve).
    std::unique_ptr<LancamentoNoDiario> m_lancamento;
    std::array<QWidget *, 9> m_campos{};
    db::CursorBase::Subscription m_diario;
    bool m_aSincronizar = false;
    // How many times the document's totals were shown.
    quint64 m_totaisMostrados = 0;
    // The current document's date, "dd/mm/yyyy" (empty without lines).
    QString m_dataDocumento;
    // The number the program proposed in EditInt for a new document, while
    // it stands there and no line of that document was posted: a number
    // the user typed, or that of a document under way, is the user's.
    std::optional<qint64> m_numeroProposto;
    // Set while a line is posted: the focus moves, and the number of the
    // document, are the posting's own.
    bool m_semSaidaDaConta = false;
    // A number filter ("Filtrar" of the number search) is in force.
    bool m_filtroNumero = false;
    // The period last applied, and the connection of the company file it
    // was applied on: a file opened again since (a restored copy, a
    // maintenance run) has the entry fields reset when the page comes.
    std::unique_ptr<PreparacaoPeriodo> m_periodo;
    quint64 m_ligacaoDoPeriodo = 0;
    InstanciaUnica<TFrameLancamentos> m_instancia;
};

extern TFrameLancamentos *FrameLancamentos;

// Registers the frame for the journal-entry page of the main window and
// its listener of opened periods; called before the main window is created.
void RegistarFrameLancamentos();
