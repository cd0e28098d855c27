#include "exchange/developer/form_develop.h"

#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/developer/dados_develop.h"
#include "platform/report/error.h"
#include "platform/report/print_job.h"
#include "platform/ui/interaction.h"
#include "platform/ui/printed_font.h"
#include "reports/dialogs/dialogo_mapa.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TFormDevelop *FormDevelop = nullptr;

namespace
{

QToolButton *botao(QWidget *parent, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

void pintar(QWidget *w, const QColor &cor, bool negrito)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    p.setColor(QPalette::ButtonText, cor);
    w->setPalette(p);
    QFont f = w->font();
    f.setBold(negrito);
    w->setFont(f);
}

// Bold when connected (maroon when exclusive), grey when not.
void pintarGrupo(QGroupBox *grupo, const DbConnection &ligacao)
{
    if (!ligacao.Connected())
        pintar(grupo, Qt::gray, false);
    else
        pintar(grupo, ligacao.Exclusive() ? QColor(128, 0, 0) : QColor(Qt::black), true);
}

} // namespace

TFormDevelop::TFormDevelop(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("TFormDevelop"));
    setWindowTitle(QStringLiteral("Modo Develop"));

    auto *abas = new QTabWidget(this);
    auto *pagina = new QWidget(abas);
    abas->addTab(pagina, QStringLiteral("Notas e Status"));

    // The trace.
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Status"), pagina));
    AdvMemo1 = new QPlainTextEdit(pagina);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *botoes = new QHBoxLayout;
    btnImprimir = botao(pagina, "btnImprimir", QStringLiteral("Imp"), QStringLiteral("Imprimir"));
    btnLimpar = botao(pagina, "btnLimpar", QStringLiteral("Limp"), QStringLiteral("Limpar"));
    btnOpenQuerys = botao(pagina, "btnOpenQuerys", QStringLiteral("Q"), QStringLiteral("Querys"));
    btnSeparator = botao(pagina, "btnSeparator", QStringLiteral("--"), QStringLiteral("Separator"));
    btnOpenTables = botao(pagina, "btnOpenTables", QStringLiteral("T"), QStringLiteral("Open Tables"));
    for (QToolButton *b : {btnImprimir, btnLimpar, btnOpenQuerys, btnSeparator, btnOpenTables})
        botoes->addWidget(b);
    botoes->addStretch();
    esquerda->addLayout(botoes);
    esquerda->addWidget(AdvMemo1, 1);
    connect(btnImprimir, &QToolButton::clicked, this, &TFormDevelop::btnImprimirClick);
    connect(btnLimpar, &QToolButton::clicked, this, &TFormDevelop::btnLimparClick);
    connect(btnOpenQuerys, &QToolButton::clicked, this, &TFormDevelop::btnOpenQuerysClick);
    connect(btnSeparator, &QToolButton::clicked, this, &TFormDevelop::btnSeparatorClick);
    connect(btnOpenTables, &QToolButton::clicked, this, &TFormDevelop::btnOpenTablesClick);

    // The data sets.
    auto *direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Ficheiros Abertos"), pagina));
    GroupQuerys = new QGroupBox(QStringLiteral(" Querys "), pagina);
    GroupComum = new QGroupBox(QStringLiteral(" DB Comum "), pagina);
    GroupFirma = new QGroupBox(QStringLiteral(" DB Firma "), pagina);
    for (QGroupBox *g : {GroupQuerys, GroupComum, GroupFirma}) {
        new QVBoxLayout(g);
        g->layout()->setSpacing(0);
        direita->addWidget(g);
    }
    for (const DataSetDevelop &d : DataSetsDevelop()) {
        QGroupBox *grupo = d.grupo == GroupQuerys->title()  ? GroupQuerys
                           : d.grupo == GroupComum->title() ? GroupComum
                                                            : GroupFirma;
        auto *caixa = new QCheckBox(d.nome, grupo);
        caixa->setObjectName(QStringLiteral("CheckBox") + d.nome);
        grupo->layout()->addWidget(caixa);
        m_caixas.insert(d.nome, caixa);
        connect(caixa, &QCheckBox::clicked, this, &TFormDevelop::CheckBoxOpenCloseClick);
    }
    btnDbState = botao(pagina, "btnDbState", QStringLiteral("Estado"), QStringLiteral("Ficheiros Abertos"));
    CheckBoxControl = new QCheckBox(QStringLiteral("Control"), pagina);
    CheckBoxControl->setObjectName(QStringLiteral("CheckBoxControl"));
    auto *fundo = new QHBoxLayout;
    fundo->addWidget(btnDbState);
    fundo->addWidget(CheckBoxControl);
    direita->addLayout(fundo);
    direita->addStretch();
    connect(btnDbState, &QToolButton::clicked, this, &TFormDevelop::btnDbStateClick);
    connect(CheckBoxControl, &QCheckBox::clicked, this, &TFormDevelop::CheckBoxControlClick);

    auto *corpo = new QHBoxLayout(pagina);
    corpo->addLayout(esquerda, 1);
    corpo->addLayout(direita);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(abas);

    CheckBoxControlClick();
    FormCreate();

    const bool tomada = m_instancia.Tomar(FormDevelop, this, QStringLiteral("TFormDevelop"), [this] {
        show();
        raise();
        return 0;
    });
    if (tomada)
        m_anterior = SetDebugTraceSink([this](const QString &texto) {
            ActualizarEstado();
            if (!texto.isEmpty())
                Acrescentar(texto);
        });
}

