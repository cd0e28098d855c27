#include "reports/tables/pagina_definicao.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "reports/tables/campos_ligados.h"
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/validar_contas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

PaginaDefinicao::PaginaDefinicao(const DefinicaoPagina &definicao, QWidget *parent)
    : QWidget(parent), m_definicao(definicao)
{
    setObjectName(QStringLiteral("Pagina") + definicao.nome);
    const DefinicaoPagina &d = m_definicao;
    m_campos = new CamposLigados(tabela(), this);

    Grelha = new GrelhaTabela(espelho(), d.colunas, QString(), this);
    Grelha->Tag = d.tagEspelho;
    Grelha->AntesDeMudarLinha = [this] { return antesDeMudarLinha(); };
    Grelha->modelo()->setAspecto([this](const LinhaDaGrelha &linha, const QString &campo, int role) -> QVariant {
        const QString prefixo = m_definicao.campoTipo.left(3);
        const AspectoLinhaDefinicao a = AspectoDaLinha(
            m_definicao.cores, linha.texto(prefixo + QStringLiteral("Total")),
            linha.texto(prefixo + QStringLiteral("Quadro")), QApplication::palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::WindowText));
        switch (role) {
        case Qt::FontRole:
            if (!a.negrito && !a.italico)
                return {};
            {
                QFont f = QApplication::font();
                f.setBold(a.negrito);
                f.setItalic(a.italico);
                return f;
            }
        case Qt::ForegroundRole:
            if (campo == m_definicao.campoTipo)
                return QColor(0xA0, 0xA0, 0xA0);
            return a.letra ? QVariant(*a.letra) : QVariant();
        case Qt::BackgroundRole:
            return a.fundo ? QVariant(*a.fundo) : QVariant();
        default:
            return {};
        }
    });

    LabelCodigo = new QLabel(this);
    LabelCodigo->setTextFormat(Qt::PlainText);
    LabelCodigo->setVisible(!d.campoCodigo.isEmpty());
    LabelDescricao = new QLabel(this);
    LabelDescricao->setTextFormat(Qt::PlainText); // the row's code and description as typed
    QFont negrito = LabelDescricao->font();
    negrito.setBold(true);
    LabelDescricao->setFont(negrito);
    LabelCodigo->setFont(negrito);
    auto *linhaTitulo = new QHBoxLayout;
    linhaTitulo->addWidget(LabelCodigo);
    linhaTitulo->addWidget(LabelDescricao, 1);

    QWidget *actuais = criarListas(1, d.grupoSomar, d.grupoSubtrair);
    QWidget *listas = actuais;
    if (d.temAnoAnterior()) {
        PageControlAno = new QTabWidget(this);
        PageControlAno->addTab(actuais, QStringLiteral("Ano corrente"));
        auto *anterior = new QWidget;
        auto *la = new QVBoxLayout(anterior);
        CheckBoxAnoAnterior = new QCheckBox(QStringLiteral("O ano anterior usa contas diferentes"), anterior);
        CheckBoxAnoAnterior->setProperty("Tag", 111);
        la->addWidget(CheckBoxAnoAnterior);
        PainelAnoAnterior = criarListas(5, d.grupoSomar, d.grupoSubtrair);
        la->addWidget(PainelAnoAnterior, 1);
        PageControlAno->addTab(anterior, QStringLiteral("Ano - 1"));
        listas = PageControlAno;
        m_campos->ligar(CheckBoxAnoAnterior, d.campoDiferente);
        connect(CheckBoxAnoAnterior, &QCheckBox::clicked, this, [this] { BtnClick(111); });
    }

    PainelDetalhes = new QGroupBox(QStringLiteral("Detalhes das contas"), this);
    auto *ld = new QVBoxLayout(PainelDetalhes);
    MemoDetalhes = new QPlainTextEdit(PainelDetalhes);
    MemoDetalhes->setReadOnly(true);
    MemoDetalhes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ld->addWidget(MemoDetalhes);
    PainelDetalhes->setFixedHeight(d.alturaDetalhes);

    const auto botao = [this](const QString &texto, int tag) {
        auto *b = new QPushButton(texto, this);
        b->setProperty("Tag", tag);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, tag] { BtnClick(tag); });
        return b;
    };
    btnEmendar = botao(QStringLiteral("&Emendar"), 3);
    btnGravar = botao(QStringLiteral("&Gravar"), 1);
    btnCancelar = botao(QStringLiteral("&Cancelar"), 2);
    btnImprimirMapa = botao(QStringLiteral("Imprimir Mapa"), 4);
    if (d.tagImprimirTabela)
        btnImprimirTabela = botao(QStringLiteral("Imprimir Tabela"), d.tagImprimirTabela);
    btnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    btnAjuda->setProperty("Tag", d.tagAjuda);
    btnAjuda->setAutoDefault(false);
    connect(btnAjuda, &QPushButton::clicked, this, [this] {
        if (Ajuda)
            Ajuda(m_definicao.tagAjuda);
    });
    CheckBoxDetalhes = new QCheckBox(QStringLiteral("Ver os detalhes das contas"), this);
    CheckBoxDetalhes->setProperty("Tag", 11);
    connect(CheckBoxDetalhes, &QCheckBox::clicked, this, [this] { BtnClick(11); });
    if (d.subtrairBloqueado) {
        CheckBoxSubtrair =
            new QCheckBox(QStringLiteral("Permitir o acesso às contas a subtrair (usar com cuidado)"), this);
        CheckBoxSubtrair->setProperty("Tag", 21);
        connect(CheckBoxSubtrair, &QCheckBox::clicked, this, [this] { BtnClick(21); });
    }
    // The two options on a row of their own: beside the buttons they
    // would not fit a laptop's screen.
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(CheckBoxDetalhes);
    if (CheckBoxSubtrair)
        opcoes->addWidget(CheckBoxSubtrair);
    opcoes->addStretch();
    auto *botoes = new QHBoxLayout;
    for (QWidget *w : {btnEmendar, btnGravar, btnCancelar})
        botoes->addWidget(w);
    botoes->addStretch();
    if (btnImprimirTabela)
        botoes->addWidget(btnImprimirTabela);
    botoes->addWidget(btnImprimirMapa);
    botoes->addWidget(btnAjuda);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grelha, 1);
    layout->addWidget(PainelDetalhes);
    layout->addLayout(linhaTitulo);
    layout->addWidget(listas);
    layout->addLayout(opcoes);
    layout->addLayout(botoes);

    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    if (CheckBoxSubtrair)
        for (int tag : {3, 4})
            Memo[tag]->setEnabled(false);
    // Shown from the start where the page asks for it; the user may still
    // hide them to give the list the room on a small screen.
    CheckBoxDetalhes->setChecked(d.detalhesDeInicio);
    PainelDetalhes->setVisible(d.detalhesDeInicio);
    if (PainelAnoAnterior)
        PainelAnoAnterior->setVisible(false);

    connect(m_campos, &CamposLigados::linhaMudou, this, [this] { mostrarLinha(); });
    connect(m_campos, &CamposLigados::estadoMudou, this, [this] { actualizarBotoes(); });
    connect(m_campos, &CamposLigados::alterado, this, [this](QWidget *controlo) {
        const int tag = controlo->property("Tag").toInt();
        if (tag >= 1 && tag <= 8)
            ContasChange(tag);
    });
    connect(DM, &TDM::ControlosDeDefinicao, this, [this](const ControlosDefinicao &c) {
        if (c.tag == m_definicao.tagEspelho && visivel())
            AplicarControlos(c);
    });
}

