#include "exchange/predecessor/form_importar_firmas.h"

#include "core/companies/abertura_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/predecessor/importacao_firmas_poc.h"
#include "exchange/predecessor/tabelas_poc.h"
#include "platform/db/error.h"
#include "platform/text/ini_file.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{

const QString kClasse = QStringLiteral("TFormImportarFirmas");

// What the user is told once the list is in.
const char *const kInformacao =
    "<p>A lista de Firmas foi importada para o novo programa.</p>"
    "<p>Na selecção de Firmas irão aparecer todas as firmas que existiam na versão anterior.</p>"
    "<p align=\"center\"><b><u><span style=\"color:#800000\">NOTA IMPORTANTE</span></u></b></p>"
    "<p>Note que apenas foi importada a lista das firmas e as respectivas tabelas comuns.</p>"
    "<p>Os dados referentes a cada firma em particular (Planos de Contas e Movimentos) só serão importados quando "
    "seleccionar essa firma pela primeira vez.</p>";

QString pastaPorOmissao()
{
    return (ID ? ID->DiscoPrograma : QString()) + QStringLiteral("/Pelko/Poc7/User");
}

} // namespace

TFormImportarFirmas::TFormImportarFirmas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportarFirmas"));
    setWindowTitle(QStringLiteral("Importação de Firmas"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Paginas = new QStackedWidget(this);
    layout->addWidget(Paginas);

    auto *p1 = new QWidget(Paginas);
    auto *l1 = new QVBoxLayout(p1);
    auto *cabecalho = new QLabel(QStringLiteral("Importação de Firmas do PelkoPoc  7"), p1);
    cabecalho->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l1->addWidget(cabecalho);
    l1->addWidget(new QLabel(QStringLiteral("Pasta dos ficheiros antigos"), p1));
    NxFolderOldFiles = new QLineEdit(p1);
    NxFolderOldFiles->setObjectName(QStringLiteral("NxFolderOldFiles"));
    auto *procurar =
        NxFolderOldFiles->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(procurar, &QAction::triggered, this, &TFormImportarFirmas::NxFolderOldFilesButtonClick);
    l1->addWidget(NxFolderOldFiles);

    const char *nomes[4] = {"CheckBoxFirmas", "CheckBoxFirCtr", "CheckBoxTabDia", "CheckBoxTabMov"};
    const QString titulos[4] = {QStringLiteral("Firmas"), QStringLiteral("Controle"),
                                QStringLiteral("Tipos de Diários"), QStringLiteral("Tipos de Movimentos")};
    QGroupBox *grupos[2] = {new QGroupBox(QStringLiteral(" Ficheiros de Firmas"), p1),
                            new QGroupBox(QStringLiteral(" Tabelas Comuns "), p1)};
    QVBoxLayout *lg[2] = {new QVBoxLayout(grupos[0]), new QVBoxLayout(grupos[1])};
    QCheckBox *caixas[4];
    QList<CaixasTabelasPoc::Tabela> tabelas;
    for (int i = 0; i < 4; ++i) {
        QGroupBox *g = grupos[i / 2];
        caixas[i] = new QCheckBox(titulos[i], g);
        caixas[i]->setObjectName(QLatin1String(nomes[i]));
        Barras[i] = new QProgressBar(g);
        Barras[i]->setTextVisible(false);
        auto *linha = new QHBoxLayout;
        linha->addWidget(caixas[i], 1);
        linha->addWidget(Barras[i], 2);
        lg[i / 2]->addLayout(linha);
        tabelas << CaixasTabelasPoc::Tabela{caixas[i], Barras[i], titulos[i], QLatin1Char(' ') + titulos[i], QString()};
    }
    CheckBoxFirmas = caixas[0];
    CheckBoxFirCtr = caixas[1];
    CheckBoxTabDia = caixas[2];
    CheckBoxTabMov = caixas[3];
    m_caixas = std::make_unique<CaixasTabelasPoc>(tabelas);
    l1->addWidget(grupos[0]);
    l1->addWidget(grupos[1]);
    auto *b1 = new QHBoxLayout;
    btnAjuda = new QPushButton(QStringLiteral("Ajuda"), p1);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    ButtonImportar = new QPushButton(QStringLiteral("Importar"), p1);
    ButtonImportar->setObjectName(QStringLiteral("ButtonImportar"));
    ButtonFechar = new QPushButton(QStringLiteral("&Fechar"), p1);
    ButtonFechar->setObjectName(QStringLiteral("ButtonFechar"));
    for (QPushButton *b : {btnAjuda, ButtonImportar, ButtonFechar})
        b->setAutoDefault(false);
    b1->addWidget(btnAjuda);
    b1->addStretch();
    b1->addWidget(ButtonImportar);
    b1->addWidget(ButtonFechar);
    l1->addLayout(b1);
    Paginas->addWidget(p1);

    auto *p2 = new QWidget(Paginas);
    auto *l2 = new QVBoxLayout(p2);
    auto *titulo2 = new QLabel(QStringLiteral("Informação Importante"), p2);
    titulo2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l2->addWidget(titulo2);
    Informacao = new QTextBrowser(p2);
    Informacao->setObjectName(QStringLiteral("Informacao"));
    Informacao->setHtml(QString::fromUtf8(kInformacao));
    l2->addWidget(Informacao);
    auto *nome = new QGroupBox(QStringLiteral(" Nome da nova Base de Dados "), p2);
    auto *ln = new QVBoxLayout(nome);
    ln->addWidget(new QLabel(QDir::toNativeSeparators(QStringLiteral("UserDB/SNC_DbFirmas.abs")), nome));
    l2->addWidget(nome);
    ButtonContinuar = new QPushButton(QStringLiteral("&Continuar "), p2);
    ButtonContinuar->setObjectName(QStringLiteral("ButtonContinuar"));
    auto *b2 = new QHBoxLayout;
    b2->addStretch();
    b2->addWidget(ButtonContinuar);
    l2->addLayout(b2);
    Paginas->addWidget(p2);

    connect(ButtonImportar, &QPushButton::clicked, this, &TFormImportarFirmas::Importar);
    connect(ButtonFechar, &QPushButton::clicked, this, [this] { SairOuContinuar(1); });
    connect(ButtonContinuar, &QPushButton::clicked, this, [this] { SairOuContinuar(2); });
    connect(btnAjuda, &QPushButton::clicked, this, &TFormImportarFirmas::btnAjudaClick);
}

TFormImportarFirmas::~TFormImportarFirmas() = default;

int TFormImportarFirmas::Mostrar()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormImportarFirmas::FormShow()
{
    Paginas->setCurrentIndex(0);
    ButtonFechar->setText(QStringLiteral("&Fechar"));
    Activar(true);
    CheckBoxFirmas->setChecked(true);
    CheckBoxFirCtr->setChecked(true);
    CheckBoxTabDia->setChecked(false);
    CheckBoxTabMov->setChecked(false);
    m_caixas->Repor();
    const QString seccao = QString::fromUtf8(kSeccaoPastaUserV7);
    const QString chave = QString::fromUtf8(kChavePastaUserV7);
    NxFolderOldFiles->setText(FicheiroConfiguracao && FicheiroConfiguracao->keyExists(seccao, chave)
                                  ? FicheiroConfiguracao->readString(seccao, chave)
                                  : QDir::toNativeSeparators(pastaPorOmissao()));
    m_importado = false;
    m_continuar = false;
    ButtonFechar->setFocus();
}

void TFormImportarFirmas::Activar(bool activo)
{
    ButtonFechar->setEnabled(activo);
    ButtonImportar->setEnabled(activo);
    NxFolderOldFiles->setEnabled(activo);
}

void TFormImportarFirmas::NxFolderOldFilesButtonClick()
{
    const QString escolhida =
        EscolherPasta(this, NxFolderOldFiles->text(), QStringLiteral("Seleccione a Pasta \"User\" do programa antigo"));
    if (!escolhida.isEmpty())
        NxFolderOldFiles->setText(QDir::toNativeSeparators(escolhida));
}

void TFormImportarFirmas::Importar()
{
    QString pasta = NxFolderOldFiles->text();
    if (pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    const QString local = QDir::fromNativeSeparators(QString(pasta).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!QFileInfo(FicheiroPoc(local, QLatin1String(FirmasPoc::Nome))).isFile()) {
        Mensagem(QStringLiteral("Não foi possível encontrar o ficheiro \"POC_FIR.DBF\" na pasta especificada !"),
                 ui::MessageType::Error, ui::Button::Ok, QStringLiteral(" Erro na localização dos ficheiros"));
        NxFolderOldFiles->setFocus();
        return;
    }
    if (!DM)
        return;
    const std::array<bool, TabelasFirmasPoc> tabelas = {CheckBoxFirmas->isChecked(), CheckBoxFirCtr->isChecked(),
                                                        CheckBoxTabDia->isChecked(), CheckBoxTabMov->isChecked()};
    int primeira = 0;
    while (primeira < TabelasFirmasPoc - 1 && !tabelas[primeira])
        ++primeira;
    Activar(false);
    QApplication::processEvents();
    m_caixas->Repor();

    m_aImportar = true;
    DbConnection &comum = DM->DatabaseComum;
    comum.Disconnect();
    comum.setExclusive(true);
    bool feito = false;
    try {
        comum.Connect();
        ImportarFirmasPoc(comum.database(), local, tabelas, *m_caixas);
        feito = true;
    } catch (const ErroTabelaComum &e) {
        Mensagem(e.mensagem(), ui::MessageType::Error, ui::Button::Ok, QStringLiteral(" Atenção"));
    } catch (const std::exception &e) {
        const auto *base = dynamic_cast<const db::Error *>(&e);
        if (base && (base->kind() == db::Error::Kind::ExclusiveRefused || base->kind() == db::Error::Kind::FileLocked))
            Mensagem(TextoSemAcessoExclusivo(primeira), ui::MessageType::Error, ui::Button::Ok,
                     QStringLiteral(" Atenção"));
        else
            Mensagem(QStringLiteral("Não foi possível importar a lista de Firmas. Nada foi alterado.\r\n\r\nMensagem "
                                    "de erro:\r\n\r\n") +
                         TextoDoErro(e),
                     ui::MessageType::Error, ui::Button::Ok, QStringLiteral(" Atenção"));
    }
    comum.Disconnect();
    comum.setExclusive(false);
    OpenComunTables();
    m_aImportar = false;
    if (!feito) {
        m_caixas->Repor();
        Activar(true);
        return;
    }
    if (FicheiroConfiguracao)
        FicheiroConfiguracao->writeString(QString::fromUtf8(kSeccaoPastaUserV7), QString::fromUtf8(kChavePastaUserV7),
                                          pasta);
    ButtonFechar->setText(QStringLiteral("&Continuar"));
    ButtonFechar->setEnabled(true);
    if (DM->tbFirmas.isOpen()) {
        DM->tbFirmas.setIndexName(QStringLiteral("ixFirNome"));
        DM->tbFirmas.first();
    }
    m_importado = true;
    SomOk();
}

void TFormImportarFirmas::SairOuContinuar(int tag)
{
    if (tag == 1 && m_importado) {
        Paginas->setCurrentIndex(1);
        ButtonContinuar->setFocus();
        return;
    }
    if (tag == 2)
        m_continuar = true;
    close();
}

void TFormImportarFirmas::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Importar_Lista_de_Firmas"), this);
}

void TFormImportarFirmas::done(int resultado)
{
    if (m_aImportar)
        return;
    if (DM && DM->tbFirmas.isOpen())
        DM->tbFirmas.setIndexName(QStringLiteral("ixFirNome"));
    QDialog::done(resultado);
    if (m_continuar && Form1)
        Form1->ExecutarOpcao(10);
}

void RegistarImportarFirmas()
{
    RegistarOpcao(kClasse, [] {
        TFormImportarFirmas dialogo(ui::activeWindow());
        return dialogo.Mostrar();
    });
}
