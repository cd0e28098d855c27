/*
 * Runs the year-end transfers between accounts of the open company's file, for dialogs that differ
 * only in their operations. A derived class passes a function giving the operations of a chart,
 * adds its rows with AdicionarGrupo and then calls MostrarOperacoes, which pairs operations with
 * rows by name. FormShow switches the rows when the company's chart has changed. btnGravarClick
 * turns the ticked rows into groups, validates them and passes them to TransferirSaldos. Rows must
 * exist before MostrarOperacoes, as a second call for the same chart does nothing.
 */
#include "exchange/year_end/form_fim_de_ano_transferencias.h"

#include "core/charts/chart.h"
#include "core/charts/plano_nacional.h"
#include "core/charts/roll_up.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "ledger/charts/pedidos_de_conta.h"
#include "platform/ui/progress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

// The base class is initialised before m_operacoes, so the header comes from the parameter
// `operacoes` and not from the member. The group box is left empty, since the rows depend on the
// derived class.
TFormFimDeAnoTransferencias::TFormFimDeAnoTransferencias(Operacoes operacoes, qint64 nintPorDefeito, QWidget *parent)
    : TFormFimDeAno(operacoes(PaisPlano::Portugal).cabecalho, QStringLiteral("Confirma a transferência de saldos ?"),
                    QStringLiteral("&Transferir"), QStringLiteral("TransferenciasParaClasse8"), true, parent),
      m_operacoes(operacoes), m_nintPorDefeito(nintPorDefeito)
{
    auto *grupos = new QGroupBox(QStringLiteral(" Operações a executar "), this);
    m_grupos = new QVBoxLayout(grupos);

    Corpo()->addWidget(grupos);
    QFormLayout *dados = AdicionarDadosMovimentos(ComboBoxDiario, SpinEditNint);
    SpinEditMes = new QSpinBox(this);
    SpinEditMes->setObjectName(QStringLiteral("SpinEditMes"));
    // Accepts 12, 13 or 14 and starts at 14. FormShow does not set it again, unlike the internal
    // number.
    SpinEditMes->setRange(12, 14);
    SpinEditMes->setValue(14);
    dados->addRow(QStringLiteral("Mês para os movimentos"), SpinEditMes);
}

// The row starts hidden and without text or target; MostrarOperacoes fills it in if the chart has
// an operation called `nome`. The panel holds both the box and the edit, so hiding it hides the
// whole row.
TFormFimDeAnoTransferencias::LinhaGrupo TFormFimDeAnoTransferencias::AdicionarGrupo(const QString &nome, int tag)
{
    auto *painel = new QWidget(this);
    auto *caixa = new QCheckBox(painel);
    caixa->setObjectName(QStringLiteral("CheckBox") + nome);
    auto *edit = new QLineEdit(painel);
    edit->setObjectName(QStringLiteral("EditConta") + nome);
    edit->setProperty("Tag", tag);
    edit->setMaxLength(15);
    QAction *botao =
        edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    botao->setToolTip(QStringLiteral("Mostrar Plano Geral (Ctrl+Enter)"));
    connect(botao, &QAction::triggered, this, [this, edit] { SeleccionarContaButtonClick(edit); });
    // Qt treats Return on the main keyboard and Enter on the keypad as different keys, so each
    // needs its own shortcut. WidgetShortcut limits them to the edit with the focus; with a wider
    // context the same keys in several rows would be ambiguous.
    for (const QKeySequence &tecla :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *atalho = new QShortcut(tecla, edit, nullptr, nullptr, Qt::WidgetShortcut);
        connect(atalho, &QShortcut::activated, this, [this, edit] { SeleccionarContaButtonClick(edit); });
    }
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(caixa, 1);
    linha->addWidget(edit);
    m_grupos->addWidget(painel);
    painel->setHidden(true);
    m_linhas.append({nome, painel, caixa, edit});
    return {caixa, edit};
}

// The pointer leads into m_linhas, so it must not be kept across a call to AdicionarGrupo, which
// may move the elements. Null means that no row has that name.
const TFormFimDeAnoTransferencias::Linha *TFormFimDeAnoTransferencias::linha(const QString &nome) const
{
    for (const Linha &l : m_linhas)
        if (l.nome == nome)
            return &l;
    return nullptr;
}