db::Cursor &PaginaDefinicao::tabela() const
{
    return *DM->TabelaDoTag(m_definicao.tagEspelho + 1000);
}

db::QueryCursor &PaginaDefinicao::espelho() const
{
    return *DM->EspelhoDoTag(m_definicao.tagEspelho);
}

QWidget *PaginaDefinicao::criarListas(int primeira, const QString &somar, const QString &subtrair)
{
    auto *painel = new QWidget(this);
    auto *layout = new QHBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool anoAnterior = primeira > 4;
    const std::array<QString, 4> &campos = anoAnterior ? m_definicao.listasAnoAnterior : m_definicao.listas;
    for (int par = 0; par < 2; ++par) {
        auto *grupo = new QGroupBox(par == 0 ? somar : subtrair, painel);
        auto *g = new QGridLayout(grupo);
        for (int lado = 0; lado < 2; ++lado) {
            const int indice = par * 2 + lado;
            const int tag = primeira + indice;
            g->addWidget(new QLabel(lado == 0 ? m_definicao.tituloDevedor : m_definicao.tituloCredor, grupo), 0, lado);
            auto *memo = new QPlainTextEdit(grupo);
            memo->setObjectName(QStringLiteral("Memo%1").arg(tag));
            memo->setProperty("Tag", tag);
            memo->setTabChangesFocus(true);
            // A few lines each: the list above them keeps the room.
            memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 5 + 2 * memo->frameWidth() + 8);
            Memo[tag] = memo;
            m_campos->ligar(memo, campos[std::size_t(indice)]);
            g->addWidget(memo, 1, lado);
            const int lista = indice + 1;
            if (!anoAnterior && lista <= m_definicao.botoesEscolher) {
                auto *b = new QPushButton(QStringLiteral("Escolher conta"), grupo);
                b->setProperty("Tag", 30 + lista);
                b->setAutoDefault(false);
                connect(b, &QPushButton::clicked, this, [this, lista] { BtnClick(30 + lista); });
                BtnEscolheConta[lista] = b;
                g->addWidget(b, 2, lado);
            }
        }
        layout->addWidget(grupo);
    }
    return painel;
}

