#include "ledger/charts/form_plano_inserir.h"

#include "core/charts/roll_up.h"
#include "core/database/tdm.h"
#include "core/dialogs/caixa_paises.h"
#include "core/helpers/numbers.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "ledger/charts/pedidos_de_conta.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "platform/db/cursor.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormPlanoGerInserir *FormPlanoGerInserir = nullptr;
TFormPlanoAnaInserir *FormPlanoAnaInserir = nullptr;
TFormPlanoCusInserir *FormPlanoCusInserir = nullptr;

namespace
{

QString campo(Chart chart, const char *sufixo)
{
    const char *prefixo = chart == Chart::Geral ? "Pla" : chart == Chart::Analitico ? "Ana" : "Cus";
    return QLatin1String(prefixo) + QLatin1String(sufixo);
}

int limiteIntermedias()
{
    return Form1 ? clampRollUpLimit(Form1->TamanhoMaximoIntermedias) : DefaultRollUpLimit;
}

} // namespace

TFormPlanoInserir *DialogoDoPlano(Chart chart)
{
    switch (chart) {
    case Chart::Geral:
        return FormPlanoGerInserir;
    case Chart::Analitico:
        return FormPlanoAnaInserir;
    case Chart::Custos:
        return FormPlanoCusInserir;
    }
    return nullptr;
}

QString NomeDoCursorDoPlano(Chart chart)
{
    return chart == Chart::Geral       ? QStringLiteral("tbPlaGer")
           : chart == Chart::Analitico ? QStringLiteral("tbPlaAna")
                                       : QStringLiteral("tbPlaCus");
}

TFormPlanoInserir::TFormPlanoInserir(Chart chart, QWidget *parent) : QDialog(parent), m_chart(chart)
{
    criar();
    DefinirTopicoAjuda(this, QStringLiteral("Planos_de_Contas"));
}

TFormPlanoInserir::~TFormPlanoInserir() = default;

db::Cursor &TFormPlanoInserir::cursor() const
{
    switch (m_chart) {
    case Chart::Geral:
        return DM->tbPlaGer;
    case Chart::Analitico:
        return DM->tbPlaAna;
    case Chart::Custos:
        break;
    }
    return DM->tbPlaCus;
}

