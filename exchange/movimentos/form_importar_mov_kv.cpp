#include "exchange/movimentos/form_importar_mov_kv.h"

#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/definicoes_mov.h"
#include "platform/text/ini_file.h"
#include "platform/ui/progress.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

TFormImportarMovKV *FormImportarMovKV = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormImportarMovKV");
const QString kSeccao = QStringLiteral("Exportação/Importação KV");
const QString kChaveFicheiro = QStringLiteral("Nome do ficheiro a importar..");

void aviso(const QString &texto)
{
    Mensagem(texto, ui::MessageType::Warning, ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
}

} // namespace

TFormImportarMovKV::TFormImportarMovKV(QWidget *parent)
    : TFormImportacao(QStringLiteral("Importação de Movimentos (KV)"), parent)
{
    setObjectName(QStringLiteral("FormImportarMovKV"));

    auto *grupoFicheiro = new QGroupBox(QStringLiteral(" Nome do ficheiro a importar "), this);
    EditFileName = EditComBotao("EditFileName", [this] { EditFileNameButtonClick(); });
    auto *ficheiro = new QVBoxLayout(grupoFicheiro);
    ficheiro->addWidget(EditFileName);

    auto *grupoOpcoes = new QGroupBox(this);
    ComboBoxDiario = new QComboBox(grupoOpcoes);
    ComboBoxDiario->setObjectName(QStringLiteral("ComboBoxDiario"));
    SpinEditNint = new QSpinBox(grupoOpcoes);
    SpinEditNint->setObjectName(QStringLiteral("SpinEditNint"));
    SpinEditNint->setRange(0, 99999999);
    SpinEditMes = new QSpinBox(grupoOpcoes);
    SpinEditMes->setObjectName(QStringLiteral("SpinEditMes"));
    SpinEditMes->setRange(0, 14);
    auto *opcoes = new QFormLayout(grupoOpcoes);
    opcoes->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    opcoes->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    opcoes->addRow(QStringLiteral("Mês para os movimentos a criar"), SpinEditMes);

    Corpo()->addWidget(grupoFicheiro);
    Corpo()->addWidget(grupoOpcoes);

    m_instancia.Tomar(FormImportarMovKV, this, kClasse, [this] { return Mostrar(); });
}

void TFormImportarMovKV::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    // The file of the last run while its folder is there, else a folder
    // that is.
    const QString lembrado =
        FicheiroConfiguracao ? FicheiroConfiguracao->readString(kSeccao, kChaveFicheiro, QString()) : QString();
    const QFileInfo info(lembrado);
    EditFileName->setText(!lembrado.isEmpty() && info.dir().exists() && !info.isDir() ? lembrado
                                                                                      : PastaParaPropor(lembrado));
    if (DM && DM->DatabaseComum.Connected())
        PreencherDiariosImportacao(*ComboBoxDiario, DM->DatabaseComum.database());
    SpinEditMes->setValue(Form1 ? qBound(0, Form1->MesActual, 14) : 1);
    AdvMemo1->clear();
    ProgressBar1->setValue(0);
    SpinEditNint->setFocus();
}

void TFormImportarMovKV::EditFileNameButtonClick()
{
    ui::FileRequest pedido;
    pedido.kind = ui::FileRequest::Kind::Open;
    pedido.owner = this;
    const QFileInfo actual(EditFileName->text().trimmed());
    pedido.directory = PastaParaPropor(actual.isDir() ? actual.filePath() : actual.path());
    pedido.filter = QStringLiteral("Ficheiros TXT e ASC (*.txt *.asc *.TXT *.ASC);;Todos os Ficheiros (*)");
    const QString escolhido = ui::interaction().chooseFile(pedido);
    if (!escolhido.isEmpty())
        EditFileName->setText(escolhido);
}

void TFormImportarMovKV::btnGravarClick()
{
    Importar([this] { return ImportarMovimentos(); });
    btnSair->setFocus();
}

std::optional<qint64> TFormImportarMovKV::ImportarMovimentos()
{
    const QString nome = EditFileName->text().trimmed();
    if (!NomeListagemKVValido(nome)) {
        aviso(QStringLiteral("O ficheiro a importar tem de terminar em .ASC ou .TXT"));
        return std::nullopt;
    }
    // Whatever stands there is opened by the shared folders' rule, which
    // says why it is not read when it is no file of the user's to read.
    if (!QFileInfo::exists(nome)) {
        aviso(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + QDir::toNativeSeparators(nome));
        return std::nullopt;
    }
    if (SpinEditNint->value() <= 0) {
        aviso(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"));
        SpinEditNint->setFocus();
        return std::nullopt;
    }
    if (!DM || !Form1)
        throw std::logic_error("database module not created");
    db::Database &firma = DM->DatabaseFirma.database();
    if (NumeroInternoExiste(firma, SpinEditMes->value(), SpinEditNint->value())) {
        aviso(QStringLiteral("Já existem movimentos com esse número interno"));
        return std::nullopt;
    }
    AdvMemo1->clear();
    ui::WidgetProgress notas(ProgressBar1, AdvMemo1);
    OpcoesImportacaoKV o;
    o.primeiroNumero = SpinEditNint->value();
    o.mes = SpinEditMes->value();
    o.diario = ComboBoxDiario->currentData().toInt();
    o.ano = Form1->AnoActual;
    o.dataTrabalho = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    o.limiteIntermedias = Form1->TamanhoMaximoIntermedias;
    o.bloqueios = LerBloqueios(DM->DatabaseComum.database(), Form1->FirmaActual, Form1->AnoActual);
    const ResultadoImportacaoKV r = ImportarListagemKV(firma, nome, o, notas);
    ProgressBar1->setValue(ProgressBar1->maximum());
    AvisarSeNaoGravou(FicheiroConfiguracao && FicheiroConfiguracao->writeString(kSeccao, kChaveFicheiro, nome));
    SomOk();
    return r.importadas;
}
