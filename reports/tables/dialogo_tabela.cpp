#include "reports/tables/dialogo_tabela.h"

#include "core/database/tdm.h"
#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "ledger/charts/pedidos_de_conta.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

DialogoTabela::DialogoTabela(const QString &cabecalho, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Manutenção de Tabelas"));
    setModal(true);
    LabelCabecalho = new QLabel(cabecalho, this);
    QFont f = LabelCabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    LabelCabecalho->setFont(f);
    m_campos = new QFormLayout;
    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Gravar"), QStringLiteral("&Sair"), BotaoAjuda::Texto);
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelCabecalho);
    layout->addLayout(m_campos);
    layout->addStretch();
    layout->addLayout(botoes.linha);
}

int DialogoTabela::Mostrar()
{
    if (ID)
        CentrarJanela(this, ID->JanelaPrincipal.data(), true, 0);
    // The row is read as stored now, not as the list last saw it: saving
    // writes back every field shown, and must not undo what another
    // workstation changed meanwhile.
    if (!aInserir() && !DM->Editar(tabela())) {
        ModoInserir = 0;
        return QDialog::Rejected;
    }
    FormShow();
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

void DialogoTabela::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Tabelas"), this);
}

void DialogoTabela::FormClose()
{
    db::Cursor &t = tabela();
    if (t.isOpen() && t.state() != db::CursorState::Browse)
        t.cancel();
    ModoInserir = 0;
}

bool DialogoTabela::prepararRegisto()
{
    db::Cursor &t = tabela();
    if (t.state() != db::CursorState::Browse)
        return true;
    if (aInserir()) {
        t.insert();
        return true;
    }
    return DM->Editar(t);
}

void DialogoTabela::gravarEFechar()
{
    if (DM->Gravar(tabela()))
        accept();
}

bool DialogoTabela::codigoExiste(const char *tabela, const char *campo, qint64 codigo) const
{
    // Table and field come from the dialog's own constants; the code is bound.
    return !DM->DatabaseComum.database()
                .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :c LIMIT 1")
                            .arg(QLatin1String(tabela), QLatin1String(campo)),
                        {{QStringLiteral(":c"), codigo}})
                .isNull();
}

bool DialogoTabela::codigoNovoAceite(QSpinBox *codigo, const char *tabela, const char *campo)
{
    if (codigo->value() == 0) {
        BeepErro();
    } else if (codigoExiste(tabela, campo, codigo->value())) {
        Mensagem(QString::fromUtf8(kTextoCodigoExistente), ui::MessageType::Error, ui::Button::Ok);
    } else {
        return true;
    }
    codigo->setFocus();
    return false;
}

QWidget *DialogoTabela::campoConta(QLineEdit *&campo, QToolButton *&botao)
{
    auto *linha = new QWidget(this);
    auto *l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    campo = new QLineEdit(linha);
    campo->setMaxLength(15);
    botao = new QToolButton(linha);
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(QStringLiteral("Mostrar Plano Geral (Ctrl+Enter)"));
    botao->setFocusPolicy(Qt::NoFocus);
    l->addWidget(campo, 1);
    l->addWidget(botao);
    QLineEdit *alvo = campo;
    connect(botao, &QToolButton::clicked, this, [this, alvo] { escolherConta(alvo); });
    auto *atalho = new QShortcut(campo);
    atalho->setKey(QKeySequence(Qt::CTRL | Qt::Key_Return));
    atalho->setContext(Qt::WidgetShortcut);
    connect(atalho, &QShortcut::activated, this, [this, alvo] { escolherConta(alvo); });
    return linha;
}

void DialogoTabela::escolherConta(QLineEdit *campo)
{
    const std::optional<QString> escolha = PedirEscolhaDeConta(Chart::Geral, campo->text());
    if (escolha && *escolha != campo->text())
        campo->setText(*escolha);
    campo->setFocus();
}