void TFormPlanoInserir::criar()
{
    setWindowTitle(QStringLiteral(" Manutenção de Contas"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    LabelHeader = new QLabel(m_chart == Chart::Geral       ? QStringLiteral("Planos de Contas Geral")
                             : m_chart == Chart::Analitico ? QStringLiteral("Planos de Contas Analítico")
                                                           : QStringLiteral("Centros de Custo"),
                             this);
    QFont f = LabelHeader->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    LabelHeader->setFont(f);
    layout->addWidget(LabelHeader);

    RadioGroupTipo = new QGroupBox(QStringLiteral(" Tipo de Conta "), this);
    auto *tipos = new QHBoxLayout(RadioGroupTipo);
    m_tipos = new QButtonGroup(this);
    QStringList textos{QStringLiteral("&Movimento"), QStringLiteral("&Intermédia"), QStringLiteral("&Razão")};
    if (m_chart == Chart::Geral)
        textos << QStringLiteral("Classe");
    for (int i = 0; i < textos.size(); ++i) {
        auto *item = new QRadioButton(textos[i], RadioGroupTipo);
        m_tipos->addButton(item, i);
        tipos->addWidget(item);
        ItensTipo << item;
        item->installEventFilter(this);
    }
    RadioGroupTipo->installEventFilter(this);
    connect(m_tipos, &QButtonGroup::idClicked, this, [this] { RadioGroupTipoChange(); });
    layout->addWidget(RadioGroupTipo);

    auto *dados = new QGroupBox(QStringLiteral(" Dados da Conta "), this);
    auto *gDados = new QGridLayout(dados);
    EditConta = new QLineEdit(dados);
    EditConta->setMaxLength(15);
    EditConta->installEventFilter(this);
    EditDesc = new QLineEdit(dados);
    EditDesc->setMaxLength(50);
    auto *lConta = new QLabel(QStringLiteral("&Conta"), dados);
    lConta->setBuddy(EditConta);
    auto *lDesc = new QLabel(QStringLiteral("&Descritivo"), dados);
    lDesc->setBuddy(EditDesc);
    gDados->addWidget(lConta, 0, 0);
    gDados->addWidget(EditConta, 0, 1);
    gDados->addWidget(lDesc, 1, 0);
    gDados->addWidget(EditDesc, 1, 1);
    layout->addWidget(dados);

    // A field with a button that opens the picker, also by Ctrl+Enter.
    const auto reflexao = [this](QGridLayout *g, int linha, const QString &texto, const QString &dica, QLabel *&label,
                                 QLineEdit *&edit, QToolButton *&botao, Chart reflexo) {
        label = new QLabel(texto);
        edit = new QLineEdit;
        edit->setMaxLength(15);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        botao = new QToolButton;
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(dica);
        connect(botao, &QToolButton::clicked, this, [this, reflexo] { EditReflexaoButtonClick(reflexo); });
        g->addWidget(label, linha, 0);
        g->addWidget(edit, linha, 1);
        g->addWidget(botao, linha, 2);
    };
    if (m_chart == Chart::Geral) {
        auto *grupo = new QGroupBox(QStringLiteral(" Reflexões automáticas "), this);
        auto *g = new QGridLayout(grupo);
        reflexao(g, 0, QStringLiteral("Conta &Analítica"), QStringLiteral("Mostrar Plano Analítico (Ctrl+Enter)"),
                 LabelAna, EditAna, btnAna, Chart::Analitico);
        reflexao(g, 1, QStringLiteral("Centro de C&usto"), QStringLiteral("Mostrar os Centros de Custo (Ctrl+Enter)"),
                 LabelCus, EditCus, btnCus, Chart::Custos);
        layout->addWidget(grupo);

        auto *clientes = new QGroupBox(QStringLiteral(" Clientes e Fornecedores "), this);
        auto *gc = new QGridLayout(clientes);
        EditContrib = new QLineEdit(clientes);
        EditContrib->setMaxLength(12);
        EditContrib->installEventFilter(this);
        EditPais = new CaixaPaises(clientes);
        btnTabPaises = new QToolButton(clientes);
        btnTabPaises->setText(QStringLiteral("..."));
        btnTabPaises->setToolTip(QStringLiteral("Tabela de Países"));
        connect(btnTabPaises, &QToolButton::clicked, this, [this] { btnTabPaisesClick(); });
        EditNumGes = new QLineEdit(clientes);
        EditNumGes->setValidator(new QIntValidator(0, 999999999, EditNumGes));
        EditNumGes->installEventFilter(this);
        auto *lContrib = new QLabel(QStringLiteral("&Número de Contribuinte"), clientes);
        lContrib->setBuddy(EditContrib);
        auto *lPais = new QLabel(QStringLiteral("&País"), clientes);
        lPais->setBuddy(EditPais);
        auto *lNumGes = new QLabel(QStringLiteral("Número no programa de &Gestão / Facturação"), clientes);
        lNumGes->setBuddy(EditNumGes);
        gc->addWidget(lContrib, 0, 0);
        gc->addWidget(EditContrib, 0, 1);
        gc->addWidget(lPais, 1, 0);
        gc->addWidget(EditPais, 1, 1);
        gc->addWidget(btnTabPaises, 1, 2);
        gc->addWidget(lNumGes, 2, 0);
        gc->addWidget(EditNumGes, 2, 1);
        layout->addWidget(clientes);
    } else if (m_chart == Chart::Analitico) {
        auto *grupo = new QGroupBox(QStringLiteral(" Reflexões automáticas "), this);
        auto *g = new QGridLayout(grupo);
        reflexao(g, 0, QStringLiteral("Conta &Geral"), QStringLiteral("Mostrar Plano Geral (Ctrl+Enter)"), LabelGer,
                 EditGer, btnGer, Chart::Geral);
        layout->addWidget(grupo);
    }

    GroupBoxAbrir = new QGroupBox(QStringLiteral(" Contas Acumuladoras "), this);
    auto *ga = new QGridLayout(GroupBoxAbrir);
    EditContaRaz = new QLineEdit(GroupBoxAbrir);
    EditContaRaz->setReadOnly(true);
    EditDescRaz = new QLineEdit(GroupBoxAbrir);
    EditDescRaz->setMaxLength(50);
    EditContaInt = new QLineEdit(GroupBoxAbrir);
    EditContaInt->setReadOnly(true);
    EditDescInt = new QLineEdit(GroupBoxAbrir);
    EditDescInt->setMaxLength(50);
    ga->addWidget(new QLabel(QStringLiteral("Razão"), GroupBoxAbrir), 0, 0);
    ga->addWidget(EditContaRaz, 0, 1);
    ga->addWidget(EditDescRaz, 0, 2);
    ga->addWidget(new QLabel(QStringLiteral("Intermédia"), GroupBoxAbrir), 1, 0);
    ga->addWidget(EditContaInt, 1, 1);
    ga->addWidget(EditDescInt, 1, 2);
    layout->addWidget(GroupBoxAbrir);

    auto *botoes = new QHBoxLayout;
    btnAjuda = new QPushButton(QStringLiteral("?"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setToolTip(QStringLiteral("Ajuda"));
    btnAjuda->setAutoDefault(false);
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setAutoDefault(false);
    btnSair->installEventFilter(this);
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });

    // Enter moves to the next field in the edits, as Tab does.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
}

QString TFormPlanoInserir::TipoEscolhido() const
{
    static const QStringList valores{QStringLiteral("M"), QStringLiteral("I"), QStringLiteral("R"),
                                     QStringLiteral("C")};
    const int id = m_tipos->checkedId();
    return id >= 0 ? valores.value(id) : QString();
}

void TFormPlanoInserir::EscolherTipo(const QString &tipo)
{
    static const QStringList valores{QStringLiteral("M"), QStringLiteral("I"), QStringLiteral("R"),
                                     QStringLiteral("C")};
    const int i = valores.indexOf(tipo);
    if (i >= 0 && i < ItensTipo.size())
        ItensTipo[i]->setChecked(true);
}

QLineEdit *TFormPlanoInserir::campoDaReflexao(Chart reflexo) const
{
    return reflexo == Chart::Analitico ? EditAna : reflexo == Chart::Custos ? EditCus : EditGer;
}

void TFormPlanoInserir::carregarDoCursor()
{
    const db::Cursor &c = cursor();
    EscolherTipo(c.asString(campo(m_chart, "Tip")));
    EditConta->setText(c.asString(campo(m_chart, "Con")));
    EditDesc->setText(c.asString(campo(m_chart, "Des")));
    if (m_chart == Chart::Geral) {
        EditAna->setText(c.asString(QStringLiteral("PlaAna")));
        EditCus->setText(c.asString(QStringLiteral("PlaCus")));
        EditContrib->setText(c.asString(QStringLiteral("PlaContrib")));
        EditPais->Carregar(c.asString(QStringLiteral("PlaPais")));
        EditNumGes->setText(c.isNull(QStringLiteral("PlaNumGes")) ? QString()
                                                                  : c.asString(QStringLiteral("PlaNumGes")));
    } else if (m_chart == Chart::Analitico) {
        EditGer->setText(c.asString(QStringLiteral("AnaGer")));
    }
}

void TFormPlanoInserir::escreverNoCursor()
{
    db::Cursor &c = cursor();
    if (c.state() == db::CursorState::Insert) {
        c.setString(campo(m_chart, "Tip"), TipoEscolhido());
        c.setString(campo(m_chart, "Con"), EditConta->text());
    }
    c.setString(campo(m_chart, "Des"), EditDesc->text());
    if (m_chart == Chart::Geral) {
        c.setString(QStringLiteral("PlaAna"), EditAna->text());
        c.setString(QStringLiteral("PlaCus"), EditCus->text());
        c.setString(QStringLiteral("PlaContrib"), EditContrib->text());
        c.setString(QStringLiteral("PlaPais"), EditPais->Sigla());
        if (EditNumGes->text().isEmpty())
            c.setValue(QStringLiteral("PlaNumGes"), QVariant());
        else
            c.setInteger(QStringLiteral("PlaNumGes"), EditNumGes->text().toLongLong());
    } else if (m_chart == Chart::Analitico) {
        c.setString(QStringLiteral("AnaGer"), EditGer->text());
    }
}

int TFormPlanoInserir::Mostrar()
{
    FormShow();
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

void TFormPlanoInserir::activarReflexoes(bool activo)
{
    QList<QWidget *> reflexoes;
    reflexoes << LabelAna << EditAna << btnAna << LabelCus << EditCus << btnCus << LabelGer << EditGer << btnGer;
    for (QWidget *w : reflexoes)
        if (w)
            w->setEnabled(activo);
}

void TFormPlanoInserir::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    SaltarValidacao = false;
    carregarDoCursor();
    m_propostas = {};
    m_codigoPreparado.clear();
    m_tipoPreparado.clear();
    for (QLineEdit *e : {EditContaRaz, EditDescRaz, EditContaInt, EditDescInt})
        e->clear();
    EditDescInt->setEnabled(false);
    EditDescRaz->setEnabled(false);
    GroupBoxAbrir->setEnabled(false);
    activarReflexoes(TipoEscolhido() == QLatin1String("M"));

    const bool inserir = cursor().state() == db::CursorState::Insert;
    RadioGroupTipo->setEnabled(inserir);
    EditConta->setEnabled(inserir);
    if (inserir) {
        EditConta->setFocus();
    } else {
        PrepararContasAcumuladoras();
        btnSair->setFocus();
    }
}

void TFormPlanoInserir::FormClose()
{
    db::Cursor &c = cursor();
    if (c.isOpen() && c.state() != db::CursorState::Browse)
        c.cancel();
    SaltarValidacao = true;
}

void TFormPlanoInserir::RadioGroupTipoChange()
{
    // Only the general and analytic dialogs have reflections to switch.
    activarReflexoes(TipoEscolhido() == QLatin1String("M"));
}

bool TFormPlanoInserir::ValidarEstrutura()
{
    const auto recusa = ::ValidarEstrutura(cursor().database(), m_chart, EditConta->text(), TipoEscolhido(),
                                           cursor().state() == db::CursorState::Insert, limiteIntermedias());
    if (!recusa)
        return true;
    Mensagem(recusa->texto, ui::MessageType::Error, ui::Button::Ok, recusa->caption);
    return false;
}

void TFormPlanoInserir::PrepararContasAcumuladoras()
{
    m_propostas = ::PrepararContasAcumuladoras(cursor().database(), m_chart, EditConta->text(), TipoEscolhido());
    m_codigoPreparado = EditConta->text();
    m_tipoPreparado = TipoEscolhido();
    EditContaRaz->setText(m_propostas.contaRaz);
    EditDescRaz->setText(m_propostas.descRaz);
    EditContaInt->setText(m_propostas.contaInt);
    EditDescInt->setText(m_propostas.descInt);
    EditDescRaz->setEnabled(m_propostas.razNova);
    EditDescInt->setEnabled(m_propostas.intNova);
    GroupBoxAbrir->setEnabled(m_propostas.razNova || m_propostas.intNova);
}

void TFormPlanoInserir::EditContaExit()
{
    if (SaltarValidacao || !isVisible())
        return;
    // Leaving towards "&Sair" or the type group does not check the code.
    QWidget *destino = QApplication::focusWidget();
    if (destino == btnSair || (destino && RadioGroupTipo->isAncestorOf(destino)))
        return;
    if (ValidarEstrutura())
        PrepararContasAcumuladoras();
    else
        EditConta->setFocus();
}

void TFormPlanoInserir::EditContribExit()
{
    if (!EditContrib || !EditPais)
        return;
    EditPais->Escolher(
        PaisAoSairDoContribuinte(EditContrib->text(), EditPais->Sigla(), PlanoDoFicheiro(cursor().database())));
}

void TFormPlanoInserir::EditReflexaoButtonClick(Chart reflexo)
{
    QLineEdit *edit = campoDaReflexao(reflexo);
    if (!edit)
        return;
    const std::optional<QString> escolha = PedirEscolhaDeConta(reflexo, edit->text());
    if (!escolha)
        return;
    if (*escolha != edit->text())
        edit->setText(*escolha);
    edit->setFocus();
}

QString TFormPlanoInserir::NovaContaDoSeletor(const QString &texto, bool porDescricao)
{
    const ChartInfo &info = chartInfo(m_chart);
    db::Cursor &plano = cursor();
    if (!plano.isOpen())
        plano.open();
    plano.insert();
    plano.setString(QLatin1String(info.typeField), QStringLiteral("M"));
    plano.setString(QLatin1String(porDescricao ? info.descField : info.codeField), texto);

    // A new account from the picker is chosen at once; its reflections are
    // set later from the charts.
    QList<QWidget *> escondidos;
    const QList<QWidget *> reflexoes = {LabelAna, EditAna,  btnAna,  LabelCus, EditCus,
                                        btnCus,   LabelGer, EditGer, btnGer};
    for (QWidget *w : reflexoes)
        if (w && !w->isHidden()) {
            w->hide();
            escondidos << w;
        }
    setWindowTitle(QStringLiteral(" Nova conta ..."));
    Mostrar();
    for (QWidget *w : escondidos)
        w->show();
    return plano.isEmpty() ? QString() : plano.asString(QLatin1String(info.codeField));
}

void TFormPlanoInserir::registar(bool activo)
{
    if (activo)
        RegistarNovaConta(m_chart, [this](const QString &texto, bool porDescricao) {
            return NovaContaDoSeletor(texto, porDescricao);
        });
    else
        RegistarNovaConta(m_chart, {});
}

void TFormPlanoInserir::btnTabPaisesClick()
{
    if (!ExecutarOpcaoRegistada(QStringLiteral("TFormTabPaises"))) {
        ui::MessageRequest pedido;
        pedido.owner = this;
        pedido.text = QStringLiteral("Opção não disponível");
        pedido.type = ui::MessageType::Warning;
        pedido.system = true;
        ui::interaction().message(pedido);
        return;
    }
    EditPais->Recarregar();
}

void TFormPlanoInserir::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Planos_de_Contas"), this);
}

void TFormPlanoInserir::btnGravarClick()
{
    db::Cursor &c = cursor();
    if (c.state() == db::CursorState::Browse) {
        accept();
        return;
    }
    if (EditConta->text().isEmpty()) {
        Mensagem(QStringLiteral("O número da conta não está preenchido"), ui::MessageType::Error, ui::Button::Ok,
                 QStringLiteral(" Erro: Conta não preenchida"));
        EditConta->setFocus();
        return;
    }
    if (!ValidarEstrutura()) {
        EditConta->setFocus();
        return;
    }
    // The code may have been changed without leaving its field.
    if (m_codigoPreparado != EditConta->text() || m_tipoPreparado != TipoEscolhido())
        PrepararContasAcumuladoras();

    db::Database &base = c.database();
    for (const auto &[reflexo, edit] :
         {std::pair{Chart::Analitico, EditAna}, std::pair{Chart::Custos, EditCus}, std::pair{Chart::Geral, EditGer}}) {
        if (!edit)
            continue;
        if (const auto recusa = VerificarReflexao(base, reflexo, edit->text())) {
            Mensagem(recusa->texto, ui::MessageType::Error, ui::Button::Ok, recusa->caption);
            edit->setFocus();
            return;
        }
    }
    if (EditDescRaz->isEnabled() && !EditContaRaz->text().isEmpty() && EditDescRaz->text().isEmpty()) {
        Mensagem(QStringLiteral("Preencha a descrição da nova conta de Razão"), ui::MessageType::Error, ui::Button::Ok,
                 QStringLiteral(" Erro: Estrutura incorrecta"));
        EditDescRaz->setFocus();
        return;
    }
    if (EditContrib && EditPais->Sigla() == QLatin1String("PT") && !EditContrib->text().isEmpty() &&
        !NifValido(EditContrib->text())) {
        ui::MessageRequest pedido;
        pedido.owner = this;
        pedido.caption = QStringLiteral("Contribuinte inválido");
        pedido.text = QStringLiteral("Esse Número de Contribuinte é inválido para Portugal.\r\n\r\n* * * * *      "
                                     "Deseja manter este número ?      * * * * *");
        pedido.type = ui::MessageType::Warning;
        pedido.buttons = ui::Button::Yes | ui::Button::No;
        pedido.defaultButton = ui::Button::No;
        pedido.system = true;
        if (ui::interaction().message(pedido) != ui::ModalResult::Yes) {
            EditContrib->setFocus();
            return;
        }
    }
    if (gravar())
        accept();
}

bool TFormPlanoInserir::gravar()
{
    db::Cursor &c = cursor();
    db::Database &base = c.database();
    ContasAcumuladoras propostas = m_propostas;
    propostas.descRaz = EditDescRaz->isEnabled() ? EditDescRaz->text() : QString();
    propostas.razNova = propostas.razNova && EditDescRaz->isEnabled();
    propostas.descInt = EditDescInt->isEnabled() ? EditDescInt->text() : QString();
    propostas.intNova = propostas.intNova && EditDescInt->isEnabled();
    const QString code = EditConta->text();

    bool criouPropostas = false;
    for (;;) {
        try {
            escreverNoCursor();
            // The account and its proposed parents are written together or
            // not at all; the parents go first so that a refused post
            // leaves nothing behind and the row still in the dialog.
            db::Transaction transaction(base);
            criouPropostas = CriarContasAcumuladoras(base, m_chart, propostas);
            c.post();
            transaction.commit();
            break;
        } catch (const db::Error &e) {
            if (c.state() == db::CursorState::Browse) {
                // Posted, then the commit failed: the row is gone again.
                c.refresh();
                Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
                return true;
            }
            const DataAction accao = DM->TablePostError(e, NomeDoCursorDoPlano(m_chart));
            if (accao != DataAction::Retry && accao != DataAction::RefreshRetry)
                return false;
        }
    }
    if (criouPropostas) {
        c.refresh();
        c.locate({campo(m_chart, "Con")}, {code});
    }
    return true;
}

bool TFormPlanoInserir::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == btnSair || watched == RadioGroupTipo || ItensTipo.contains(watched))
            SaltarValidacao = true;
        break;
    case QEvent::Leave:
        if (watched == btnSair)
            SaltarValidacao = false;
        break;
    case QEvent::FocusIn:
        if (watched == EditConta)
            SaltarValidacao = false;
        break;
    case QEvent::FocusOut:
        if (watched == EditConta)
            EditContaExit();
        else if (watched == EditContrib || watched == EditNumGes)
            EditContribExit();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            if (watched == EditAna)
                EditReflexaoButtonClick(Chart::Analitico);
            else if (watched == EditCus)
                EditReflexaoButtonClick(Chart::Custos);
            else if (watched == EditGer)
                EditReflexaoButtonClick(Chart::Geral);
            else
                break;
            return true;
        }
        if (enter && qobject_cast<QLineEdit *>(watched)) {
            focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

TFormPlanoGerInserir::TFormPlanoGerInserir(QWidget *parent) : TFormPlanoInserir(Chart::Geral, parent)
{
    setObjectName(QStringLiteral("FormPlanoGerInserir"));
    FormPlanoGerInserir = this;
    registar(true);
}
TFormPlanoGerInserir::~TFormPlanoGerInserir()
{
    if (FormPlanoGerInserir == this) {
        FormPlanoGerInserir = nullptr;
        registar(false);
    }
}

TFormPlanoAnaInserir::TFormPlanoAnaInserir(QWidget *parent) : TFormPlanoInserir(Chart::Analitico, parent)
{
    setObjectName(QStringLiteral("FormPlanoAnaInserir"));
    FormPlanoAnaInserir = this;
    registar(true);
}
TFormPlanoAnaInserir::~TFormPlanoAnaInserir()
{
    if (FormPlanoAnaInserir == this) {
        FormPlanoAnaInserir = nullptr;
        registar(false);
    }
}

TFormPlanoCusInserir::TFormPlanoCusInserir(QWidget *parent) : TFormPlanoInserir(Chart::Custos, parent)
{
    setObjectName(QStringLiteral("FormPlanoCusInserir"));
    FormPlanoCusInserir = this;
    registar(true);
}
TFormPlanoCusInserir::~TFormPlanoCusInserir()
{
    if (FormPlanoCusInserir == this) {
        FormPlanoCusInserir = nullptr;
        registar(false);
    }
}
