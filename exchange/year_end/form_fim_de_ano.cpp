#include "exchange/year_end/form_fim_de_ano.h"

#include "core/database/tdm.h"
#include "core/dialogs/imprimir_notas.h"
#include "core/dialogs/linha_botoes.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

namespace
{

constexpr int kDiarioPorDefeito = 30;

QString mensagemDe(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::Error *>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TFormFimDeAno::TFormFimDeAno(const QString &cabecalho, const QString &pergunta, const QString &textoGravar,
                             const QString &topicoAjuda, bool comNotas, QWidget *parent)
    : QDialog(parent), m_topicoAjuda(topicoAjuda)
{
    setWindowTitle(QStringLiteral(" Operações de fim de ano ..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    NxGroupHeader1 = entrada::TituloDialogo(cabecalho, this);
    NxGroupHeader1->setObjectName(QStringLiteral("NxGroupHeader1"));
    layout->addWidget(NxGroupHeader1);
    m_corpo = new QVBoxLayout;
    layout->addLayout(m_corpo);

    RzLabel1 = new QLabel(pergunta, this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this);
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    layout->addWidget(RzLabel1);
    layout->addWidget(CheckBoxConfirmar);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, textoGravar, QStringLiteral("&Cancelar"), BotaoAjuda::Interrogacao);
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    if (comNotas) {
        auto *titulo = new QLabel(QStringLiteral("Notas"), this);
        AdvMemo1 = new QPlainTextEdit(this);
        AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
        AdvMemo1->setReadOnly(true);
        AdvMemo1->setMinimumHeight(160);
        layout->addWidget(titulo);
        layout->addWidget(AdvMemo1, 1);
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setTextVisible(false);
        layout->addWidget(ProgressBar1);
        btnImprimirNotas = new QPushButton(QStringLiteral("Imprimir &Notas"), this);
        btnImprimirNotas->setObjectName(QStringLiteral("btnImprimirNotas"));
        botoes.linha->insertWidget(1, btnImprimirNotas); // beside help
        connect(btnImprimirNotas, &QPushButton::clicked, this, &TFormFimDeAno::btnImprimirNotasClick);
    }
    layout->addLayout(botoes.linha);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(CheckBoxConfirmar, &QCheckBox::toggled, this, &TFormFimDeAno::CheckBoxConfirmarClick);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormFimDeAno::reject);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormFimDeAno::btnAjudaClick);
}

int TFormFimDeAno::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormFimDeAno::Reiniciar()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    btnSair->setText(QStringLiteral("&Cancelar"));
    btnSair->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(true);
    CheckBoxConfirmar->setChecked(false);
    if (AdvMemo1) {
        AdvMemo1->clear();
        AdvMemo1->document()->setMetaInformation(QTextDocument::DocumentTitle, TituloNotas);
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(0);
    }
}

void TFormFimDeAno::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFormFimDeAno::btnAjudaClick()
{
    AbrirTopicoAjuda(m_topicoAjuda, this);
}

void TFormFimDeAno::btnImprimirNotasClick()
{
    // The title heads the printed notes.
    ImprimirNotas(*AdvMemo1, TituloNotas, TituloNotas, this);
    btnSair->setFocus();
}

QFormLayout *TFormFimDeAno::AdicionarDadosMovimentos(QComboBox *&diario, QSpinBox *&nint)
{
    auto *dados = new QGroupBox(QStringLiteral(" Dados para os movimentos "), this);
    auto *formulario = new QFormLayout(dados);
    diario = new QComboBox(dados);
    diario->setObjectName(QStringLiteral("ComboBoxDiario"));
    nint = new QSpinBox(dados);
    nint->setObjectName(QStringLiteral("SpinEditNint"));
    nint->setRange(1, 99999999);
    formulario->addRow(QStringLiteral("Diário"), diario);
    formulario->addRow(QStringLiteral("Número Interno"), nint);
    m_corpo->addWidget(dados);
    return formulario;
}

void TFormFimDeAno::PreencherDiarios(QComboBox *diarios)
{
    diarios->clear();
    if (!DM || !DM->DatabaseComum.Connected())
        return;
    db::Statement s(DM->DatabaseComum.database(),
                    QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
    while (s.step())
        diarios->addItem(s.asString(1), int(s.asInteger(0)));
    const int defeito = diarios->findData(kDiarioPorDefeito);
    diarios->setCurrentIndex(defeito >= 0 ? defeito : (diarios->count() > 0 ? 0 : -1));
}

void TFormFimDeAno::AvisarFalha(const QString &operacao, const std::exception &erro)
{
    const QString texto = QStringLiteral("Não foi possível concluir ") + operacao +
                          QStringLiteral(".\r\nNada foi alterado.\r\n\r\nMensagem de erro:\r\n\r\n") + mensagemDe(erro);
    if (AdvMemo1)
        AdvMemo1->appendPlainText(texto);
    Mensagem(texto, ui::MessageType::Error, ui::Button::Ok);
}

void TFormFimDeAno::ActualizarDadosDaFirma()
{
    if (!DM || !DM->DatabaseFirma.Connected())
        return;
    for (db::Cursor *c : {&DM->tbPlaGer, &DM->tbPlaAna, &DM->tbPlaCus, &DM->tbPlaMov})
        if (c->isOpen())
            c->refresh();
    if (DM->tbPlaGer.isOpen())
        DM->tbPlaGer.first();
}

void TFormFimDeAno::reject()
{
    if (!m_aCorrer)
        QDialog::reject();
}
