#include "reports/dialogs/form_mapa_consulta.h"

#include "reports/dialogs/botoes_mapa.h"

#include "core/id/tid.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/tecla_ajuda.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_runner.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString NomeDoPlanoNoMapa(int plano)
{
    switch (plano) {
    case 1:
        return QStringLiteral("Contabilidade Analítica");
    case 2:
        return QStringLiteral("Centros de Custo");
    default:
        return QStringLiteral("Contabilidade Geral");
    }
}

TFormMapaConsulta::TFormMapaConsulta(const QString &cabecalho, const QString &topicoAjuda, QWidget *parent)
    : QDialog(parent), m_topicoAjuda(topicoAjuda)
{
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    setModal(true);
    DefinirTopicoAjuda(this, topicoAjuda);

    LabelCabecalho = new QLabel(cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    LabelCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    m_corpo = new QWidget(this);

    const BotoesMapa botoesMapa = CriarBotoesMapa(this);
    btnImprimir = botoesMapa.imprimir;
    btnSair = botoesMapa.sair;
    btnAjuda = botoesMapa.ajuda;
    BtnDesignReport = botoesMapa.estilo;
    connect(btnImprimir, &QPushButton::clicked, this, &TFormMapaConsulta::BtnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormMapaConsulta::BtnSairClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormMapaConsulta::btnAjudaClick);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addWidget(BtnDesignReport);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelCabecalho);
    l->addWidget(m_corpo, 1);
    l->addLayout(botoes);
}

TRadioGroup *TFormMapaConsulta::NovoRadioGroupPlano()
{
    auto *g = new TRadioGroup(QStringLiteral(" Plano de Contas "),
                              {QStringLiteral("Contabilidade &Geral"), QStringLiteral("Contabilidade &Analítica"),
                               QStringLiteral("Centros de &Custo")},
                              0, corpo());
    g->setObjectName(QStringLiteral("RadioGroupPlano"));
    g->SetItemIndex(0);
    return g;
}

TRadioGroup *TFormMapaConsulta::NovoRadioGroupNivel(int item)
{
    auto *g = new TRadioGroup(QStringLiteral(" Nível do Plano"),
                              {QStringLiteral("&Razão"), QStringLiteral("Intermédio (&1º Nível)"),
                               QStringLiteral("Int&ermédio (Todos)"), QStringLiteral("A&nalítico")},
                              0, corpo());
    g->setObjectName(QStringLiteral("RadioGroupNivel"));
    g->SetItemIndex(item);
    return g;
}

QFormLayout *TFormMapaConsulta::NovoGrupoContas(QLineEdit *ini, QLineEdit *fim, QGroupBox **grupo)
{
    *grupo = new QGroupBox(corpo());
    auto *contas = new QFormLayout(*grupo);
    auto *labelIni = new QLabel(QStringLiteral("&Da conta"), *grupo);
    labelIni->setBuddy(ini);
    auto *labelFim = new QLabel(QStringLiteral("a&té à conta"), *grupo);
    labelFim->setBuddy(fim);
    contas->addRow(labelIni, ini);
    contas->addRow(labelFim, fim);
    return contas;
}

QLineEdit *TFormMapaConsulta::NovoEditConta(const QString &nome)
{
    auto *e = new QLineEdit(corpo());
    e->setObjectName(nome);
    e->setMaxLength(15);
    return e;
}

void TFormMapaConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MostrarDialogoMapa(this, m_grupos);
    DefinirValoresPorDefeito();
    if (QWidget *w = CampoInicial())
        w->setFocus();
}

void TFormMapaConsulta::LigarIntervalo(QLineEdit *de, QLineEdit *ate)
{
    m_intervalos << qMakePair(de, ate);
    ate->installEventFilter(this);
}

bool TFormMapaConsulta::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (const auto &[de, ate] : m_intervalos)
            if (watched == ate) {
                ate->setText(de->text());
                ate->selectAll();
            }
    return QDialog::eventFilter(watched, event);
}

ContextoMapa TFormMapaConsulta::Contexto() const
{
    return m_contexto ? *m_contexto : ContextoMapaDoPrograma();
}

void TFormMapaConsulta::Imprimir()
{
    ImprimirMapaConsulta(Pedido(), Contexto(), this);
}

void TFormMapaConsulta::BtnImprimirClick()
{
    Imprimir();
    if (QWidget *w = CampoAposImprimir())
        w->setFocus();
}

void TFormMapaConsulta::btnAjudaClick()
{
    AbrirAjudaMapa(m_topicoAjuda);
}

void TFormMapaConsulta::done(int result)
{
    RepoeOpcoes();
    MapasOnClose(Contexto());
    QDialog::done(result);
}
