#include "exchange/maintenance/form_indexar.h"

#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/dialogs/imprimir_notas.h"
#include "core/dialogs/linha_botoes.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/file_check.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/text.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormIndexar *FormIndexar = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormIndexar");
constexpr int kBarraActiva = 22;
constexpr int kBarraParada = 6;

QCheckBox *Caixa(QWidget *dono, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, dono);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QProgressBar *Barra(QWidget *dono, const char *nome)
{
    auto *b = new QProgressBar(dono);
    b->setObjectName(QLatin1String(nome));
    b->setRange(0, 100);
    return b;
}

} // namespace

QString TFormIndexar::TextoNotas()
{
    const QString blancos41(41, QLatin1Char(' '));
    const QString traco = RepetirTexto(QStringLiteral("_"), 61);
    return QStringList{QStringLiteral("Verificar e reparar ficheiros automaticamente"),
                       blancos41,
                       QStringLiteral("   Deverá marcar esta opção quando desconfiar que pode ter "),
                       QStringLiteral("   alguns ficheiros corrompidos.  Normalmente, o programa "),
                       QStringLiteral("   detecta automaticamente se é ou não necessário reparar"),
                       QStringLiteral("   os ficheiros."),
                       traco,
                       QString(),
                       QStringLiteral("Comprimir ficheiros para reaproveitar espaço"),
                       blancos41,
                       QStringLiteral("   Normalmente, o programa reaproveita de forma automática"),
                       QStringLiteral("   o espaço despediçado, pelo que não é necessário marcar "),
                       QStringLiteral("   esta opção."),
                       traco,
                       QString(5, QLatin1Char(' ')),
                       QStringLiteral("Reintegrar movimentos nos Planos de Contas "),
                       blancos41,
                       QStringLiteral("   Esta opção limpa todos os acumulados dos Planos de Contas"),
                       QStringLiteral("   e volta a lançar todos os movimentos existentes de forma"),
                       QStringLiteral("   a assegurar a consistência dos acumuladores.")}
        .join(QLatin1Char('\n'));
}