// m_plano is empty at first, so the first call goes through for whichever chart it is given. Later
// calls for the same chart return at once, which preserves the boxes and targets the user has
// changed.
void TFormFimDeAnoTransferencias::MostrarOperacoes(PaisPlano plano)
{
    if (m_plano == plano)
        return;
    m_plano = plano;
    m_mostradas = m_operacoes(plano);
    NxGroupHeader1->setText(m_mostradas.cabecalho);
    // Hiding every row first removes those the new chart lacks. Going from the Mozambican to the
    // SNC chart in the 811 dialog, 69e78 disappears while 68e78 and 69e79 come up.
    for (const Linha &l : m_linhas)
        l.painel->setHidden(true);
    for (const OperacaoFecho &o : m_mostradas.operacoes)
        if (const Linha *l = linha(o.nome)) {
            l->caixa->setText(o.texto);
            l->caixa->setChecked(true);
            l->conta->setText(o.destino);
            l->painel->setHidden(false);
        }
}

// Without an open company file the rows of the previous chart stay up. The internal number goes
// back to its default at each showing.
void TFormFimDeAnoTransferencias::FormShow()
{
    Reiniciar();
    if (DM && DM->DatabaseFirma.Connected())
        MostrarOperacoes(PlanoDoFicheiro(DM->DatabaseFirma.database()));
    PreencherDiarios(ComboBoxDiario);
    SpinEditNint->setValue(int(m_nintPorDefeito));
}

// An empty result leaves the target alone, and so does picking the same account, because setText
// would discard the edit's undo history.
void TFormFimDeAnoTransferencias::SeleccionarContaButtonClick(QLineEdit *edit)
{
    const std::optional<QString> escolhida = PedirEscolhaDeConta(Chart::Geral, edit->text());
    if (escolhida && *escolhida != edit->text())
        edit->setText(*escolhida);
}

// All ticked targets are validated before anything is disabled or written, so after an error the
// user can correct the account and press the button again. The loop follows the operations shown,
// not m_linhas, which keeps the hidden rows of other charts out even if their boxes are still
// ticked.
void TFormFimDeAnoTransferencias::btnGravarClick()
{
    if (!DM)
        return;
    db::Database &firma = DM->DatabaseFirma.database();
    PedidoTransferencia pedido;
    // The targets of the boxes ticked, checked in the order of the rows.
    for (const OperacaoFecho &o : m_mostradas.operacoes) {
        const Linha *l = linha(o.nome);
        if (!l || !l->caixa->isChecked())
            continue;
        // Uses the account now in the edit, which may differ from the operation's own target.
        const GrupoTransferencia grupo = o.grupo(l->conta->text());
        const QString erro = ValidarGrupo(firma, grupo);
        if (!erro.isEmpty()) {
            Mensagem(erro, ui::MessageType::Error, ui::Button::Ok);
            l->conta->setFocus();
            return;
        }
        pedido.grupos << grupo;
    }

    pedido.diario = ComboBoxDiario->currentData().toInt();
    pedido.nint = SpinEditNint->value();
    pedido.mes = SpinEditMes->value();
    pedido.dataLancamento = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    pedido.titulo = m_mostradas.titulo;
    // The locks are those of the open year, since the movements stay in the same file. Without the
    // main window or the common database, ano and bloqueios keep their defaults.
    if (Form1 && DM->DatabaseComum.Connected()) {
        pedido.ano = Form1->AnoActual;
        pedido.bloqueios = LerBloqueios(DM->DatabaseComum.database(), Form1->FirmaActual, Form1->AnoActual);
    }

    setACorrer(true);
    btnSair->setEnabled(false);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(false);
    ui::WidgetProgress progresso(ProgressBar1, AdvMemo1);
    bool concluida = false;
    try {
        TransferirSaldos(firma, pedido, Form1 ? Form1->TamanhoMaximoIntermedias : DefaultRollUpLimit, &progresso);
        concluida = true;
    } catch (const std::exception &e) {
        AvisarFalha(QStringLiteral("a transferência de saldos"), e);
    }
    // Runs after a failure as well as after a success.
    ActualizarDadosDaFirma();
    ProgressBar1->setValue(ProgressBar1->maximum());
    if (concluida)
        SomOk();
    // One run per showing: the run button and the box stay off.
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setEnabled(true);
    setACorrer(false);
    btnSair->setFocus();
}
