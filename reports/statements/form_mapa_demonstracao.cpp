/*
 * Holds what the statement forms share: the dialog's layout, the sources of data, the check of the
 * table's account lists and the last steps to the report. Showing the dialog sets its defaults,
 * and each activation reads the company's plan and refills the notes. The print button runs the
 * derived form's BtnImprimirClick, which can take its balances from Planos() and finish in
 * ImprimirCelulas(). Fontes() leads to the databases, either those fixed in m_fontes or the ones
 * the program has open.
 */
#include "reports/statements/form_mapa_demonstracao.h"

#include "reports/dialogs/botoes_mapa.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/dialogs/imprimir_notas.h"
#include "core/helpers/file_check.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "platform/db/error.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_files.h"
#include "reports/runner/report_runner.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Turns a closed common database into a db::Error, so print code can call it inside its try and
// needs no null check.
db::Database &FontesDemonstracao::Comum() const
{
    if (!comum)
        throw db::Error(db::Error::Kind::NotFound, QStringLiteral("A base de dados comum não está aberta."));
    return *comum;
}

FontesDemonstracao FontesDoPrograma()
{
    FontesDemonstracao f;
    // DM can be null, and each database can be closed on its own; what is not open stays a null
    // pointer for the caller to test.
    if (DM) {
        if (DM->DatabaseComum.Connected())
            f.comum = &DM->DatabaseComum.database();
        if (DM->DatabaseFirma.Connected())
            f.firma = &DM->DatabaseFirma.database();
    }
    f.contexto = ContextoMapaDoPrograma();
    const int firma = f.contexto.firma;
    const int ano = f.contexto.ano;
    // The numbers are captured by value because the function is called after this one has
    // returned. The previous year is not opened until Planos(true) calls it.
    f.planoAnoAnterior = [firma, ano] { return PlanoDoAnoAnterior(firma, ano); };
    return f;
}

std::optional<PlanoValores> PlanoDoAnoAnterior(int firmaActual, int anoActual)
{
    if (!DM || firmaActual < 0 || !OpenAnoAnterior(firmaActual, anoActual))
        return std::nullopt;
    // Built only after a successful open, so the connection is closed on both the normal return
    // and the exception; the plan has been read by the time the destructor runs.
    struct Desligar {
        ~Desligar() { DM->DbNovoAno.Disconnect(); }
    } desligar;
    try {
        return PlanoValores::Ler(DM->DbNovoAno.database());
    } catch (const db::Error &) {
        // A previous year that cannot be read prints as zeros, as one that
        // does not exist.
        return std::nullopt;
    }
}

void DefinirVariaveisMapa(const VariaveisMapa &variaveis)
{
    for (const auto &[nome, valor] : variaveis) {
        // A null value stands for a category heading, text has its own setter, and the rest, such
        // as an integer year, is stored directly. Pairs are applied in list order.
        if (valor.isNull())
            DefinirCategoria(nome);
        else if (valor.typeId() == QMetaType::QString)
            DefinirVariavelTexto(nome, valor.toString());
        else
            frxReport1().variables().set(nome, valor);
    }
}

TFormMapaDemonstracao::TFormMapaDemonstracao(const Definicao &definicao, QWidget *parent)
    : QDialog(parent), m_definicao(definicao)
{
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    setModal(true);

    LabelCabecalho = new QLabel(definicao.cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    LabelCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; padding: 6px;"));
    LabelCabecalho->setAutoFillBackground(true);

    auto *painelNotas = new QWidget(this);
    LabelNotas = new QLabel(definicao.etiquetaNotas, painelNotas);
    LabelNotas->setObjectName(QStringLiteral("LabelNotas"));
    AdvMemo1 = new QPlainTextEdit(painelNotas);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    AdvMemo1->setMinimumHeight(120);
    auto *ln = new QVBoxLayout(painelNotas);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->addWidget(LabelNotas);
    ln->addWidget(AdvMemo1, 1);

    GroupBoxPeriodo = new QGroupBox(definicao.tituloGrupo, this);
    GroupBoxPeriodo->setObjectName(QStringLiteral("GroupBoxPeriodo"));
    m_grupos << GroupBoxPeriodo;

    const BotoesMapa botoesMapa = CriarBotoesMapa(this);
    btnImprimir = botoesMapa.imprimir;
    btnSair = botoesMapa.sair;
    btnAjuda = botoesMapa.ajuda;
    BtnDesignReport = botoesMapa.estilo;
    btnConfigurar = new QPushButton(QStringLiteral("&Configurar tabela"), this);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnImprimirNotas = new QPushButton(QStringLiteral("Imprimir &Notas"), this);
    btnImprimirNotas->setObjectName(QStringLiteral("btnImprimirNotas"));
    // Push buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from
    // triggering these two.
    for (QPushButton *b : {btnConfigurar, btnImprimirNotas})
        b->setAutoDefault(false);

    // The method is looked up at the click, so the derived form's version runs although the
    // connection is made in the base constructor.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormMapaDemonstracao::BtnSairClick);
    connect(btnConfigurar, &QPushButton::clicked, this, &TFormMapaDemonstracao::btnConfigurarClick);
    connect(btnImprimirNotas, &QPushButton::clicked, this, &TFormMapaDemonstracao::btnImprimirNotasClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormMapaDemonstracao::btnAjudaClick);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addWidget(BtnDesignReport);
    botoes->addWidget(btnImprimirNotas);
    botoes->addWidget(btnConfigurar);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelCabecalho);
    l->addWidget(painelNotas, 1);
    l->addWidget(GroupBoxPeriodo);
    l->addLayout(botoes);
}

