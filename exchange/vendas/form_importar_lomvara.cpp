#include "exchange/vendas/form_importar_lomvara.h"

#include "core/database/tdm.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/definicoes_mov.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/vendas/importacao_vendas.h"
#include "ledger/charts/pedidos_de_conta.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/ui/progress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

TFormImportarLomvara *FormImportarLomvara = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormImportarLomvara");
const QString kTopicoAjuda = QStringLiteral("Importar_Lomvara");

// Which setting each edit shows.
struct EditDefinicao {
    QLineEdit *TFormImportarLomvara::*edit;
    QString DefinicoesVendas::*definicao;
};

const EditDefinicao kEdits[] = {
    {&TFormImportarLomvara::EditIvaRed, &DefinicoesVendas::ivaRed},
    {&TFormImportarLomvara::EditIvaInt, &DefinicoesVendas::ivaInt},
    {&TFormImportarLomvara::EditIvaNor, &DefinicoesVendas::ivaNor},
    {&TFormImportarLomvara::EditIvaDev, &DefinicoesVendas::ivaDev},
    {&TFormImportarLomvara::EditVenRed, &DefinicoesVendas::venRed},
    {&TFormImportarLomvara::EditVenInt, &DefinicoesVendas::venInt},
    {&TFormImportarLomvara::EditVenNor, &DefinicoesVendas::venNor},
    {&TFormImportarLomvara::EditVenIse, &DefinicoesVendas::venIse},
    {&TFormImportarLomvara::EditVenCEE, &DefinicoesVendas::venCEE},
    {&TFormImportarLomvara::EditVenOut, &DefinicoesVendas::venOut},
    {&TFormImportarLomvara::EditDevRed, &DefinicoesVendas::devRed},
    {&TFormImportarLomvara::EditDevInt, &DefinicoesVendas::devInt},
    {&TFormImportarLomvara::EditDevNor, &DefinicoesVendas::devNor},
    {&TFormImportarLomvara::EditDevIse, &DefinicoesVendas::devIse},
    {&TFormImportarLomvara::EditDesFat, &DefinicoesVendas::desFat},
    {&TFormImportarLomvara::EditDesVD, &DefinicoesVendas::desVD},
    {&TFormImportarLomvara::EditDesVB, &DefinicoesVendas::desVB},
    {&TFormImportarLomvara::EditDesRec, &DefinicoesVendas::desRec},
    {&TFormImportarLomvara::EditDesNC, &DefinicoesVendas::desNC},
    {&TFormImportarLomvara::EditPreFat, &DefinicoesVendas::preFat},
    {&TFormImportarLomvara::EditPreVD, &DefinicoesVendas::preVD},
    {&TFormImportarLomvara::EditPreRec, &DefinicoesVendas::preRec},
    {&TFormImportarLomvara::EditPreNC, &DefinicoesVendas::preNC},
    {&TFormImportarLomvara::EditPreCEE, &DefinicoesVendas::preCEE},
    {&TFormImportarLomvara::EditPreOut, &DefinicoesVendas::preOut},
    {&TFormImportarLomvara::EditGenVD, &DefinicoesVendas::genVD},
    {&TFormImportarLomvara::EditGenVB, &DefinicoesVendas::genVB},
    {&TFormImportarLomvara::EditGenRec, &DefinicoesVendas::genRec},
};

QLineEdit *edit(QWidget *dono, const char *nome)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    return e;
}

QPushButton *botao(QWidget *dono, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// A tab: its content, then a row of buttons on the right with help on the
// left.
QWidget *separador(QWidget *dono, QWidget *conteudo, std::initializer_list<QPushButton *> botoes,
                   const std::function<void()> &ajuda)
{
    auto *pagina = new QWidget(dono);
    auto *v = new QVBoxLayout(pagina);
    v->addWidget(conteudo, 1);
    auto *h = new QHBoxLayout;
    QPushButton *help = botao(pagina, QStringLiteral("?"), "btnAjuda");
    help->setToolTip(QStringLiteral("Ajuda"));
    QObject::connect(help, &QPushButton::clicked, pagina, ajuda);
    h->addWidget(help);
    h->addStretch();
    for (QPushButton *b : botoes) {
        b->setParent(pagina);
        h->addWidget(b);
    }
    v->addLayout(h);
    return pagina;
}

} // namespace

