/*
 * Collects the file name, the VAT region and the VAT rates from the user and has EscritorSaft
 * write the audit file. The export button first asks for a confirmation, then runs
 * ExportarAuditFile through the base class's Exportar. That method checks the name and the
 * company's identification before it writes, and stores the name and reports the outcome
 * afterwards. FormShow refreshes the file name and the year at each showing, while the region and
 * rates keep what was last chosen in this object.
 */
#include "exchange/saft/form_exportar_saft.h"

#include "core/companies/formulario_portugues.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/saft/definicoes_saft.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormExportarSaft *FormExportarSaft = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormExportarSaft");

} // namespace

TFormExportarSaft::TFormExportarSaft(QWidget *parent)
    : TFormExportacao(QStringLiteral("Exportação para o SAF-T PT"), QStringLiteral("Exportar_para_SAFT"), parent)
{
    setObjectName(QStringLiteral("FormExportarSaft"));

    auto *grupoFicheiro = new QGroupBox(QStringLiteral(" Nome do ficheiro a exportar "), this);
    EditFileName = EditComBotao("EditFileName", [this] { EditFileNameButtonClick(); });
    (new QVBoxLayout(grupoFicheiro))->addWidget(EditFileName);

    auto *grupoInfo = new QGroupBox(QStringLiteral(" Informação a exportar "), this);
    auto *info = new QVBoxLayout(grupoInfo);
    const auto caixa = [&](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, grupoInfo);
        c->setObjectName(QLatin1String(nome));
        // A fixed list of what is always written.
        c->setChecked(true);
        c->setEnabled(false);
        info->addWidget(c);
        return c;
    };
    RzCheckBox1 = caixa("RzCheckBox1", QStringLiteral("Cabeçalho (Header)"));
    RzCheckBox2 = caixa("RzCheckBox2", QStringLiteral("Plano de contas (GeneralLedger)"));
    RzCheckBox3 = caixa("RzCheckBox3", QStringLiteral("Clientes (Customer)"));
    RzCheckBox4 = caixa("RzCheckBox4", QStringLiteral("Fornecedores (Suplier)"));
    RzCheckBox5 = caixa("RzCheckBox5", QStringLiteral("Regimes de IVA (TaxTable)"));
    RzCheckBox6 = caixa("RzCheckBox6", QStringLiteral("Movimentos (GeneralLedgerEntries)"));

    // The position in this list is the region code passed on in OpcoesSaft (0, 1, 2), so the order
    // of the entries must not change.
    RadioGroupIVAtipo = new TRadioGroup(QStringLiteral("Tipo de IVA"),
                                        {QStringLiteral("PT       ( Continente )"),
                                         QStringLiteral("PT-MA  ( Madeira )"), QStringLiteral("PT-AC  ( Açores )")},
                                        0, this);
    RadioGroupIVAtipo->setObjectName(QStringLiteral("RadioGroupIVAtipo"));
    RadioGroupIVAtipo->SetItemIndex(0);

    auto *grupoIva = new QGroupBox(QStringLiteral(" Tabela de IVA (TaxTable) "), this);
    auto *iva = new QFormLayout(grupoIva);
    const auto taxa = [&](const char *nome, const QString &rotulo, int valor) {
        auto *s = new QSpinBox(grupoIva);
        s->setObjectName(QLatin1String(nome));
        // Rates are whole percentages of at most two digits.
        s->setRange(0, 99);
        s->setValue(valor);
        iva->addRow(rotulo, s);
        return s;
    };
    // These starting rates repeat the defaults of OpcoesSaft; a change of rate has to be made in
    // both places to keep them equal.
    SpinEditIVAnor = taxa("SpinEditIVAnor", QStringLiteral("Taxa Normal"), 23);
    SpinEditIVAint = taxa("SpinEditIVAint", QStringLiteral("Taxa Intermédia"), 13);
    SpinEditIVAred = taxa("SpinEditIVAred", QStringLiteral("Taxa Reduzida"), 6);

    auto *grupoPeriodo = new QGroupBox(QStringLiteral(" Período a exportar "), this);
    LabelAno = new QLabel(grupoPeriodo);
    LabelAno->setObjectName(QStringLiteral("LabelAno"));
    (new QVBoxLayout(grupoPeriodo))->addWidget(LabelAno);

    auto *colunas = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(grupoInfo);
    esquerda->addWidget(grupoPeriodo);
    auto *direita = new QVBoxLayout;
    direita->addWidget(RadioGroupIVAtipo);
    direita->addWidget(grupoIva);
    direita->addStretch();
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    Corpo()->addWidget(grupoFicheiro);
    Corpo()->addLayout(colunas);

    // Done at the end, when the widgets that FormShow fills already exist.
    m_instancia.Tomar(FormExportarSaft, this, kClasse, [this] { return Mostrar(); });
}

void TFormExportarSaft::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    EditFileName->setText(FicheiroSaftConfigurado());
    // The folder and the name are kept apart as the starting point of the file chooser. They come
    // from the configured name, so text typed into the field later does not move that starting
    // point.
    const QFileInfo nome(EditFileName->text());
    m_pastaInicial = nome.path();
    m_ficheiroInicial = nome.fileName();
    LabelAno->setText(QStringLiteral("Ano fiscal de %1").arg(Form1 ? Form1->AnoActual : 0));
    // Clears the full bar that an earlier export leaves behind.
    ProgressBar1->setValue(0);
    btnGravar->setFocus();
}

