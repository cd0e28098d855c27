#include "exchange/predecessor/form_importar_firma_corr_v7.h"

#include "core/companies/abertura_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/predecessor/importacao_ano_poc.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

struct Pagina {
    const char *cabecalho;
    const char *cor;
};
const Pagina kPaginas[3] = {{"Passo 1 - Confirmar importação", "#A6CAF0"},
                            {"Passo 2 - Importar ficheiros", "rgb(255,128,128)"},
                            {"Passo 3 - Converter contas", "#C0DCC0"}};

QLabel *rotulo(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText); // paths, whatever their folders are called
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QGroupBox *grupo(const QString &titulo, QWidget *conteudo, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    auto *l = new QVBoxLayout(g);
    l->addWidget(conteudo);
    return g;
}

QPushButton *botao(const QString &texto, const char *nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Help on the left, the page's buttons on the right.
QHBoxLayout *linhaBotoes(QPushButton *ajuda, std::initializer_list<QPushButton *> botoes)
{
    auto *linha = new QHBoxLayout;
    if (ajuda)
        linha->addWidget(ajuda);
    linha->addStretch();
    for (QPushButton *b : botoes)
        linha->addWidget(b);
    return linha;
}

QLabel *texto(const QString &t, QWidget *pai)
{
    auto *l = new QLabel(t, pai);
    l->setWordWrap(true);
    return l;
}

} // namespace

