#include "exchange/year_end/form_fim_de_ano_novo.h"

#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "platform/ui/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <exception>

TFormFimDeAnoNovo *FormFimDeAnoNovo = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormFimDeAnoNovo");
constexpr int kEsperaAoFechar = 1000;
} // namespace

TFormFimDeAnoNovo::TFormFimDeAnoNovo(QWidget *parent)
    : TFormFimDeAno(QStringLiteral("Abertura do novo ano"), QStringLiteral("Confirma a abertura do novo ano ?"),
                    QStringLiteral("&Abrir"), QStringLiteral("AberturaDoNovoAno"), false, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoNovo"));
    auto *passos = new QGridLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Criar novos ficheiros"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Preparar planos de contas"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    for (QProgressBar *b : {ProgressBar1, ProgressBar2})
        b->setTextVisible(false);
    // The markers only show how far the run has gone.
    for (QCheckBox *c : {CheckBox1, CheckBox2})
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
    passos->addWidget(CheckBox1, 0, 0);
    passos->addWidget(ProgressBar1, 0, 1);
    passos->addWidget(CheckBox2, 1, 0);
    passos->addWidget(ProgressBar2, 1, 1);
    Corpo()->addLayout(passos);

    m_instancia.Tomar(FormFimDeAnoNovo, this, kClasse, [this] { return Mostrar(); });
}

void TFormFimDeAnoNovo::FormShow()
{
    Reiniciar();
    const int firma = Form1 ? Form1->FirmaActual : 0;
    const int ano = Form1 ? Form1->AnoActual : 0;
    FicheiroActual = FicheiroFirmaAno(firma, ano);
    FicheiroNovo = FicheiroFirmaAno(firma, ano + 1);
    // The year the run opens, named before the user confirms it.
    const QString novo = QString::number(ano + 1);
    NxGroupHeader1->setText(QStringLiteral("Abertura do novo ano ") + novo);
    RzLabel1->setText(QStringLiteral("Confirma a abertura do novo ano ") + novo + QStringLiteral(" ?"));
    for (QCheckBox *c : {CheckBox1, CheckBox2}) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
}

void TFormFimDeAnoNovo::btnGravarClick()
{
    if (!DM || !Form1)
        return;
    CheckBox1->setEnabled(true);
    CheckBox2->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(false);
    setACorrer(true);
    DM->DatabaseFirma.Disconnect();
    QApplication::processEvents();

    ui::WidgetProgress copia(ProgressBar1);
    ui::WidgetProgress planos(ProgressBar2);
    try {
        AbrirNovoAno(DM->DatabaseComum.database(), Form1->FirmaActual, Form1->AnoActual, &copia, &planos, [this] {
            CheckBox1->setChecked(true);
            QApplication::processEvents();
        });
    } catch (const std::exception &e) {
        // The company connection stays closed: the user chooses a
        // company-year again, as after any failed opening.
        setACorrer(false);
        AvisarFalha(QStringLiteral("a abertura do novo ano"), e);
        return;
    }
    ProgressBar2->setValue(ProgressBar2->maximum());
    CheckBox2->setChecked(true);
    QApplication::processEvents();

    // The program works in the new year from its opening period.
    Form1->AnoActual = Form1->AnoActual + 1;
    Form1->MesActual = 0;
    DM->DatabaseFirma.setDatabaseFileName(FicheiroNovo);
    const bool aberta = OpenFirmaTables(false);
    DM->DatabaseComum.Disconnect();
    OpenComunTables(Form1->FirmaActual);
    setACorrer(false);
    if (!aberta)
        return;
    SomOk();
    QTimer::singleShot(kEsperaAoFechar, this, [this] { accept(); });
}
