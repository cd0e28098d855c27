#include "exchange/predecessor/form_poc2snc_importar_mov.h"

#include "core/companies/abertura_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/predecessor/dialogo_poc2snc.h"
#include "exchange/predecessor/reimportacao_movimentos_poc.h"
#include "exchange/predecessor/tabelas_poc.h"
#include "platform/text/ini_file.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormPoc2sncImportarMov *FormPoc2sncImportarMov = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormPoc2sncImportarMov");

const QStringList kNotas = {
    QStringLiteral("Esta opção volta a importar os movimentos do PelkoPoc de forma a"),
    QStringLiteral("poderem ser reconvertidos e integrados no PelkoSNC."),
    QString(),
    QStringLiteral("Deverá escolher esta opção quando tiver todos os lançamentos do"),
    QStringLiteral("ano de 2009 efectuados e prontos para a passagem de saldos para"),
    QStringLiteral("o ano de 2010."),
    QString(),
    QStringLiteral("Todo o processo de conversão será repetido. Posteriormente já"),
    QStringLiteral("poderá fazer a transferência de saldos no PelkoSNC."),
    QString(),
    QStringLiteral("Para salvaguardar a informação anterior, poderá efectuar uma"),
    QStringLiteral("cópia de segurança antes de continuar com a importação."),
};

} // namespace

TFormPoc2sncImportarMov::TFormPoc2sncImportarMov(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPoc2sncImportarMov"));
    const PartesDialogoPoc2snc p =
        MontarDialogoPoc2snc(this, QStringLiteral("Reimportação de movimentos do PelkoPoc"), kNotas);
    LabelCabecalho = p.cabecalho;
    Notas = p.notas;
    btnGravar = p.gravar;
    btnSair = p.sair;
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this);
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    ProgressBarImportPlaMov = new QProgressBar(this);
    ProgressBarImportPlaMov->setObjectName(QStringLiteral("ProgressBarImportPlaMov"));
    p.corpo->addWidget(CheckBoxConfirmar);
    p.corpo->addWidget(ProgressBarImportPlaMov);

    connect(CheckBoxConfirmar, &QCheckBox::toggled, this, &TFormPoc2sncImportarMov::CheckBoxConfirmarClick);
    connect(btnGravar, &QPushButton::clicked, this, &TFormPoc2sncImportarMov::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormPoc2sncImportarMov::btnSairClick);

    m_instancia.Tomar(FormPoc2sncImportarMov, this, kClasse, [this] { return Mostrar(); });
}

int TFormPoc2sncImportarMov::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormPoc2sncImportarMov::FormShow()
{
    CentrarSobreConversao(this);
    CheckBoxConfirmar->setChecked(false);
    btnGravar->setEnabled(false);
    ProgressBarImportPlaMov->setValue(0);
    btnSair->setFocus();
}

void TFormPoc2sncImportarMov::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFormPoc2sncImportarMov::btnGravarClick()
{
    if (!DM || !Form1)
        return;
    const QString pastaUser = FicheiroConfiguracao
                                  ? FicheiroConfiguracao->readString(QString::fromUtf8(kSeccaoPastaUserV7),
                                                                     QString::fromUtf8(kChavePastaUserV7))
                                  : QString();
    const QString nome = FicheiroMovimentosPoc(pastaUser, Form1->FirmaActual, Form1->AnoActual);
    const QFileInfo info(nome);
    if (pastaUser.isEmpty() || !QFileInfo(FicheiroPoc(info.absolutePath(), info.fileName())).isFile()) {
        Mensagem(QStringLiteral("Não foi possível encontrar o ficheiro antigo POC_MOV.DBF para importar"),
                 ui::MessageType::Error, ui::Button::Ok, QStringLiteral("Ficheiro não encontrado"));
        return;
    }
    btnSair->setEnabled(false);
    btnGravar->setEnabled(false);
    m_aImportar = true;
    DM->tbPlaMov.disableControls();
    ui::WidgetProgress barra(ProgressBarImportPlaMov);
    bool feito = false;
    try {
        const ResultadoImportacaoPoc r =
            ReimportarMovimentosPoc(DM->DatabaseFirma.database(), nome, barra, DM->DatabaseComum.database(),
                                    Form1->FirmaActual, Form1->AnoActual);
        feito = true;
        // The year's conversion mark as the companies frame holds it.
        if (DM->tbFirCtr.isOpen())
            RefreshKeepPosition(DM->tbFirCtr);
        ProgressBarImportPlaMov->setValue(ProgressBarImportPlaMov->maximum());
        if (r.totalErrados() > 0)
            Mensagem(TextoErrosReimportacao(r), ui::MessageType::Warning, ui::Button::Ok,
                     QStringLiteral("Erros na importação"));
        else
            SomOk();
    } catch (const std::exception &e) {
        Mensagem(QStringLiteral("Não foi possível importar os movimentos. Nada foi alterado.\r\n\r\nMensagem de "
                                "erro:\r\n\r\n") +
                     TextoDoErro(e),
                 ui::MessageType::Error, ui::Button::Ok, QStringLiteral("Erros na importação"));
    }
    if (DM->tbPlaMov.isOpen())
        DM->tbPlaMov.refresh();
    DM->tbPlaMov.enableControls();
    m_aImportar = false;
    btnSair->setEnabled(true);
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
    if (feito)
        close();
}

void TFormPoc2sncImportarMov::btnSairClick()
{
    close();
}

void TFormPoc2sncImportarMov::reject()
{
    if (!m_aImportar)
        QDialog::reject();
}
