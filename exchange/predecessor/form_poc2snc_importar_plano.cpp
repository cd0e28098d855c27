#include "exchange/predecessor/form_poc2snc_importar_plano.h"

#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/predecessor/copia_plano_geral.h"
#include "exchange/predecessor/dialogo_poc2snc.h"
#include "platform/db/database.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormPoc2sncImportarPlano *FormPoc2sncImportarPlano = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormPoc2sncImportarPlano");

const QStringList kNotas = {
    QStringLiteral("Esta opção importa o Plano de Contas SNC de uma firma já aberta ou"),
    QStringLiteral("convertida."),
    QString(),
    QStringLiteral("O plano de contas do POC e o plano de equivalências SNC não são"),
    QStringLiteral("alterados. Após a importação deverá verificar e corrigir de novo"),
    QStringLiteral("as equivalências de contas para a conversão."),
    QString(),
    QStringLiteral("Para salvaguardar a informação anterior, poderá efectuar uma"),
    QStringLiteral("cópia de segurança antes de continuar com a importação."),
};

} // namespace

TFormPoc2sncImportarPlano::TFormPoc2sncImportarPlano(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPoc2sncImportarPlano"));
    const PartesDialogoPoc2snc p =
        MontarDialogoPoc2snc(this, QStringLiteral("Importação de Plano de Contas SNC"), kNotas);
    LabelCabecalho = p.cabecalho;
    Notas = p.notas;
    btnGravar = p.gravar;
    btnSair = p.sair;

    auto *painel = new QGroupBox(QStringLiteral("Novo Plano de Contas"), this);
    auto *campos = new QFormLayout(painel);
    EditCopiaFirma = new QSpinBox(painel);
    EditCopiaFirma->setObjectName(QStringLiteral("EditCopiaFirma"));
    EditCopiaFirma->setRange(0, 999);
    EditCopiaAno = new QSpinBox(painel);
    EditCopiaAno->setObjectName(QStringLiteral("EditCopiaAno"));
    EditCopiaAno->setRange(2000, 2100);
    EditCopiaAno->setValue(2009);
    CheckBoxNo21 = new QCheckBox(QStringLiteral("Não importar contas de movimentos das classes 21 e 22"), painel);
    CheckBoxNo21->setObjectName(QStringLiteral("CheckBoxNo21"));
    CheckBoxNo21->setChecked(true);
    campos->addRow(QStringLiteral("Importar o Plano de Contas da Firma Número"), EditCopiaFirma);
    campos->addRow(QStringLiteral("Ano"), EditCopiaAno);
    campos->addRow(CheckBoxNo21);
    p.corpo->addWidget(painel);

    connect(btnGravar, &QPushButton::clicked, this, &TFormPoc2sncImportarPlano::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormPoc2sncImportarPlano::btnSairClick);

    m_instancia.Tomar(FormPoc2sncImportarPlano, this, kClasse, [this] { return Mostrar(); });
}

int TFormPoc2sncImportarPlano::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormPoc2sncImportarPlano::FormShow()
{
    CentrarSobreConversao(this);
    EditCopiaFirma->setFocus();
}

void TFormPoc2sncImportarPlano::btnGravarClick()
{
    if (EditCopiaFirma->value() == 0) {
        Mensagem(QStringLiteral("Por favor indique uma firma para a importação"), ui::MessageType::Warning,
                 ui::Button::Ok, QStringLiteral("Dados incompletos"));
        EditCopiaFirma->setFocus();
        return;
    }
    const QString nome = FicheiroFirmaAno(EditCopiaFirma->value(), EditCopiaAno->value());
    const QString origem = NaPastaDoPrograma(nome);
    if (!QFileInfo(origem).isFile()) {
        Mensagem(QStringLiteral("Não foi possível encontar o ficheiro ") + QDir::toNativeSeparators(nome),
                 ui::MessageType::Warning, ui::Button::Ok, QStringLiteral("Dados incorrectos"));
        EditCopiaFirma->setFocus();
        return;
    }
    if (!DM)
        return;
    btnGravar->setEnabled(false);
    btnSair->setEnabled(false);
    m_aCopiar = true;
    QApplication::processEvents();
    // The chart's cursors go with the connection; the copy works on a
    // connection of its own to the same file.
    DbConnection &firma = DM->DatabaseFirma;
    const bool ligada = firma.Connected();
    const QString ficheiro = firma.resolvedFileName();
    firma.Disconnect();
    bool feito = false;
    try {
        db::Database destino;
        destino.open(ficheiro);
        CopiarPlanoGeral(destino, origem, CheckBoxNo21->isChecked());
        feito = true;
    } catch (const ErroCopiaPlano &e) {
        Mensagem(e.mensagem(), ui::MessageType::Warning, ui::Button::Ok, QStringLiteral("Dados incorrectos"));
    } catch (const std::exception &e) {
        Mensagem(QStringLiteral("Não foi possível importar o plano de contas. Nada foi alterado.\r\n\r\nMensagem de "
                                "erro:\r\n\r\n") +
                     TextoDoErro(e),
                 ui::MessageType::Error, ui::Button::Ok);
    }
    if (ligada)
        firma.Connect();
    m_aCopiar = false;
    btnGravar->setEnabled(true);
    btnSair->setEnabled(true);
    if (feito) {
        SomOk();
        close();
    }
}

void TFormPoc2sncImportarPlano::btnSairClick()
{
    close();
}

void TFormPoc2sncImportarPlano::reject()
{
    if (!m_aCopiar)
        QDialog::reject();
}