TFormDevelop::~TFormDevelop()
{
    if (m_instancia.Tomada())
        SetDebugTraceSink(std::move(m_anterior));
}

void TFormDevelop::FormCreate()
{
    const QWidget *principal = ID ? ID->JanelaPrincipal.data() : nullptr;
    const QScreen *ecra = QGuiApplication::primaryScreen();
    const int larguraDesktop = ecra ? ecra->geometry().width() : 0;
    const int larguraPrincipal = principal ? principal->frameGeometry().width() : 0;
    resize(std::max(LarguraDevelop(larguraDesktop, larguraPrincipal), 0),
           principal ? principal->frameGeometry().height() : height());
    AdvMemo1->clear();
}

void TFormDevelop::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFormDevelop::FormShow()
{
    if (const QScreen *ecra = QGuiApplication::primaryScreen())
        move(ecra->availableGeometry().width() - width() - 150, (ecra->geometry().height() - height()) / 2);
    ActualizarEstado();
}

void TFormDevelop::ActualizarEstado()
{
    if (DM) {
        pintarGrupo(GroupComum, DM->DatabaseComum);
        pintarGrupo(GroupFirma, DM->DatabaseFirma);
    } else {
        pintar(GroupComum, Qt::gray, false);
        pintar(GroupFirma, Qt::gray, false);
    }
    for (const DataSetDevelop &d : DataSetsDevelop()) {
        QCheckBox *caixa = m_caixas.value(d.nome);
        const bool aberto = DataSetAberto(d.nome);
        caixa->setChecked(aberto);
        QColor cor = aberto ? QColor(Qt::black) : QColor(Qt::gray);
        if (d.tabela && ControlosDesactivados(d.nome))
            cor = Qt::red;
        pintar(caixa, cor, d.nome == QLatin1String("tbPlaMov") && PlaMovForaDoIndice());
    }
}

void TFormDevelop::AbrirFecharTabelas()
{
    for (const QString &nome : OrdemAbrirFechar()) {
        try {
            AbrirFecharDataSet(nome, m_caixas.value(nome)->isChecked(), ContextoMapaDoPrograma());
        } catch (const std::exception &e) {
            Acrescentar(nome + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
    ActualizarEstado();
}

void TFormDevelop::Acrescentar(const QString &linha)
{
    AcrescentarLinhas({linha});
}

void TFormDevelop::AcrescentarLinhas(const QStringList &linhas)
{
    if (linhas.isEmpty())
        return;
    const int primeira = AdvMemo1->blockCount() - (AdvMemo1->document()->isEmpty() ? 1 : 0);
    for (const QString &l : linhas)
        AdvMemo1->appendPlainText(l);
    // To the end and back to the first new line, so that it shows.
    AdvMemo1->moveCursor(QTextCursor::End);
    AdvMemo1->ensureCursorVisible();
    QTextCursor c(AdvMemo1->document()->findBlockByNumber(primeira));
    AdvMemo1->setTextCursor(c);
    AdvMemo1->ensureCursorVisible();
    AdvMemo1->viewport()->update();
}

void TFormDevelop::btnLimparClick()
{
    AdvMemo1->clear();
}

void TFormDevelop::btnSeparatorClick()
{
    Acrescentar(LinhaSeparadora());
}

void TFormDevelop::btnOpenQuerysClick()
{
    AcrescentarLinhas(LinhasQuerys());
}

void TFormDevelop::btnOpenTablesClick()
{
    AcrescentarLinhas(LinhasOpenTables());
}

void TFormDevelop::btnImprimirClick()
{
    QPrinter impressora;
    QPrintDialog dialogo(&impressora, this);
    if (ui::interaction().showModal(dialogo) != QDialog::Accepted)
        return;
    // A copy of the memo in the printed font: the PDF reads as typed.
    const std::unique_ptr<QTextDocument> copia(AdvMemo1->document()->clone());
    copia->setDefaultFont(ui::printedFont(AdvMemo1->font()));
    try {
        report::printOn(impressora, [&copia](QPrinter &destino) {
            copia->print(&destino);
            return true;
        });
    } catch (const report::Error &e) {
        Mensagem(e.text(), ui::MessageType::Error, ui::Button::Ok);
    }
}

void TFormDevelop::btnDbStateClick()
{
    ActualizarEstado();
}

void TFormDevelop::CheckBoxControlClick()
{
    // Without "Control" the boxes only show the state.
    const bool controlo = CheckBoxControl->isChecked();
    for (QCheckBox *c : std::as_const(m_caixas)) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents, !controlo);
        c->setFocusPolicy(controlo ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void TFormDevelop::CheckBoxOpenCloseClick()
{
    if (CheckBoxControl->isChecked())
        AbrirFecharTabelas();
    else
        ActualizarEstado();
}