TFormImportarFirmaCorrV7::TFormImportarFirmaCorrV7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportarFirmaCorrV7"));
    setWindowTitle(QStringLiteral(" Importação de dados do PelkoPoc 7"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    NxGroupHeaderImportar = new QLabel(this);
    NxGroupHeaderImportar->setObjectName(QStringLiteral("NxGroupHeaderImportar"));
    NxGroupHeaderImportar->setMargin(6);
    layout->addWidget(NxGroupHeaderImportar);
    Paginas = new QStackedWidget(this);
    layout->addWidget(Paginas);

    // Page 1: confirm.
    auto *p1 = new QWidget(Paginas);
    auto *l1 = new QVBoxLayout(p1);
    l1->addWidget(texto(QStringLiteral("Não foi possível encontar a Base de Dados, no entanto, existem ficheiros desta "
                                       "firma na versão antiga do programa !\n\nDeseja importar os ficheiros da "
                                       "versão 7 ?"),
                        p1));
    SpTBXLabelNewDB1 = rotulo(p1, "SpTBXLabelNewDB1");
    l1->addWidget(grupo(QStringLiteral(" Base de Dados a criar "), SpTBXLabelNewDB1, p1));
    SpTBXLabelOldDB1 = rotulo(p1, "SpTBXLabelOldDB1");
    l1->addWidget(grupo(QStringLiteral(" Pasta origem dos ficheiros antigos "), SpTBXLabelOldDB1, p1));
    BtnImportar1 = botao(QStringLiteral("&Importar"), "BtnImportar1", p1);
    BtnSair1 = botao(QStringLiteral("&Sair"), "BtnSair1", p1);
    auto *ajuda1 = botao(QStringLiteral("Ajuda"), "btnAjuda1", p1);
    l1->addLayout(linhaBotoes(ajuda1, {BtnImportar1, BtnSair1}));
    Paginas->addWidget(p1);

    // Page 2: the tables, with their bars.
    auto *p2 = new QWidget(Paginas);
    auto *l2 = new QVBoxLayout(p2);
    auto *ficheiros = new QGroupBox(QStringLiteral(" Ficheiros a importar "), p2);
    auto *lf = new QVBoxLayout(ficheiros);
    const char *nomes[4] = {"CheckBoxPlaMov", "CheckBoxPlaGer", "CheckBoxPlaAna", "CheckBoxPlaCus"};
    const QString titulos[4] = {QStringLiteral("Movimentos"), QStringLiteral("Plano Geral"),
                                QStringLiteral("Plano Analítico"), QStringLiteral("Centros de Custo")};
    const QString erros[4] = {QStringLiteral(" Movimentos - Erros: "), QStringLiteral(" Plano Geral - Erros: "),
                              QStringLiteral(" Plano Analítico - Erros: "), QStringLiteral(" Centros Custo - Erros: ")};
    QCheckBox *caixas[4];
    QList<CaixasTabelasPoc::Tabela> tabelas;
    for (int i = 0; i < 4; ++i) {
        caixas[i] = new QCheckBox(titulos[i], ficheiros);
        caixas[i]->setObjectName(QLatin1String(nomes[i]));
        caixas[i]->setChecked(true);
        Barras[i] = new QProgressBar(ficheiros);
        Barras[i]->setTextVisible(false);
        auto *linha = new QHBoxLayout;
        linha->addWidget(caixas[i], 1);
        linha->addWidget(Barras[i], 2);
        lf->addLayout(linha);
        tabelas << CaixasTabelasPoc::Tabela{caixas[i], Barras[i], titulos[i], QLatin1Char(' ') + titulos[i], erros[i]};
    }
    CheckBoxPlaMov = caixas[0];
    CheckBoxPlaGer = caixas[1];
    CheckBoxPlaAna = caixas[2];
    CheckBoxPlaCus = caixas[3];
    m_caixas = std::make_unique<CaixasTabelasPoc>(tabelas);
    l2->addWidget(ficheiros);
    SpTBXLabelNewDB2 = rotulo(p2, "SpTBXLabelNewDB2");
    l2->addWidget(grupo(QStringLiteral(" Base de Dados a criar "), SpTBXLabelNewDB2, p2));
    BtnImportar2 = botao(QStringLiteral("Executar"), "BtnImportar2", p2);
    BtnSair2 = botao(QStringLiteral("&Sair"), "BtnSair2", p2);
    auto *ajuda2 = botao(QStringLiteral("Ajuda"), "btnAjuda2", p2);
    l2->addLayout(linhaBotoes(ajuda2, {BtnImportar2, BtnSair2}));
    Paginas->addWidget(p2);

    // Page 3: on to the conversion.
    auto *p3 = new QWidget(Paginas);
    auto *l3 = new QVBoxLayout(p3);
    l3->addWidget(texto(QStringLiteral("Os ficheiros foram fisicamente importados para o novo programa.\n\n") +
                            TextoConversaoContas().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                        p3));
    SpTBXLabelNewDB3 = rotulo(p3, "SpTBXLabelNewDB3");
    l3->addWidget(grupo(QStringLiteral(" Nome da nova Base de Dados "), SpTBXLabelNewDB3, p3));
    BtnContinuar = botao(QStringLiteral("&Continuar "), "BtnContinuar", p3);
    l3->addLayout(linhaBotoes(nullptr, {BtnContinuar}));
    Paginas->addWidget(p3);

    connect(BtnImportar1, &QPushButton::clicked, this, &TFormImportarFirmaCorrV7::BtnImportar1Click);
    connect(BtnImportar2, &QPushButton::clicked, this, &TFormImportarFirmaCorrV7::Importar);
    connect(BtnSair1, &QPushButton::clicked, this, [this] { SairOuContinuar(1); });
    connect(BtnSair2, &QPushButton::clicked, this, [this] { SairOuContinuar(2); });
    connect(BtnContinuar, &QPushButton::clicked, this, [this] { SairOuContinuar(3); });
    connect(ajuda1, &QPushButton::clicked, this, &TFormImportarFirmaCorrV7::Ajuda);
    connect(ajuda2, &QPushButton::clicked, this, &TFormImportarFirmaCorrV7::Ajuda);
}

TFormImportarFirmaCorrV7::~TFormImportarFirmaCorrV7() = default;

void TFormImportarFirmaCorrV7::Preparar(const QString &pastaAntiga, const QString &ficheiroNovo, int firma, int ano)
{
    m_pastaAntiga = pastaAntiga;
    m_ficheiro = ficheiroNovo;
    m_firma = firma;
    m_ano = ano;
    SpTBXLabelOldDB1->setText(QDir::toNativeSeparators(pastaAntiga));
    for (QLabel *l : {SpTBXLabelNewDB1, SpTBXLabelNewDB2, SpTBXLabelNewDB3})
        l->setText(QDir::toNativeSeparators(ficheiroNovo));
}

int TFormImportarFirmaCorrV7::Mostrar()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormImportarFirmaCorrV7::MostrarPagina(int pagina)
{
    Paginas->setCurrentIndex(pagina);
    NxGroupHeaderImportar->setText(QString::fromUtf8(kPaginas[pagina].cabecalho));
    NxGroupHeaderImportar->setStyleSheet(
        QStringLiteral("background-color: %1; font-weight: bold;").arg(QLatin1String(kPaginas[pagina].cor)));
}

void TFormImportarFirmaCorrV7::FormShow()
{
    SomAlerta();
    MostrarPagina(0);
    BtnSair2->setText(QStringLiteral("&Sair"));
    BtnImportar2->setEnabled(true);
    BtnSair2->setEnabled(true);
    m_caixas->Repor();
    m_importado = false;
    BtnImportar1->setFocus();
}

void TFormImportarFirmaCorrV7::BtnImportar1Click()
{
    MostrarPagina(1);
    BtnImportar2->setFocus();
}

void TFormImportarFirmaCorrV7::Importar()
{
    BtnSair2->setText(QStringLiteral("&Continuar"));
    BtnSair2->setEnabled(false);
    BtnImportar2->setEnabled(false);
    const QString destino = NaPastaDoPrograma(m_ficheiro);
    const QString modelo = NaPastaDoPrograma(QLatin1String(kModeloFirmaVazia));
    if (!QFileInfo::exists(destino) && !QFileInfo(modelo).isFile()) {
        // The dialog stays on its page with the buttons disabled.
        Mensagem(QStringLiteral("Não foi possível encontrar o ficheiro de referência\r\npara criar a nova "
                                "firma.\r\n\r\nFicheiro não encontrado:  Std_Firma000.abs"),
                 ui::MessageType::Error, ui::Button::Ok,
                 QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa"));
        return;
    }
    if (!DM)
        return;
    const std::array<bool, TabelasAnoPoc> tabelas = {CheckBoxPlaMov->isChecked(), CheckBoxPlaGer->isChecked(),
                                                     CheckBoxPlaAna->isChecked(), CheckBoxPlaCus->isChecked()};
    m_aImportar = true;
    ResultadoImportacaoPoc r;
    try {
        r = ImportarAnoPoc(m_pastaAntiga, destino, modelo, DM->DatabaseComum.database(), m_firma, m_ano, tabelas,
                           *m_caixas);
    } catch (const std::exception &e) {
        m_aImportar = false;
        // Nothing was made: no counts of what was undone, "&Sair" closes,
        // and the year can be offered again.
        m_caixas->Repor();
        BtnSair2->setText(QStringLiteral("&Sair"));
        BtnSair2->setEnabled(true);
        Mensagem(
            QStringLiteral("Não foi possível importar os ficheiros da versão 7. Nada foi alterado.\r\n\r\nMensagem "
                           "de erro:\r\n\r\n") +
                TextoDoErro(e),
            ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    m_aImportar = false;
    m_importado = true;
    BtnSair2->setEnabled(true);
    // The year's row as the companies frame holds it.
    if (DM->tbFirCtr.isOpen())
        RefreshKeepPosition(DM->tbFirCtr);
    if (r.totalErrados() > 0) {
        // The rows left out are named, so that they can be mended in the old program.
        Mensagem(QStringLiteral("Foram importados os ficheiros, mas %1 registos não puderam ser lidos e ficaram de "
                                "fora:\r\n\r\n")
                         .arg(r.totalErrados()) +
                     r.listaErros(),
                 ui::MessageType::Warning, ui::Button::Ok, QStringLiteral("Erros na importação"));
    } else {
        SomOk();
    }
    BtnSair2->setFocus();
}

void TFormImportarFirmaCorrV7::SairOuContinuar(int tag)
{
    if (tag == 2 && m_importado) {
        MostrarPagina(2);
        BtnContinuar->setFocus();
        return;
    }
    close();
    if (tag == 3 && DM) {
        // The conversion works on the new file; the year open before (the
        // main window still works on it) comes back afterwards.
        DbConnection &firma = DM->DatabaseFirma;
        const QString anterior = firma.DatabaseFileName();
        const bool ligada = firma.Connected();
        firma.Disconnect();
        firma.setDatabaseFileName(m_ficheiro);
        // The conversion marks the working company-year converted: for the
        // while it runs, that is the imported one.
        const int firmaAntes = Form1 ? Form1->FirmaActual : 0;
        const int anoAntes = Form1 ? Form1->AnoActual : 0;
        if (Form1) {
            Form1->FirmaActual = m_firma;
            Form1->AnoActual = m_ano;
        }
        ExecutarOpcaoRegistada(QStringLiteral("TFormManutencaoConversaoDeContas"));
        if (Form1) {
            Form1->FirmaActual = firmaAntes;
            Form1->AnoActual = anoAntes;
        }
        firma.Disconnect();
        firma.setDatabaseFileName(anterior);
        if (ligada)
            OpenFirmaTables(false);
    }
}

void TFormImportarFirmaCorrV7::Ajuda()
{
    AbrirTopicoAjuda(QStringLiteral("Importar_Firma_corrente"), this);
}

void TFormImportarFirmaCorrV7::closeEvent(QCloseEvent *event)
{
    if (m_aImportar) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormImportarFirmaCorrV7::reject()
{
    if (!m_aImportar)
        QDialog::reject();
}

void RegistarImportarFirmaCorrV7()
{
    RegistarImportacaoAnoAntigo([](const QString &pastaAntiga, const QString &ficheiro) {
        if (!DM)
            return false;
        TFormImportarFirmaCorrV7 dialogo(ui::activeWindow());
        dialogo.Preparar(pastaAntiga, ficheiro, int(DM->tbFirCtr.asInteger(QStringLiteral("FNumero"))),
                         int(DM->tbFirCtr.asInteger(QStringLiteral("FAno"))));
        dialogo.Mostrar();
        // The dialog is only ever closed, never confirmed: the year is
        // opened by choosing it again.
        return false;
    });
}
