#include "exchange/movimentos/form_importar_mov.h"

#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/definicoes_mov.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TFormImportarMov *FormImportarMov = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormImportarMov");

} // namespace

TFormImportarMov::TFormImportarMov(QWidget *parent)
    : TFormImportacao(QStringLiteral("Importação de Movimentos"), parent)
{
    setObjectName(QStringLiteral("FormImportarMov"));

    auto *grupoPasta = new QGroupBox(QStringLiteral(" Pasta de origem do ficheiro "), this);
    EditPasta = EditComBotao("EditPasta", [this] { EditPastaButtonClick(); });
    CheckBoxSNC = new QCheckBox(QStringLiteral("Importar da pasta Temp do PelkoSNC"), grupoPasta);
    CheckBoxSNC->setObjectName(QStringLiteral("CheckBoxSNC"));
    auto *pasta = new QVBoxLayout(grupoPasta);
    pasta->addWidget(EditPasta);
    pasta->addWidget(CheckBoxSNC);

    auto *grupoFicheiro = new QGroupBox(QStringLiteral(" Nome do ficheiro a importar "), this);
    EditFicheiro = new QLineEdit(grupoFicheiro);
    EditFicheiro->setObjectName(QStringLiteral("EditFicheiro"));
    CheckBoxIgnoreDups = new QCheckBox(QStringLiteral("Incluir movimentos duplicados na importação"), grupoFicheiro);
    CheckBoxIgnoreDups->setObjectName(QStringLiteral("CheckBoxIgnoreDups"));
    auto *ficheiro = new QVBoxLayout(grupoFicheiro);
    ficheiro->addWidget(EditFicheiro);
    ficheiro->addWidget(CheckBoxIgnoreDups);

    Corpo()->addWidget(grupoPasta);
    Corpo()->addWidget(grupoFicheiro);

    connect(CheckBoxSNC, &QCheckBox::clicked, this, &TFormImportarMov::CheckBoxSNCClick);

    m_instancia.Tomar(FormImportarMov, this, kClasse, [this] { return Mostrar(); });
}

void TFormImportarMov::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    AdvMemo1->clear();
    const DefinicoesMov d = DefinicoesMov::Ler();
    CheckBoxSNC->setChecked(d.usarPastaTemp);
    EditPasta->setText(d.usarPastaTemp && ID ? ID->PastaTemp : d.pastaOrigem);
    EditFicheiro->setText(NomeFicheiroMov(Form1 ? Form1->FirmaActual : 0, Form1 ? Form1->AnoActual : 0));
    ProgressBar1->setValue(0);
    btnGravar->setFocus();
}

void TFormImportarMov::CheckBoxSNCClick()
{
    EditPasta->setText(CheckBoxSNC->isChecked() ? (ID ? ID->PastaTemp : QString()) : DefinicoesMov::Ler().pastaOrigem);
}

void TFormImportarMov::EditPastaButtonClick()
{
    const QString escolhida = EscolherPasta(this, EditPasta->text());
    if (!escolhida.isEmpty())
        EditPasta->setText(escolhida);
}

void TFormImportarMov::btnGravarClick()
{
    Importar([this] { return ImportarMovimentos(); });
}

std::optional<qint64> TFormImportarMov::ImportarMovimentos()
{
    const QString nome = EditFicheiro->text().trimmed();
    if (!nome.toUpper().endsWith(QStringLiteral(".ASC"))) {
        Mensagem(QStringLiteral("O ficheiro a importar tem de terminar em .ASC"), ui::MessageType::Warning,
                 ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
        return std::nullopt;
    }
    const QString caminho = QDir(EditPasta->text()).filePath(nome);
    // Whatever stands there is opened by the shared folders' rule, which
    // says why it is not read when it is no file of the user's to read.
    if (!QFileInfo::exists(caminho)) {
        Mensagem(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") +
                     QDir::toNativeSeparators(caminho),
                 ui::MessageType::Warning, ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
        return std::nullopt;
    }
    if (!DM || !Form1)
        throw std::logic_error("database module not created");
    AdvMemo1->clear();
    ui::WidgetProgress notas(ProgressBar1, AdvMemo1);
    OpcoesImportacaoMov o;
    o.ano = Form1->AnoActual;
    o.limiteIntermedias = Form1->TamanhoMaximoIntermedias;
    o.incluirDuplicados = CheckBoxIgnoreDups->isChecked();
    o.bloqueios = LerBloqueios(DM->DatabaseComum.database(), Form1->FirmaActual, Form1->AnoActual);
    const ResultadoImportacaoMov r = ::ImportarMovimentos(DM->DatabaseFirma.database(), caminho, o, notas);
    ProgressBar1->setValue(ProgressBar1->maximum());
    const QString pasta = CheckBoxSNC->isChecked() ? DefinicoesMov::Ler().pastaOrigem : EditPasta->text();
    AvisarSeNaoGravou(DefinicoesMov::GravarImportacao(CheckBoxSNC->isChecked(), pasta));
    SomOk();
    return r.importadas;
}
