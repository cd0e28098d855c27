#include "reports/dialogs/form_mapa_consulta.h"

#include "core/app_module/tapp.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "reports/runner/report_runner.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TFormMapaConsulta::TFormMapaConsulta(const QString &cabecalho, const QString &topicoAjuda, QWidget *parent)
    : QDialog(parent), m_topicoAjuda(topicoAjuda)
{
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    setModal(true);

    LabelCabecalho = new QLabel(cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    LabelCabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    m_corpo = new QWidget(this);

    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setDefault(true);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnAjuda = new QPushButton(QStringLiteral("?"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setToolTip(QStringLiteral("Ajuda"));
    BtnDesignReport = new QPushButton(QStringLiteral("Estilo"), this);
    BtnDesignReport->setObjectName(QStringLiteral("BtnDesignReport"));
    BtnDesignReport->setToolTip(QStringLiteral("Estilo do Mapa (cores)"));
    for (QPushButton *b : {btnSair, btnAjuda, BtnDesignReport})
        b->setAutoDefault(false);

    connect(btnImprimir, &QPushButton::clicked, this, &TFormMapaConsulta::BtnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormMapaConsulta::BtnSairClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormMapaConsulta::btnAjudaClick);
    connect(BtnDesignReport, &QPushButton::clicked, this, [] {
        if (APP)
            APP->ActionEscolherEstiloExecute();
    });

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

void TFormMapaConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    if (ID && ID->CorPaineis.isValid())
        for (QWidget *g : m_grupos) {
            QPalette p = g->palette();
            p.setColor(QPalette::Window, ID->CorPaineis);
            g->setPalette(p);
            g->setAutoFillBackground(true);
        }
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

void TFormMapaConsulta::BtnImprimirClick()
{
    ImprimirMapaConsulta(Pedido(), Contexto(), this);
    if (QWidget *w = CampoInicial())
        w->setFocus();
}

void TFormMapaConsulta::btnAjudaClick()
{
    if (!ID || ID->FicheiroAjuda.isEmpty())
        return;
    QUrl url = QUrl::fromLocalFile(QFileInfo(ID->FicheiroAjuda).absoluteFilePath());
    url.setFragment(m_topicoAjuda);
    QDesktopServices::openUrl(url);
}

void TFormMapaConsulta::done(int result)
{
    RepoeOpcoes();
    MapasOnClose(Contexto());
    QDialog::done(result);
}