QLineEdit *TFormImportarLomvara::conta(const char *nome, int tag)
{
    QLineEdit *e = edit(this, nome);
    e->setProperty("Tag", tag);
    QAction *a = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(a, &QAction::triggered, this, [this, e] { SeleccionarContaButtonClick(e); });
    return e;
}

TFormImportarLomvara::TFormImportarLomvara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportarLomvara"));
    setWindowTitle(QStringLiteral(" Integração de movimentos ..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(entrada::TituloDialogo(QStringLiteral("Importação de Movimentos da Gestão Comercial"), this));
    SpTBXTabControl1 = new QTabWidget(this);
    SpTBXTabControl1->setObjectName(QStringLiteral("SpTBXTabControl1"));
    layout->addWidget(SpTBXTabControl1, 1);
    const auto ajuda = [this] { AbrirTopicoAjuda(kTopicoAjuda, this); };

    // Tab 0: the accounts.
    EditIvaRed = conta("EditIvaRed", 111);
    EditIvaInt = conta("EditIvaInt", 112);
    EditIvaNor = conta("EditIvaNor", 113);
    EditIvaDev = conta("EditIvaDev", 115);
    EditVenRed = conta("EditVenRed", 121);
    EditVenInt = conta("EditVenInt", 122);
    EditVenNor = conta("EditVenNor", 123);
    EditVenIse = conta("EditVenIse", 125);
    EditVenCEE = conta("EditVenCEE", 126);
    EditVenOut = conta("EditVenOut", 127);
    EditDevRed = conta("EditDevRed", 131);
    EditDevInt = conta("EditDevInt", 132);
    EditDevNor = conta("EditDevNor", 133);
    EditDevIse = conta("EditDevIse", 135);
    EditGenVD = conta("EditGenVD", 201);
    EditGenVB = conta("EditGenVB", 202);
    EditGenRec = conta("EditGenRec", 203);
    // Kept only in the settings.
    EditVenCEE->hide();
    EditVenOut->hide();
    auto *contas = new QWidget(this);
    auto *colunas = new QHBoxLayout(contas);
    auto grupo = [&](const QString &titulo, std::initializer_list<std::pair<const char *, QLineEdit *>> linhas) {
        auto *g = new QGroupBox(titulo, contas);
        auto *f = new QFormLayout(g);
        for (const auto &[rotulo, e] : linhas)
            f->addRow(QString::fromUtf8(rotulo), e);
        colunas->addWidget(g);
    };
    grupo(QStringLiteral(" Contas de IVA "),
          {{"Reduzido", EditIvaRed}, {"Intermédio", EditIvaInt}, {"Normal", EditIvaNor}, {"Devoluções", EditIvaDev}});
    grupo(QStringLiteral(" Contas de Vendas "),
          {{"Isento", EditVenIse}, {"Reduzido", EditVenRed}, {"Intermédio", EditVenInt}, {"Normal", EditVenNor}});
    grupo(QStringLiteral(" Devoluções de Vendas "),
          {{"Isento", EditDevIse}, {"Reduzido", EditDevRed}, {"Intermédio", EditDevInt}, {"Normal", EditDevNor}});
    btnSeguinte1 = botao(this, QStringLiteral("&Seguinte"), "btnSeguinte1");
    btnSair1 = botao(this, QStringLiteral("&Sair"), "btnSair1");
    SpTBXTabControl1->addTab(separador(this, contas, {btnSeguinte1, btnSair1}, ajuda), QStringLiteral("Contas a usar"));

    // Tab 1: the documents.
    EditDesFat = edit(this, "EditDesFat");
    EditPreFat = edit(this, "EditPreFat");
    EditDesVD = edit(this, "EditDesVD");
    EditPreVD = edit(this, "EditPreVD");
    EditDesVB = edit(this, "EditDesVB");
    EditDesRec = edit(this, "EditDesRec");
    EditPreRec = edit(this, "EditPreRec");
    EditDesNC = edit(this, "EditDesNC");
    EditPreNC = edit(this, "EditPreNC");
    EditPreCEE = edit(this, "EditPreCEE");
    EditPreOut = edit(this, "EditPreOut");
    EditPreCEE->hide();
    EditPreOut->hide();
    auto *documentos = new QWidget(this);
    auto *docs = new QVBoxLayout(documentos);
    auto *grelha = new QGridLayout;
    const QStringList titulos = {QStringLiteral("Documento"), QStringLiteral("Descritivo"),
                                 QStringLiteral("Prefixo da Conta"), QStringLiteral("Conta Genérica")};
    for (int c = 0; c < titulos.size(); ++c)
        grelha->addWidget(new QLabel(titulos[c], documentos), 0, c);
    LabelVD = new QLabel(documentos);
    LabelVD->setObjectName(QStringLiteral("LabelVD"));
    LabelVB = new QLabel(documentos);
    LabelVB->setObjectName(QStringLiteral("LabelVB"));
    const struct {
        QLabel *rotulo;
        QLineEdit *des, *pre, *gen;
    } linhas[] = {{new QLabel(QStringLiteral("Faturas"), documentos), EditDesFat, EditPreFat, nullptr},
                  {LabelVD, EditDesVD, EditPreVD, EditGenVD},
                  {LabelVB, EditDesVB, nullptr, EditGenVB},
                  {new QLabel(QStringLiteral("Recibos"), documentos), EditDesRec, EditPreRec, EditGenRec},
                  {new QLabel(QStringLiteral("Notas de Crédito"), documentos), EditDesNC, EditPreNC, nullptr}};
    int l = 1;
    for (const auto &linha : linhas) {
        grelha->addWidget(linha.rotulo, l, 0);
        grelha->addWidget(linha.des, l, 1);
        if (linha.pre)
            grelha->addWidget(linha.pre, l, 2);
        if (linha.gen)
            grelha->addWidget(linha.gen, l, 3);
        ++l;
    }
    docs->addLayout(grelha);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), documentos);
    SpinEditPadLeft = new QSpinBox(opcoes);
    SpinEditPadLeft->setObjectName(QStringLiteral("SpinEditPadLeft"));
    SpinEditPadLeft->setRange(0, 9);
    auto *o = new QFormLayout(opcoes);
    o->addRow(QStringLiteral("Nº mínimo de dígitos para a conta do cliente"), SpinEditPadLeft);
    o->addRow(new QLabel(QStringLiteral("Exemplo:      O cliente 123 passa a 000123 (6 dígitos)"), opcoes));
    docs->addWidget(opcoes);
    btnSeguinte2 = botao(this, QStringLiteral("&Seguinte"), "btnSeguinte2");
    btnSair2 = botao(this, QStringLiteral("&Sair"), "btnSair2");
    SpTBXTabControl1->addTab(separador(this, documentos, {btnSeguinte2, btnSair2}, ajuda),
                             QStringLiteral("Configuração dos documentos"));

    // Tab 2: the import.
    auto *importar = new QWidget(this);
    auto *imp = new QVBoxLayout(importar);
    auto *grupoPasta = new QGroupBox(QStringLiteral(" Pasta de origem do ficheiro "), importar);
    EditPasta = EditComBotaoPasta(this, "EditPasta", [this] { EditPastaButtonClick(); });
    CheckBoxSNC = new QCheckBox(QStringLiteral("Importar da pasta Temp do PelkoSNC"), grupoPasta);
    CheckBoxSNC->setObjectName(QStringLiteral("CheckBoxSNC"));
    CheckBoxDataIncluida = new QCheckBox(QStringLiteral("Data incluída no nome dos ficheiros"), grupoPasta);
    CheckBoxDataIncluida->setObjectName(QStringLiteral("CheckBoxDataIncluida"));
    CheckBoxDataIncluida->setChecked(true);
    auto *p = new QVBoxLayout(grupoPasta);
    p->addWidget(EditPasta);
    p->addWidget(CheckBoxSNC);
    p->addWidget(CheckBoxDataIncluida);
    auto *grupoNomes = new QGroupBox(QStringLiteral(" Nome dos ficheiros a importar "), importar);
    LabelCliMes = new QLabel(grupoNomes);
    LabelCliMes->setObjectName(QStringLiteral("LabelCliMes"));
    LabelCliMes->setTextFormat(Qt::PlainText); // file names as they are
    LabelCliHis = new QLabel(grupoNomes);
    LabelCliHis->setObjectName(QStringLiteral("LabelCliHis"));
    LabelCliHis->setTextFormat(Qt::PlainText);
    auto *n = new QVBoxLayout(grupoNomes);
    n->addWidget(LabelCliMes);
    n->addWidget(LabelCliHis);
    auto *grupoOpcoes = new QGroupBox(QStringLiteral(" Opções "), importar);
    ComboBoxDiario = new QComboBox(grupoOpcoes);
    ComboBoxDiario->setObjectName(QStringLiteral("ComboBoxDiario"));
    SpinEditNint = new QSpinBox(grupoOpcoes);
    SpinEditNint->setObjectName(QStringLiteral("SpinEditNint"));
    SpinEditNint->setRange(0, 99999999);
    auto *go = new QFormLayout(grupoOpcoes);
    go->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    go->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    imp->addWidget(grupoPasta);
    imp->addWidget(grupoNomes);
    imp->addWidget(grupoOpcoes);
    btnImportar = botao(this, QStringLiteral("&Importar"), "btnImportar");
    btnSair3 = botao(this, QStringLiteral("&Sair"), "btnSair3");
    SpTBXTabControl1->addTab(separador(this, importar, {btnImportar, btnSair3}, ajuda),
                             QStringLiteral("Importar movimentos"));

    // Tab 3: the notes.
    auto *notas = new QWidget(this);
    auto *nt = new QVBoxLayout(notas);
    nt->addWidget(new QLabel(QStringLiteral("Notas sobre a importação"), notas));
    AdvMemo1 = new QPlainTextEdit(notas);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    AdvMemo1->setFont(QFont(QStringLiteral("Monospace")));
    nt->addWidget(AdvMemo1, 1);
    ProgressBar1 = new QProgressBar(notas);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    nt->addWidget(ProgressBar1);
    btnImprimirNotas = botao(this, QStringLiteral("Imprimir &Notas"), "btnImprimirNotas");
    btnSair4 = botao(this, QStringLiteral("&Concluir"), "btnSair4");
    SpTBXTabControl1->addTab(separador(this, notas, {btnImprimirNotas, btnSair4}, ajuda), QStringLiteral("Notas"));

    LabelVD->setText(QStringLiteral("Vendas a Dinheiro"));
    LabelVB->setText(QStringLiteral("Vendas ao Balcão"));
    DefinicoesVendas::ApagarChavesObsoletas();

    connect(btnSeguinte1, &QPushButton::clicked, this, [this] { SpTBXTabControl1->setCurrentIndex(1); });
    connect(btnSeguinte2, &QPushButton::clicked, this, [this] { SpTBXTabControl1->setCurrentIndex(2); });
    for (QPushButton *b : {btnSair1, btnSair2, btnSair3, btnSair4})
        connect(b, &QPushButton::clicked, this, &TFormImportarLomvara::reject);
    connect(btnImportar, &QPushButton::clicked, this, &TFormImportarLomvara::btnImportarClick);
    connect(btnImprimirNotas, &QPushButton::clicked, this, [this] { ImprimirNotas(this, *AdvMemo1); });
    connect(CheckBoxDataIncluida, &QCheckBox::clicked, this, &TFormImportarLomvara::CheckBoxDataIncluidaClick);
    connect(CheckBoxSNC, &QCheckBox::clicked, this, &TFormImportarLomvara::CheckBoxSNCClick);

    m_instancia.Tomar(FormImportarLomvara, this, kClasse, [this] { return Mostrar(); });
}