TFormIndexar::TFormIndexar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIndexar"));
    setWindowTitle(QStringLiteral(" PelkoSNC"));
    // A tool window without border icons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    NxGroupHeader1 = new QLabel(QStringLiteral("Manutenção e Reparação de Ficheiros"), this);
    NxGroupHeader1->setObjectName(QStringLiteral("NxGroupHeader1"));
    QFont cabecalho = NxGroupHeader1->font();
    cabecalho.setBold(true);
    NxGroupHeader1->setFont(cabecalho);

    CheckBoxIndexar = Caixa(this, "CheckBoxIndexar", QStringLiteral("Verificar e reparar ficheiros automaticamente"));
    CheckBoxPack = Caixa(this, "CheckBoxPack", QStringLiteral("Comprimir ficheiros para reaproveitar espaço"));
    CheckBoxIntegrar = Caixa(this, "CheckBoxIntegrar", QStringLiteral("Reintegrar movimentos nos Planos de Contas "));
    CheckBoxComum = Caixa(this, "CheckBoxComum", QStringLiteral("Incluir os ficheiros comuns (lista de firmas)"));

    ProgressBarFirma = Barra(this, "ProgressBarFirma");
    ProgressBarComum = Barra(this, "ProgressBarComum");
    ProgressBarPackFirma = Barra(this, "ProgressBarPackFirma");
    ProgressBarPackComum = Barra(this, "ProgressBarPackComum");
    ProgressBarLimparAcu = Barra(this, "ProgressBarLimparAcu");
    ProgressBarIntegrar = Barra(this, "ProgressBarIntegrar");

    auto *grelha = new QGridLayout;
    int linha = 0;
    const auto par = [&](QCheckBox *caixa, QProgressBar *firma, const QString &rotuloFirma, QProgressBar *comum,
                         const QString &rotuloComum) {
        grelha->addWidget(caixa, linha++, 0, 1, 2);
        grelha->addWidget(new QLabel(rotuloFirma, this), linha, 0);
        grelha->addWidget(firma, linha++, 1);
        grelha->addWidget(new QLabel(rotuloComum, this), linha, 0);
        grelha->addWidget(comum, linha++, 1);
    };
    par(CheckBoxIndexar, ProgressBarFirma, QStringLiteral("Firma Corrente"), ProgressBarComum,
        QStringLiteral("Ficheiros Comuns"));
    par(CheckBoxPack, ProgressBarPackFirma, QStringLiteral("Firma Corrente"), ProgressBarPackComum,
        QStringLiteral("Ficheiros Comuns"));
    par(CheckBoxIntegrar, ProgressBarLimparAcu, QStringLiteral("Limpeza de Acumulados"), ProgressBarIntegrar,
        QStringLiteral("Integração de Movimentos"));
    grelha->addWidget(CheckBoxComum, linha++, 0, 1, 2);

    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    AdvMemo1->setMinimumWidth(AdvMemo1->fontMetrics().horizontalAdvance(QString(64, QLatin1Char('_'))));
    auto *notas = new QVBoxLayout;
    notas->addWidget(new QLabel(QStringLiteral("NOTAS"), this));
    notas->addWidget(AdvMemo1, 1);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Executar"), QStringLiteral("&Sair"), BotaoAjuda::Interrogacao,
                         {{"btnImprimir", QStringLiteral("&Imprimir Notas")}});
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnImprimir = botoes.extras.at(0);
    btnAjuda = botoes.ajuda;

    auto *colunas = new QHBoxLayout;
    colunas->addLayout(grelha);
    colunas->addLayout(notas, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NxGroupHeader1);
    layout->addLayout(colunas, 1);
    layout->addLayout(botoes.linha);

    connect(CheckBoxIndexar, &QCheckBox::clicked, this, &TFormIndexar::CheckBoxIndexarClick);
    connect(CheckBoxPack, &QCheckBox::clicked, this, &TFormIndexar::CheckBoxPackClick);
    connect(CheckBoxIntegrar, &QCheckBox::clicked, this, &TFormIndexar::CheckBoxIntegrarClick);
    connect(CheckBoxComum, &QCheckBox::clicked, this, &TFormIndexar::CheckBoxComumClick);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormIndexar::btnSairClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFormIndexar::btnImprimirClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormIndexar::btnAjudaClick);

    m_instancia.Tomar(FormIndexar, this, kClasse, [this] { return Mostrar(); });
}

int TFormIndexar::Mostrar()
{
    // Repairing, compacting and rebuilding hold the company file alone
    // and keep every other workstation out while they run.
    if (!AcessoSupervisor())
        return 0;
    FormShow();
    const int resultado = ui::interaction().showModal(*this);
    // Closing gives the shared tables their display back.
    if (DM)
        TablesEnableControls(true);
    return resultado;
}

void TFormIndexar::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    CheckBoxIndexar->setChecked(false);
    CheckBoxPack->setChecked(false);
    CheckBoxIntegrar->setChecked(true);
    for (QProgressBar *b : {ProgressBarFirma, ProgressBarComum, ProgressBarPackFirma, ProgressBarPackComum,
                            ProgressBarLimparAcu, ProgressBarIntegrar})
        b->setValue(0);
    CheckBoxIndexarClick();
    CheckBoxPackClick();
    CheckBoxIntegrarClick();
    AdvMemo1->setPlainText(TextoNotas());
    btnGravar->setFocus();
}

void TFormIndexar::MostrarBarra(QProgressBar *barra, bool activa)
{
    barra->setFixedHeight(activa ? kBarraActiva : kBarraParada);
    barra->setTextVisible(activa);
}

void TFormIndexar::CheckBoxIndexarClick()
{
    MostrarBarra(ProgressBarFirma, CheckBoxIndexar->isChecked());
    MostrarBarra(ProgressBarComum, CheckBoxIndexar->isChecked() && CheckBoxComum->isChecked());
}

void TFormIndexar::CheckBoxPackClick()
{
    MostrarBarra(ProgressBarPackFirma, CheckBoxPack->isChecked());
    MostrarBarra(ProgressBarPackComum, CheckBoxPack->isChecked() && CheckBoxComum->isChecked());
}

void TFormIndexar::CheckBoxIntegrarClick()
{
    MostrarBarra(ProgressBarLimparAcu, CheckBoxIntegrar->isChecked());
    MostrarBarra(ProgressBarIntegrar, CheckBoxIntegrar->isChecked());
}

