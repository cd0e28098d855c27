#include "core/dialogs/form_a_processar.h"

#include "core/database/wait_popup.h"
#include "core/dialogs/trabalho_a_processar.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

TFormAProcessar *FormAProcessar = nullptr;

const QString TFormAProcessar::kTitulo = QStringLiteral("A Processar");
const QString TFormAProcessar::kAguarde = QStringLiteral("... aguarde por favor ...");

TFormAProcessar::TFormAProcessar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormAProcessar"));
    setModal(false);
    setStyleSheet(QStringLiteral("TFormAProcessar { border: 2px solid #808080; }"
                                 "QLabel#LabelTitulo { font-weight: bold; font-size: 11pt; }"));
    LabelTitulo = new QLabel(kTitulo, this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    LabelTitulo->setAlignment(Qt::AlignCenter);
    LabelAguarde = new QLabel(kAguarde, this);
    LabelAguarde->setObjectName(QStringLiteral("LabelAguarde"));
    LabelAguarde->setAlignment(Qt::AlignCenter);
    GroupBoxJobs = new QGroupBox(this);
    LabelJob1 = new QLabel(GroupBoxJobs);
    ProgressJob1 = new QProgressBar(GroupBoxJobs);
    LabelJob2 = new QLabel(GroupBoxJobs);
    ProgressJob2 = new QProgressBar(GroupBoxJobs);
    auto *jobs = new QVBoxLayout(GroupBoxJobs);
    jobs->addWidget(LabelJob1);
    jobs->addWidget(ProgressJob1);
    jobs->addWidget(LabelJob2);
    jobs->addWidget(ProgressJob2);
    jobs->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelTitulo);
    l->addWidget(LabelAguarde);
    l->addWidget(GroupBoxJobs);
    setFixedWidth(360);
    Repor();
    if (m_instancia.Tomar(FormAProcessar, this)) {
        installJanelaProgresso([](const QString &job) -> std::unique_ptr<ui::Progress> {
            // The dialog for the life of the progress, its first job moving.
            struct Janela final : ui::Progress {
                explicit Janela(const QString &job) : dialogo(job, 100), trabalho(dialogo, 1) {}
                void setRange(qint64 minimo, qint64 maximo) override { trabalho.setRange(minimo, maximo); }
                void setPosition(qint64 posicao) override { trabalho.setPosition(posicao); }
                void note(const QString &) override {}
                void processEvents() override { trabalho.processEvents(); }
                ProgressoAProcessar dialogo;
                TrabalhoAProcessar trabalho;
            };
            return std::make_unique<Janela>(job);
        });
    }
}

TFormAProcessar::~TFormAProcessar()
{
    if (m_instancia.Tomada())
        installJanelaProgresso({});
}

int TFormAProcessar::PassoDoMaximo(int maximo)
{
    return std::max(1, maximo / 100);
}

void TFormAProcessar::Mostrar()
{
    const bool dois = !Trabalho2.isEmpty();
    GroupBoxJobs->setFixedHeight(dois ? 100 : 60);
    setFixedHeight(dois ? 180 : 140);
    LabelJob2->setVisible(dois);
    ProgressJob2->setVisible(dois);
    ProgressJob1->setRange(0, std::max(0, Maximo1));
    ProgressJob1->setValue(0);
    ProgressJob2->setRange(0, std::max(0, Maximo2));
    ProgressJob2->setValue(0);
    LabelJob1->setText(Trabalho1);
    LabelJob2->setText(Trabalho2);
    Passo1 = PassoDoMaximo(Maximo1);
    Passo2 = PassoDoMaximo(Maximo2);
    show();
}

void TFormAProcessar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    repaint();
    QCoreApplication::processEvents();
}

bool TFormAProcessar::Progresso(int valor, int trabalho)
{
    const int passo = trabalho == 1 ? Passo1 : Passo2;
    QProgressBar *barra = trabalho == 1 ? ProgressJob1 : ProgressJob2;
    if (valor % passo == 0) {
        barra->setValue(valor);
        barra->repaint();
        // Small jobs move at every step without the cost of the event loop;
        // large ones let the window breathe about a hundred times.
        if (passo > 10)
            QCoreApplication::processEvents();
    }
    return true;
}

void TFormAProcessar::Fechar()
{
    close();
}

void TFormAProcessar::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    BeepAviso();
    if (Espera > 0)
        QThread::msleep(static_cast<unsigned long>(Espera));
    QCoreApplication::processEvents();
    Repor();
}

void TFormAProcessar::Repor()
{
    Trabalho1.clear();
    Trabalho2.clear();
    Maximo1 = 100;
    Maximo2 = 100;
    Espera = 1000;
    Passo1 = 1;
    Passo2 = 1;
    LabelTitulo->setText(kTitulo);
    LabelAguarde->setText(kAguarde);
}

ProgressoAProcessar::ProgressoAProcessar(const QString &trabalho1, int maximo1, const QString &trabalho2, int maximo2)
    : m_dialogo(FormAProcessar)
{
    if (!m_dialogo)
        return;
    m_dialogo->Trabalho1 = trabalho1;
    m_dialogo->Maximo1 = maximo1;
    m_dialogo->Trabalho2 = trabalho2;
    m_dialogo->Maximo2 = maximo2;
    m_dialogo->Mostrar();
}

ProgressoAProcessar::~ProgressoAProcessar()
{
    if (m_dialogo)
        m_dialogo->Fechar();
}

bool ProgressoAProcessar::Progresso(int valor, int trabalho)
{
    return m_dialogo ? m_dialogo->Progresso(valor, trabalho) : true;
}