FontesDemonstracao TFormMapaDemonstracao::Fontes() const
{
    return m_fontes ? *m_fontes : FontesDoPrograma();
}

QWidget *TFormMapaDemonstracao::CampoInicial() const
{
    return btnImprimir;
}

void TFormMapaDemonstracao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MostrarDialogoMapa(this, m_grupos);
    if (ID && ID->CorPaineis2.isValid()) {
        QPalette p = LabelCabecalho->palette();
        p.setColor(QPalette::Window, ID->CorPaineis2);
        LabelCabecalho->setPalette(p);
    }
    DefinirValoresPorDefeito();
    if (QWidget *w = CampoInicial())
        w->setFocus();
}

void TFormMapaDemonstracao::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends this event on losing the activation too, and the test leaves that case out. The
    // notes are rebuilt each time the window becomes active again, for instance after a message
    // box closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormMapaDemonstracao::FormActivate()
{
    AdvMemo1->clear();
    AdvMemo1->setDocumentTitle(m_definicao.tituloNotas);
    const FontesDemonstracao f = Fontes();
    QStringList notas;
    try {
        if (!f.firma)
            throw db::Error(db::Error::Kind::NotFound, QStringLiteral("Não há nenhuma firma aberta."));
        const PlanoValores plano = PlanoValores::Ler(*f.firma);
        // If the list check below fails, these notes stay and the error lines follow them.
        notas = NotasDaTabela();
        notas += VerificarListasContas(LinhasDaTabela(), m_definicao.regras,
                                       [&plano](const QString &codigo) { return plano.Existe(codigo); });
    } catch (const db::Error &e) {
        notas << QStringLiteral("Não foi possível verificar a tabela.") << e.message();
    }
    AdvMemo1->setPlainText(notas.join(QLatin1Char('\n')));
}

void TFormMapaDemonstracao::btnImprimirNotasClick()
{
    ImprimirNotas(*AdvMemo1, QStringLiteral("Notas"), m_definicao.tituloNotas, this);
}

void TFormMapaDemonstracao::btnAjudaClick()
{
    AbrirAjudaMapa(m_definicao.topicoAjuda);
}

void TFormMapaDemonstracao::btnConfigurarClick()
{
    // The dialog is modal and would block the main window, so it closes first. The definition is
    // still read below, so closing must not delete the dialog at once.
    reject();
    if (!Form1 || !Form1->MAIN_Outlook)
        return;
    Form1->MAIN_Outlook->SetGroupIndex(1);
    // {3, 2} leads to item 2 of RzRadioGroupTabelas3; a group other than 3 falls to
    // RzRadioGroupTabelas2.
    TRadioGroup *grupo = m_definicao.tabela.grupo == 3 ? Form1->RzRadioGroupTabelas3 : Form1->RzRadioGroupTabelas2;
    if (!grupo)
        return;
    // The group tells the main window only when its item changes.
    if (grupo->ItemIndex() == m_definicao.tabela.item)
        Form1->ExecutarOpcao(grupo->Tag());
    else
        grupo->SetItemIndex(m_definicao.tabela.item);
}

// Accept and reject both end here, so the closing work is written once for either; it runs before
// QDialog::done hides the dialog.
void TFormMapaDemonstracao::done(int result)
{
    MapasOnClose(Fontes().contexto);
    AposFechar();
    QDialog::done(result);
}

PlanosDemonstracao TFormMapaDemonstracao::Planos(bool comAnoAnterior) const
{
    const FontesDemonstracao f = Fontes();
    if (!f.firma)
        throw db::Error(db::Error::Kind::NotFound, QStringLiteral("Não há nenhuma firma aberta."));
    PlanosDemonstracao planos;
    planos.actual = PlanoValores::Ler(*f.firma);
    // The previous plan stays empty when it is not asked for, has no source or could not be read,
    // whereas a missing company throws above.
    if (comAnoAnterior && f.planoAnoAnterior)
        planos.anterior = f.planoAnoAnterior();
    return planos;
}

bool TFormMapaDemonstracao::ImprimirCelulas(const QString &nomeMapa, const VariaveisMapa &variaveis)
{
    const ContextoMapa contexto = Fontes().contexto;
    const QString mapa = FicheiroMapa(nomeMapa);
    // In develop mode a missing layout file does not stop the print here.
    if (!contexto.modoDevelop && !FicheiroExisteOuAvisa(contexto.ficheiro(mapa), this))
        return false;
    NomeMapa = nomeMapa;
    if (!PrepareReport(contexto, mapa, false, true))
        return false;
    // The variables go in after the report is prepared and before it is shown; a false return
    // above leaves them unset.
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    DefinirVariaveisMapa(variaveis);
    ShowReport(contexto, false);
    return true;
}

void TFormMapaDemonstracao::AvisarErro(const QString &detalhe)
{
    AvisarErroMapa(this, QStringLiteral("Não foi possível imprimir o mapa."), detalhe);
}