void TFormExportarSaft::EditFileNameButtonClick()
{
    ui::FileRequest pedido;
    pedido.kind = ui::FileRequest::Kind::Save;
    pedido.owner = this;
    pedido.directory = QDir(PastaParaGravar(m_pastaInicial))
                           .filePath(m_ficheiroInicial.isEmpty() ? QStringLiteral("SAF-T-PT.xml") : m_ficheiroInicial);
    pedido.filter = QStringLiteral("Ficheiros XML (*.xml)");
    const QString escolhido = ui::interaction().chooseFile(pedido);
    // An empty answer means that no file was chosen, and the name in the field stays as it was.
    if (!escolhido.isEmpty())
        EditFileName->setText(escolhido);
}

void TFormExportarSaft::btnGravarClick()
{
    if (!ConfirmarFormularioPortugues(QStringLiteral("O SAF-T (PT)")))
        return;
    // The lambda drops the returned bool, so Exportar cannot tell a refused export from a finished
    // one. For that reason ExportarAuditFile shows its own messages, and failures leave it as
    // exceptions.
    Exportar(QStringLiteral("o SAF-T PT"), [this] { ExportarAuditFile(); });
}

OpcoesSaft TFormExportarSaft::Opcoes() const
{
    OpcoesSaft o;
    // Without the data module or the main form the identification keeps its empty defaults, with a
    // tax number of 0.
    if (DM && Form1)
        o.firma = LerDadosFirmaSaft(DM->DatabaseComum.database(), Form1->FirmaActual);
    o.ano = Form1 ? Form1->AnoActual : 0;
    // The date is the program's working date, which may differ from today; today's date serves
    // only when there is no ID object.
    o.dataTrabalho = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    o.versao = ID ? ID->Versao : QString();
    o.contribuinteProdutor = ContribuinteProdutor();
    o.emailProdutor = EmailProdutor();
    o.regiaoIva = RadioGroupIVAtipo->ItemIndex();
    o.taxaNormal = SpinEditIVAnor->value();
    o.taxaIntermedia = SpinEditIVAint->value();
    o.taxaReduzida = SpinEditIVAred->value();
    return o;
}

bool TFormExportarSaft::ExportarAuditFile()
{
    // Trimmed before the check, because a blank typed after ".xml" would make the ending fail. The
    // trimmed name is also the one written to and stored.
    const QString ficheiro = EditFileName->text().trimmed();
    if (!NomeFicheiroSaftValido(ficheiro)) {
        Mensagem(QStringLiteral("O ficheiro a exportar tem de terminar em .XML"), ui::MessageType::Warning,
                 ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
        return false;
    }
    // The other global objects have fallbacks in Opcoes, but without the databases there is
    // nothing to export.
    if (!DM)
        throw std::logic_error("database module not created");
    // Read once, so that the identification checked below is the same one that goes into the
    // header.
    const OpcoesSaft opcoes = Opcoes();
    // A file the tax authority would refuse is written only when the user
    // says so.
    if (const QStringList problemas = ProblemasIdentificacaoSaft(opcoes.firma);
        !problemas.isEmpty() && MensagemBotaoDefeito(AvisoIdentificacaoSaft(problemas), ui::MessageType::Warning,
                                                     ui::Button::Yes | ui::Button::No, QStringLiteral(" ATENÇÃO"),
                                                     ui::Button::No) != ui::ModalResult::Yes)
        return false;
    // The program's Temp, where the file goes unless the user chose
    // another folder: made when missing, and when it cannot be, why and
    // what to do is the export's message.
    if (ID && QFileInfo(ficheiro).absolutePath() == QFileInfo(ID->PastaTemp).absoluteFilePath())
        ID->PrepararPastaTemp();
    ui::WidgetProgress progresso(ProgressBar1);
    // Two databases take part: the journal descriptions are read here from the common one, and the
    // writer reads the books from the company's.
    EscritorSaft escritor(DM->DatabaseFirma.database(), LerDiarios(DM->DatabaseComum.database()), opcoes);
    // A failure throws, so the steps below run only once the file is complete: a failed export
    // neither stores the name nor shows the closing message.
    const ResultadoSaft r = escritor.ExportarAuditFile(ficheiro, &progresso);
    // Fills the bar even if the steps reported by the writer stopped short of its maximum.
    ProgressBar1->setValue(ProgressBar1->maximum());
    // The audit file already exists at this point, so failing to store its name is reported but
    // does not undo the export.
    if (!GravarFicheiroSaft(ficheiro))
        Mensagem(QStringLiteral("Não foi possível gravar a opção no ficheiro de configuração."), ui::MessageType::Error,
                 ui::Button::Ok);
    // Documents that do not balance do not stop the export; they are named after the counts, and
    // the message becomes a warning.
    Mensagem(TextoExportacaoConcluida(r.itens, r.substituidos) + TextoDocumentosDesequilibrados(r.desequilibrados),
             r.desequilibrados.empty() ? ui::MessageType::Information : ui::MessageType::Warning, ui::Button::Ok,
             QStringLiteral("Exportação SAF-T PT"));
    return true;
}