void TFormIndexar::CheckBoxComumClick()
{
    CheckBoxIndexarClick();
    CheckBoxPackClick();
}

OpcoesManutencao TFormIndexar::Opcoes() const
{
    OpcoesManutencao o;
    o.reparar = CheckBoxIndexar->isChecked();
    o.comprimir = CheckBoxPack->isChecked();
    o.reintegrar = CheckBoxIntegrar->isChecked();
    o.incluirComum = CheckBoxComum->isChecked();
    return o;
}

bool TFormIndexar::btnGravarClick()
{
    if (!DM || m_aExecutar)
        return false;
    // The company file is held exclusively from here to the end of the
    // run, so no other program slips in between two operations.
    if (!OpenFirmaDatabase(true)) {
        // Nothing was done: the year stays open for normal use.
        OpenFirmaTables(false);
        return false;
    }
    const OpcoesManutencao opcoes = Opcoes();
    const int firma = Form1 ? Form1->FirmaActual : 0;
    const int ano = Form1 ? Form1->AnoActual : 0;

    m_aExecutar = true;
    m_pedido.Limpar();
    btnGravar->setDown(true);
    btnGravar->setEnabled(false);
    btnImprimir->setEnabled(false);
    // While a run lasts the exit button asks it to stop instead.
    btnSair->setText(QStringLiteral("&Cancelar"));
    for (QProgressBar *b : {ProgressBarFirma, ProgressBarComum, ProgressBarPackFirma, ProgressBarPackComum,
                            ProgressBarLimparAcu, ProgressBarIntegrar})
        b->setValue(0);
    DM->DatabaseComum.Disconnect();
    TablesEnableControls(false);
    AdvMemo1->clear();
    QCoreApplication::processEvents();

    ui::WidgetProgress notas(nullptr, AdvMemo1);
    ui::WidgetProgress repararFirma(ProgressBarFirma), repararComum(ProgressBarComum);
    ui::WidgetProgress comprimirFirma(ProgressBarPackFirma), comprimirComum(ProgressBarPackComum);
    ui::WidgetProgress limpar(ProgressBarLimparAcu), integrar(ProgressBarIntegrar);
    ProgressosManutencao progressos{&notas,          &repararFirma, &repararComum, &comprimirFirma,
                                    &comprimirComum, &limpar,       &integrar};
    m_resultado = ExecutarManutencao(DM->DatabaseFirma.database(), NaPastaDoPrograma(QLatin1String(kFicheiroComum)),
                                     opcoes, Form1 ? Form1->TamanhoMaximoIntermedias : 10, progressos, &m_pedido);

    DM->DatabaseFirma.Disconnect();
    DM->DatabaseFirma.setExclusive(false);
    TablesEnableControls(true);
    if (OpenAllTables(firma)) {
        try {
            CarimbarManutencao(DM->DatabaseComum.database(), firma, ano, m_resultado, opcoes, QDate::currentDate());
            RefreshKeepPosition(DM->tbFirCtr);
        } catch (const db::Error &e) {
            notas.note(QStringLiteral("*** Erro: ") + e.message());
        }
    }

    m_aExecutar = false;
    btnGravar->setDown(false);
    btnGravar->setEnabled(true);
    btnImprimir->setEnabled(true);
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setEnabled(true);
    if (m_resultado.concluida)
        SomOk();
    else
        SomErro();
    btnSair->setFocus();
    return true;
}

void TFormIndexar::btnSairClick()
{
    if (m_aExecutar) {
        m_pedido.Pedir();
        btnSair->setEnabled(false);
        return;
    }
    accept();
}

void TFormIndexar::btnImprimirClick()
{
    ImprimirNotas(*AdvMemo1, QStringLiteral("Notas"),
                  QStringLiteral("Notas sobre a Manutenção e Reparação de Ficheiros"), this);
}

void TFormIndexar::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Manutencao_de_ficheiros"), this);
}

void TFormIndexar::reject()
{
    if (m_aExecutar)
        return;
    QDialog::reject();
}

void TFormIndexar::closeEvent(QCloseEvent *event)
{
    if (m_aExecutar) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
