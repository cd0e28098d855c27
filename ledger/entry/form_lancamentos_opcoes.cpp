/*
 * Lets the user tick five options for entering journal lines and puts them into force. FormShow
 * fills the boxes from the main window, and btnGravarClick copies them back there and then to the
 * settings file. Nothing is written before that click, so leaving by btnSair drops the changes.
 * Both the main window and the settings file may be absent, and the code passes over whichever is.
 */
#include "ledger/entry/form_lancamentos_opcoes.h"

#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/journal/gravar_opcoes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormLancamentosOpcoes *FormLancamentosOpcoes = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormLancamentosOpcoes");
}

TFormLancamentosOpcoes::TFormLancamentosOpcoes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosOpcoes"));
    DefinirTopicoAjuda(this, QStringLiteral("Lancamentos_Normais"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = entrada::TituloDialogo(QStringLiteral("Opções nos lançamentos"), this);
    layout->addWidget(titulo);

    // Creates a box and adds it to the layout at once, so the order of the calls below is the
    // order on screen. The dialog owns the boxes as their parent.
    const auto caixa = [&](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        layout->addWidget(c);
        return c;
    };
    CheckBoxLimpaGeral =
        caixa("CheckBoxLimpaGeral", QStringLiteral("Limpar a conta geral quando terminar um lançamento"));
    CheckBoxLimpaValor = caixa("CheckBoxLimpaValor", QStringLiteral("Limpar o valor quando terminar um lançamento"));
    CheckBoxLimpaDescricao =
        caixa("CheckBoxLimpaDescricao", QStringLiteral("Limpar a descrição quando terminar um lançamento"));
    CheckBoxUsarRefAuto =
        caixa("CheckBoxUsarRefAuto", QStringLiteral("Usar Analítica e C. Custo nos códigos com reflexões automáticas"));
    CheckBoxAceitaZero = caixa("CheckBoxAceitaZero", QStringLiteral("Aceitar lançamentos com o valor a zero"));

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Gravar"), QStringLiteral("&Sair"), BotaoAjuda::Texto);
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    layout->addLayout(botoes.linha);

    connect(btnGravar, &QPushButton::clicked, this, &TFormLancamentosOpcoes::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormLancamentosOpcoes::btnAjudaClick);

    m_instancia.Tomar(FormLancamentosOpcoes, this, kClasse, [this] { return Mostrar(); });
}

// The boxes are reloaded at each showing, so ticks left behind by a cancelled visit do not come
// back.
int TFormLancamentosOpcoes::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormLancamentosOpcoes::FormShow()
{
    // The values come from the running main window and not from the file, so options that could
    // not be saved earlier still show as they are in force.
    if (Form1) {
        CentrarJanela(this, Form1, true, 0);
        CheckBoxLimpaGeral->setChecked(Form1->LimparConta);
        CheckBoxLimpaValor->setChecked(Form1->LimparValor);
        CheckBoxLimpaDescricao->setChecked(Form1->LimparDescricao);
        CheckBoxUsarRefAuto->setChecked(Form1->ReflexoesContrapartidas);
        CheckBoxAceitaZero->setChecked(Form1->AceitaValorZero);
    } else {
        // Without a main window the boxes show the defaults that the options structure gives
        // itself.
        const OpcoesLancamentos defeito;
        CheckBoxLimpaGeral->setChecked(defeito.LimparConta);
        CheckBoxLimpaValor->setChecked(defeito.LimparValor);
        CheckBoxLimpaDescricao->setChecked(defeito.LimparDescricao);
        CheckBoxUsarRefAuto->setChecked(defeito.ReflexoesContrapartidas);
        CheckBoxAceitaZero->setChecked(defeito.AceitaValorZero);
    }
    // The focus starts on the button that changes nothing, so a key that presses the focused
    // button leaves the options alone.
    btnSair->setFocus();
}

void TFormLancamentosOpcoes::btnGravarClick()
{
    // The boxes are read once into one structure, so the main window and the file receive the same
    // five values. An option added to the dialog needs a line here, in the copy to Form1 and in
    // both branches of FormShow.
    OpcoesLancamentos o;
    o.LimparConta = CheckBoxLimpaGeral->isChecked();
    o.LimparValor = CheckBoxLimpaValor->isChecked();
    o.LimparDescricao = CheckBoxLimpaDescricao->isChecked();
    o.ReflexoesContrapartidas = CheckBoxUsarRefAuto->isChecked();
    o.AceitaValorZero = CheckBoxAceitaZero->isChecked();
    if (Form1) {
        Form1->LimparConta = o.LimparConta;
        Form1->LimparValor = o.LimparValor;
        Form1->LimparDescricao = o.LimparDescricao;
        Form1->ReflexoesContrapartidas = o.ReflexoesContrapartidas;
        Form1->AceitaValorZero = o.AceitaValorZero;
    }
    // The options hold for this run even when the file cannot take them;
    // the user is told they will not survive a restart.
    if (FicheiroConfiguracao && !GravarOpcoesLancamentos(*FicheiroConfiguracao, o))
        Mensagem(QStringLiteral("Não foi possível gravar as opções no ficheiro de configuração."),
                 ui::MessageType::Error, ui::Button::Ok);
    // The dialog closes as accepted even after a failed save, because the options are already in
    // force.
    accept();
}

void TFormLancamentosOpcoes::btnAjudaClick()
{
    // This is the topic the constructor ties to the dialog, so the two names have to change
    // together.
    AbrirTopicoAjuda(QStringLiteral("Lancamentos_Normais"), this);
}