int TFormImportarLomvara::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormImportarLomvara::mostrarOpcoes(const DefinicoesVendas &d)
{
    for (const EditDefinicao &e : kEdits)
        (this->*e.edit)->setText(d.*e.definicao);
    SpinEditPadLeft->setValue(d.padLeft);
    CheckBoxSNC->setChecked(d.usarPastaTemp);
    EditPasta->setText(d.usarPastaTemp && ID ? ID->PastaTemp : d.pasta);
}

DefinicoesVendas TFormImportarLomvara::Opcoes() const
{
    DefinicoesVendas d = DefinicoesVendas::Ler();
    for (const EditDefinicao &e : kEdits)
        d.*e.definicao = (this->*e.edit)->text().trimmed();
    d.padLeft = SpinEditPadLeft->value();
    d.usarPastaTemp = CheckBoxSNC->isChecked();
    if (!d.usarPastaTemp)
        d.pasta = EditPasta->text();
    return d;
}

void TFormImportarLomvara::GravarOpcoes()
{
    AvisarSeNaoGravou(Opcoes().Gravar());
}

void TFormImportarLomvara::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    SpTBXTabControl1->setCurrentIndex(0);
    AdvMemo1->clear();
    if (DM && DM->DatabaseComum.Connected())
        PreencherDiariosImportacao(*ComboBoxDiario, DM->DatabaseComum.database());
    mostrarOpcoes(DefinicoesVendas::Ler());
    ProgressBar1->setValue(0);
    CheckBoxDataIncluidaClick();
}

