#include "exchange/year_end/form_fim_de_ano_transferencias.h"

#include "core/charts/chart.h"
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
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

TFormFimDeAnoTransferencias::TFormFimDeAnoTransferencias(const QString &cabecalho, qint64 nintPorDefeito,
                                                         const QString &titulo, QWidget *parent)
    : TFormFimDeAno(cabecalho, QStringLiteral("Confirma a transferência de saldos ?"), QStringLiteral("&Transferir"),
                    QStringLiteral("TransferenciasParaClasse8"), true, parent),
      m_nintPorDefeito(nintPorDefeito), m_titulo(titulo)
{
    auto *operacoes = new QGroupBox(QStringLiteral(" Operações a executar "), this);
    m_operacoes = new QVBoxLayout(operacoes);

    Corpo()->addWidget(operacoes);
    QFormLayout *dados = AdicionarDadosMovimentos(ComboBoxDiario, SpinEditNint);
    SpinEditMes = new QSpinBox(this);
    SpinEditMes->setObjectName(QStringLiteral("SpinEditMes"));
    SpinEditMes->setRange(12, 14);
    SpinEditMes->setValue(14);
    dados->addRow(QStringLiteral("Mês para os movimentos"), SpinEditMes);
}

TFormFimDeAnoTransferencias::LinhaGrupo TFormFimDeAnoTransferencias::AdicionarGrupo(const char *nomeCaixa,
                                                                                    const QString &texto,
                                                                                    const char *nomeConta, int tag,
                                                                                    const QString &conta)
{
    auto *caixa = new QCheckBox(texto, this);
    caixa->setObjectName(QLatin1String(nomeCaixa));
    caixa->setChecked(true);
    auto *edit = new QLineEdit(conta, this);
    edit->setObjectName(QLatin1String(nomeConta));
    edit->setProperty("Tag", tag);
    edit->setMaxLength(15);
    QAction *botao =
        edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    botao->setToolTip(QStringLiteral("Mostrar Plano Geral (Ctrl+Enter)"));
    connect(botao, &QAction::triggered, this, [this, edit] { SeleccionarContaButtonClick(edit); });
    for (const QKeySequence &tecla :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *atalho = new QShortcut(tecla, edit, nullptr, nullptr, Qt::WidgetShortcut);
        connect(atalho, &QShortcut::activated, this, [this, edit] { SeleccionarContaButtonClick(edit); });
    }
    auto *linha = new QHBoxLayout;
    linha->addWidget(caixa, 1);
    linha->addWidget(edit);
    m_operacoes->addLayout(linha);
    return {caixa, edit};
}

void TFormFimDeAnoTransferencias::FormShow()
{
    Reiniciar();
    PreencherDiarios(ComboBoxDiario);
    SpinEditNint->setValue(int(m_nintPorDefeito));
}

void TFormFimDeAnoTransferencias::SeleccionarContaButtonClick(QLineEdit *edit)
{
    const std::optional<QString> escolhida = PedirEscolhaDeConta(Chart::Geral, edit->text());
    if (escolhida && *escolhida != edit->text())
        edit->setText(*escolhida);
}

void TFormFimDeAnoTransferencias::btnGravarClick()
{
    if (!DM)
        return;
    db::Database &firma = DM->DatabaseFirma.database();
    for (QLineEdit *edit : DestinosAValidar()) {
        const QString erro = ValidarContaDestino(firma, edit->text());
        if (!erro.isEmpty()) {
            Mensagem(erro, ui::MessageType::Error, ui::Button::Ok);
            edit->setFocus();
            return;
        }
    }

    PedidoTransferencia pedido;
    pedido.grupos = Grupos();
    pedido.diario = ComboBoxDiario->currentData().toInt();
    pedido.nint = SpinEditNint->value();
    pedido.mes = SpinEditMes->value();
    pedido.dataLancamento = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    pedido.titulo = m_titulo;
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
