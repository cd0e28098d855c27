/*
 * Drives the dialog that carries one year's balances into the next year's file. FormShow works out
 * both file names from the open company and year, and Pedido gathers the widgets into one request.
 * btnGravarClick opens the next year's file on DM->DbNovoAno and hands both databases and the
 * request to TransferirSaldosAnoSeguinte. Only a run that finishes moves Form1 and
 * DM->DatabaseFirma on to the next year. FormShow has to come before btnGravarClick, since it
 * fills the FicheiroNovo that the run opens.
 */
#include "exchange/year_end/form_fim_de_ano_saldos.h"

#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <exception>
#include <stdexcept>

TFormFimDeAnoSaldos *FormFimDeAnoSaldos = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormFimDeAnoSaldos");

// The parent `pai` owns the edit, so callers keep only a pointer. The limit is 15 characters; the
// longest default passed in has 8.
QLineEdit *editFaixa(const char *nome, const QString &valor, QWidget *pai)
{
    auto *e = new QLineEdit(valor, pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(15);
    return e;
}
} // namespace

TFormFimDeAnoSaldos::TFormFimDeAnoSaldos(QWidget *parent)
    : TFormFimDeAno(QStringLiteral("Transferência de saldos para o ano seguinte"),
                    QStringLiteral("Confirma a transferência para o ano seguinte ?"), QStringLiteral("&Transferir"),
                    QStringLiteral("TransferenciasDeSaldos"), true, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoSaldos"));
    auto *planos = new QGridLayout;
    CheckBoxGer = new QCheckBox(QStringLiteral("Transferir saldos do Plano Geral"), this);
    CheckBoxGer->setObjectName(QStringLiteral("CheckBoxGer"));
    CheckBoxAna = new QCheckBox(QStringLiteral("Transferir saldos do Plano Analítico"), this);
    CheckBoxAna->setObjectName(QStringLiteral("CheckBoxAna"));
    CheckBoxCus = new QCheckBox(QStringLiteral("Transferir saldos dos Centros de Custo"), this);
    CheckBoxCus->setObjectName(QStringLiteral("CheckBoxCus"));
    EditAnaIni = editFaixa("EditAnaIni", QStringLiteral("91"), this);
    EditAnaFim = editFaixa("EditAnaFim", QStringLiteral("99999999"), this);
    EditCusIni = editFaixa("EditCusIni", QStringLiteral("01"), this);
    EditCusFim = editFaixa("EditCusFim", QStringLiteral("09999999"), this);
    planos->addWidget(CheckBoxGer, 0, 0);
    planos->addWidget(new QLabel(QStringLiteral("todas as contas do plano geral são transferidas"), this), 0, 1, 1, 2);
    planos->addWidget(CheckBoxAna, 1, 0);
    planos->addWidget(EditAnaIni, 1, 1);
    planos->addWidget(EditAnaFim, 1, 2);
    planos->addWidget(CheckBoxCus, 2, 0);
    planos->addWidget(EditCusIni, 2, 1);
    planos->addWidget(EditCusFim, 2, 2);
    Corpo()->addLayout(planos);

    // Both pointers are null until this call sets them, so the starting number can only be given
    // afterwards.
    AdicionarDadosMovimentos(ComboBoxDiario, SpinEditNint);
    SpinEditNint->setValue(1);

    // The lambda copies the pointer `c`, because the loop variable no longer exists when a box is
    // toggled.
    for (QCheckBox *c : {CheckBoxGer, CheckBoxAna, CheckBoxCus})
        connect(c, &QCheckBox::toggled, this, [this, c] { CheckBoxClick(c); });

    m_instancia.Tomar(FormFimDeAnoSaldos, this, kClasse, [this] { return Mostrar(); });
}

// Reads the company and year afresh at each showing. With 2023 open, FicheiroNovo is the file of
// 2024; after a successful run AnoActual is 2024, so the next showing offers 2025. Without a main
// window both numbers are 0.
void TFormFimDeAnoSaldos::FormShow()
{
    Reiniciar();
    const int firma = Form1 ? Form1->FirmaActual : 0;
    const int ano = Form1 ? Form1->AnoActual : 0;
    FicheiroActual = FicheiroFirmaAno(firma, ano);
    FicheiroNovo = FicheiroFirmaAno(firma, ano + 1);
    // CheckBoxClick is called directly because setChecked emits no toggled signal when the box is
    // already ticked, and the range edits must match the boxes either way. When the signal does
    // fire, the second call merely sets the same state again.
    for (QCheckBox *c : {CheckBoxGer, CheckBoxAna, CheckBoxCus}) {
        c->setChecked(true);
        CheckBoxClick(c);
    }
    PreencherDiarios(ComboBoxDiario);
}