QString TFormImportarLomvara::caminhoTabela(const QString &tabela) const
{
    const QString contribuinte = Form1 ? Form1->ContribuinteFirma : QString();
    return QDir(EditPasta->text())
        .filePath(NomeTabelaVendas(contribuinte, Form1 ? Form1->AnoActual : 0, Form1 ? Form1->MesActual : 0,
                                   CheckBoxDataIncluida->isChecked(), tabela));
}

void TFormImportarLomvara::CheckBoxDataIncluidaClick()
{
    LabelCliMes->setText(QFileInfo(caminhoTabela(QStringLiteral("CliMes"))).fileName());
    LabelCliHis->setText(QFileInfo(caminhoTabela(QStringLiteral("CliHis"))).fileName());
}

void TFormImportarLomvara::CheckBoxSNCClick()
{
    EditPasta->setText(CheckBoxSNC->isChecked() ? (ID ? ID->PastaTemp : QString()) : DefinicoesVendas::Ler().pasta);
}

void TFormImportarLomvara::EditPastaButtonClick()
{
    const QString escolhida = EscolherPasta(this, EditPasta->text());
    if (escolhida.isEmpty())
        return;
    CheckBoxSNC->setChecked(false);
    EditPasta->setText(escolhida);
}

void TFormImportarLomvara::SeleccionarContaButtonClick(QLineEdit *e)
{
    if (const auto escolhida = PedirEscolhaDeConta(Chart::Geral, e->text()))
        e->setText(*escolhida);
}