bool PaginaDefinicao::EmEdicao() const
{
    return m_campos->emEdicao();
}

void PaginaDefinicao::Carregar()
{
    db::Cursor &t = tabela();
    if (!t.isOpen())
        t.open();
    RefreshKeepPosition(espelho());
    // The table follows the list's line and the controls the line's kind.
    DM->MEM_mdsDataChange(m_definicao.tagEspelho);
    Grelha->sincronizar();
    mostrarLinha();
}

void PaginaDefinicao::mostrarLinha()
{
    if (!visivel()) {
        // Read when the page comes to the front; nothing is checked
        // while another window walks the table.
        return;
    }
    db::QueryCursor &e = espelho();
    const bool comLinha = e.isOpen() && !e.isEmpty();
    LabelCodigo->setText(comLinha && !m_definicao.campoCodigo.isEmpty() ? e.asString(m_definicao.campoCodigo)
                                                                        : QString());
    LabelDescricao->setText(comLinha ? e.asString(m_definicao.campoDescricao) : QString());
    m_campos->carregar();
    if (PainelAnoAnterior && CheckBoxAnoAnterior->isVisible())
        PainelAnoAnterior->setVisible(CheckBoxAnoAnterior->isChecked());
    for (int tag = 1; tag <= 4; ++tag)
        ContasChange(tag);
    actualizarBotoes();
}

void PaginaDefinicao::actualizarBotoes()
{
    if (!visivel())
        return;
    const bool editando = EmEdicao();
    btnGravar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
}

void PaginaDefinicao::colorirMemo(int tag, bool erro)
{
    QPlainTextEdit *memo = Memo[tag];
    QPalette p = memo->palette();
    p.setColor(QPalette::Text, erro ? QColor(Qt::red) : QColor(Qt::black));
    memo->setPalette(p);
}

void PaginaDefinicao::ContasChange(int tagMemo)
{
    if (!visivel())
        return;
    actualizarBotoes();
    if (tagMemo >= 1 && tagMemo <= 4)
        colorirMemo(tagMemo, !ValidarContas(tagMemo).isEmpty());
    if (CheckBoxDetalhes->isChecked())
        ValidarContas(0);
}

QString PaginaDefinicao::ValidarContas(int lista)
{
    std::array<QString, 4> listas;
    for (int n = 1; n <= 4; ++n)
        listas[std::size_t(n - 1)] = Memo[n]->toPlainText();
    const bool detalhes = lista == 0 && CheckBoxDetalhes->isChecked();
    if (detalhes)
        MemoDetalhes->clear();
    // The lists are checked against the open company's chart; with no
    // company open there is nothing to check them against.
    if (!DM->DatabaseFirma.Connected())
        return QString();
    const VerificacaoDeContas r = ::ValidarContas(listas, lista, ProcuraNoPlanoGeral(DM->DatabaseFirma.database()));
    if (detalhes) {
        MemoDetalhes->setPlainText(r.detalhes.join(QLatin1Char('\n')));
        MemoDetalhes->update();
    }
    return r.mensagem;
}

bool PaginaDefinicao::gravar()
{
    if (EmEdicao() && !DM->Gravar(tabela()))
        return false;
    actualizarBotoes();
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    const QString mensagem = ValidarContas(0);
    if (!mensagem.isEmpty())
        Mensagem(mensagem, ui::MessageType::Warning, ui::Button::Ok, QStringLiteral(" Atenção"));
    Grelha->grelha()->setFocus();
    return true;
}