// Only the analytic and cost centre boxes have a range to switch. The general plan has none, so
// its box falls through both branches.
void TFormFimDeAnoSaldos::CheckBoxClick(QCheckBox *caixa)
{
    if (caixa == CheckBoxAna) {
        EditAnaIni->setEnabled(caixa->isChecked());
        EditAnaFim->setEnabled(caixa->isChecked());
    } else if (caixa == CheckBoxCus) {
        EditCusIni->setEnabled(caixa->isChecked());
        EditCusFim->setEnabled(caixa->isChecked());
    }
}

// The ranges are copied even when their box is off; the flags geral, analitico and custos say
// which parts are wanted. With no journal selected, currentData is invalid and diario becomes 0.
PedidoSaldos TFormFimDeAnoSaldos::Pedido() const
{
    PedidoSaldos p;
    p.geral = CheckBoxGer->isChecked();
    p.analitico = CheckBoxAna->isChecked();
    p.anaIni = EditAnaIni->text();
    p.anaFim = EditAnaFim->text();
    p.custos = CheckBoxCus->isChecked();
    p.cusIni = EditCusIni->text();
    p.cusFim = EditCusFim->text();
    p.diario = ComboBoxDiario->currentData().toInt();
    p.nint = SpinEditNint->value();
    p.dataLancamento = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    // The locks read are those of the next year, because that is where the documents are written.
    // Without the common database, anoSeguinte and bloqueiosSeguinte keep the defaults of
    // PedidoSaldos.
    if (DM && Form1 && DM->DatabaseComum.Connected()) {
        p.anoSeguinte = Form1->AnoActual + 1;
        p.bloqueiosSeguinte = LerBloqueios(DM->DatabaseComum.database(), Form1->FirmaActual, p.anoSeguinte);
    }
    return p;
}

// Returns before any control is disabled when there is no data module or main window. Otherwise
// success and failure both reach the last lines, which give the user the exit button back.
void TFormFimDeAnoSaldos::btnGravarClick()
{
    if (!DM || !Form1)
        return;
    btnSair->setEnabled(false);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(false);
    setACorrer(true);
    ui::WidgetProgress progresso(ProgressBar1, AdvMemo1);
    bool concluida = false;
    try {
        // Tested before DbNovoAno is touched, so a missing file is reported by name and the
        // connection stays as it was. FicheiroNovo is relative to the program folder and has to be
        // resolved for this test.
        if (!QFileInfo(NaPastaDoPrograma(FicheiroNovo)).isFile())
            throw std::runtime_error(
                QStringLiteral("Não foi encontrado o ficheiro do ano seguinte: %1").arg(FicheiroNovo).toStdString());
        DbConnection &novoAno = DM->DbNovoAno;
        // Closed first, so that the file name and mode are set for a new connection and not on one
        // left open.
        novoAno.Disconnect();
        novoAno.setDatabaseFileName(FicheiroNovo);
        novoAno.setMode(db::OpenMode::Shared);
        novoAno.Connect();
        // The inner handler exists only to close the next year's file when the transfer throws;
        // the exception then goes on to the outer handler, which reports it.
        try {
            TransferirSaldosAnoSeguinte(DM->DatabaseFirma.database(), novoAno.database(), Pedido(),
                                        Form1->TamanhoMaximoIntermedias, &progresso);
        } catch (...) {
            novoAno.Disconnect();
            throw;
        }
        novoAno.Disconnect();
        concluida = true;
    } catch (const std::exception &e) {
        AvisarFalha(QStringLiteral("a transferência de saldos"), e);
    }
    // After a failure the program stays in the year it was in. After a success the year, the
    // period and the file name must change together, or the main window and DatabaseFirma would
    // point to different years. DatabaseFirma is left closed here, with the new name set.
    if (concluida) {
        // The program works in the next year from its opening period; the
        // user chooses it again on the companies page.
        Form1->AnoActual = Form1->AnoActual + 1;
        Form1->MesActual = 0;
        DM->DatabaseFirma.Disconnect();
        DM->DatabaseFirma.setDatabaseFileName(FicheiroNovo);
        ProgressBar1->setValue(ProgressBar1->maximum());
        SomOk();
    }
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setEnabled(true);
    setACorrer(false);
    btnSair->setFocus();
}