void TFormImportarLomvara::btnImportarClick()
{
    const ImportacaoEmCurso emCurso(m_aImportar, btnImportar, btnSair3);
    ExecutarImportacao([this] { return ImportarDocumentos(); });
}

std::optional<qint64> TFormImportarLomvara::ImportarDocumentos()
{
    const auto aviso = [](const QString &texto) {
        Mensagem(texto, ui::MessageType::Warning, ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
    };
    if (SpinEditNint->value() <= 0) {
        aviso(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"));
        return std::nullopt;
    }
    const QString cliMes = caminhoTabela(QStringLiteral("CliMes"));
    const QString cliHis = caminhoTabela(QStringLiteral("CliHis"));
    // Whatever stands there is opened by the shared folders' rule, which
    // says why it is not read when it is no file of the user's to read.
    if (!QFileInfo::exists(cliMes) || !QFileInfo::exists(cliHis)) {
        aviso(QStringLiteral("Um ou mais ficheiros a importar não foram encontrados: \r\n\r\n") +
              QDir::toNativeSeparators(cliMes) + QStringLiteral("\r\n") + QDir::toNativeSeparators(cliHis));
        return std::nullopt;
    }
    if (!DM || !Form1)
        throw std::logic_error("database module not created");
    SpTBXTabControl1->setCurrentIndex(3);
    AdvMemo1->clear();
    ui::WidgetProgress notas(ProgressBar1, AdvMemo1);
    ParametrosImportacaoVendas p;
    p.primeiroNumero = SpinEditNint->value();
    p.diario = ComboBoxDiario->currentData().toInt();
    p.dataTrabalho = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    p.limiteIntermedias = Form1->TamanhoMaximoIntermedias;
    p.bloqueios = LerBloqueios(DM->DatabaseComum.database(), Form1->FirmaActual, Form1->AnoActual);
    const ResultadoImportacaoVendas r =
        ImportarVendas(DM->DatabaseFirma.database(), cliHis, cliMes, Opcoes(), p, notas);
    ProgressBar1->setValue(ProgressBar1->maximum());
    GravarOpcoes();
    SomOk();
    return r.importadas;
}

void TFormImportarLomvara::reject()
{
    if (!m_aImportar)
        QDialog::reject();
}