void PaginaDefinicao::BtnClick(int tag)
{
    switch (tag) {
    case 1:
        gravar();
        break;
    case 2:
        if (EmEdicao())
            tabela().cancel();
        btnGravar->setEnabled(false);
        btnCancelar->setEnabled(false);
        Grelha->grelha()->setFocus();
        break;
    case 3: {
        btnGravar->setEnabled(true);
        btnCancelar->setEnabled(true);
        const QString mensagem = ValidarContas(0);
        if (!mensagem.isEmpty())
            Mensagem(mensagem, ui::MessageType::Warning, ui::Button::Ok, QStringLiteral(" Atenção"));
        break;
    }
    case 4:
        // The statement reads this table: it must not find an edit half done.
        if (!ResolverEdicaoPendente(true))
            break;
        if (OpcaoRegistada(m_definicao.dialogoMapa))
            ExecutarOpcaoRegistada(m_definicao.dialogoMapa);
        else
            AvisarOpcaoNaoDisponivel(this, tag);
        break;
    case 11:
        mostrarDetalhes(CheckBoxDetalhes->isChecked());
        break;
    case 21:
        for (int lista : {3, 4})
            Memo[lista]->setEnabled(CheckBoxSubtrair->isChecked());
        break;
    case 31:
    case 32:
    case 33:
    case 34:
        escolherConta(tag - 30);
        break;
    case 111:
        // The box is bound to the line's flag: the click has edited the table.
        PainelAnoAnterior->setVisible(CheckBoxAnoAnterior->isChecked());
        btnGravar->setEnabled(true);
        btnCancelar->setEnabled(true);
        break;
    default:
        if (tag == m_definicao.tagImprimirTabela && ImprimirTabela && ResolverEdicaoPendente(true))
            ImprimirTabela(tag);
        break;
    }
}

void PaginaDefinicao::mostrarDetalhes(bool mostrar)
{
    PainelDetalhes->setVisible(mostrar);
    if (mostrar)
        ValidarContas(0);
    Grelha->grelha()->setFocus();
}

void PaginaDefinicao::escolherConta(int lista)
{
    TFormLancamentosSelConta *picker = FormLancamentosSelConta;
    QPlainTextEdit *memo = Memo[lista];
    if (!picker || !memo || !DM->DatabaseFirma.Connected())
        return;
    picker->SpTBXTabControlLancaSelConta->setCurrentIndex(1);
    // Any general account may be added to a list, not only movement accounts.
    picker->btnSelGeral->setText(QStringLiteral("&Adicionar"));
    picker->Procura.clear();
    const QString linhaDoCursor = memo->textCursor().block().text();
    if (!linhaDoCursor.isEmpty())
        picker->Procura = linhaDoCursor;
    picker->Mostrar();
    const QString escolhida = picker->Procura;
    if (escolhida.isEmpty())
        return;
    if (!m_campos->comecarEdicao())
        return;
    actualizarBotoes();
    if (escolhida == linhaDoCursor)
        return;
    QTextCursor fim(memo->document());
    fim.movePosition(QTextCursor::End);
    const QString texto = memo->toPlainText();
    fim.insertText(texto.isEmpty() || texto.endsWith(QLatin1Char('\n')) ? escolhida : QLatin1Char('\n') + escolhida);
}

bool PaginaDefinicao::antesDeMudarLinha()
{
    // Another line: an edit with changes is saved as it stands, one
    // without changes is dropped; the new line is checked when shown.
    if (!EmEdicao())
        return true;
    db::Cursor &t = tabela();
    if (!t.isModified()) {
        t.cancel();
        return true;
    }
    return DM->Gravar(t);
}

bool PaginaDefinicao::ResolverEdicaoPendente(bool permitirVoltar)
{
    if (!EmEdicao())
        return true;
    return ::ResolverEdicaoPendente(
        m_definicao.titulo, permitirVoltar, [this] { return gravar(); }, [this] { BtnClick(2); });
}

void PaginaDefinicao::AplicarControlos(const ControlosDefinicao &c)
{
    const auto activar = [this](int lista, bool activo) {
        Memo[lista]->setEnabled(activo);
        if (BtnEscolheConta[lista])
            BtnEscolheConta[lista]->setEnabled(activo);
    };
    switch (c.tag) {
    case 1015:
    case 1016:
    case 1017:
    case 1018:
        for (int lista = 1; lista <= 4; ++lista)
            activar(lista, c.listas);
        if (CheckBoxAnoAnterior) {
            CheckBoxAnoAnterior->setVisible(c.listas);
            PainelAnoAnterior->setVisible(c.painelAnoAnterior);
        }
        break;
    case 1019:
        activar(1, c.listasAB);
        activar(2, c.listasAB);
        activar(3, c.listasAA);
        activar(4, c.listasAA);
        break;
    case 1020:
        for (int lista = 1; lista <= 4; ++lista)
            activar(lista, c.listas);
        break;
    default:
        break;
    }
}
