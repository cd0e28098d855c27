#include "companies_fixture.h"
#include "core/companies/form_firma_nova.h"
#include "core/companies/frame_firmas.h"
#include "core/database/program_paths.h"
#include "core/dialogs/caixa_paises.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/dialogs/resultado_modal.h"
#include "core/id/tid.h"
#include "core/main_window/radio_group.h"
#include "ledger/balance_engine/balance_engine.h"
#include "main_window_support.h"
#include "support/other_program.h"
#include "support/scope_exit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace
{

class CompanyMaintenance : public CompaniesTest
{
protected:
    void SetUp() override
    {
        CompaniesTest::SetUp();
        ASSERT_EQ(criar(1, 2024).estado, ResultadoFirmaNova::Estado::Gravada);
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
        lancarMovimentos();
        frame = std::make_unique<TFrameFirmas>();
        escolher(1, 2024);
        frame->SpTBXRadioGroupMeses->SetItemIndex(3);
        scripted->clear();
    }
    void TearDown() override
    {
        frame.reset();
        id.reset();
        CompaniesTest::TearDown();
    }

    // Lines in periods 2 to 4 on two movement accounts, posted into the charts.
    void lancarMovimentos()
    {
        edit(path(FicheiroFirmaAno(1, 2024)), [this](db::Database &d) {
            for (const QVariantMap &r :
                 d.query(QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon LIMIT 2")))
                contas << r.value(QStringLiteral("PlaCon")).toString();
            ASSERT_EQ(contas.size(), 2);
            BalanceEngine motor(d);
            qint64 nint = 0;
            for (int mes = 2; mes <= 4; ++mes)
                for (int i = 0; i < 2; ++i) {
                    ++nint;
                    d.exec(
                        QStringLiteral("INSERT INTO PLA_MOV (MovMes, MovNint, MovDiario, MovCon, MovDeb, MovValor) "
                                       "VALUES (:m, :n, 1, :c, :d, :v)"),
                        {{"m", mes}, {"n", nint}, {"c", contas.at(i)}, {"d", i == 0}, {"v", qlonglong(mes * 10000)}});
                    motor.IntegrarMovimento(*readJournalLine(d, d.lastInsertId()), false, true, true,
                                            AutoOpenedDescription);
                }
        });
    }

    // The confirming red warning and the safe delete confirmation, answered.
    void confirmarTudo()
    {
        scripted->dialogs.push_back([](QDialog &) { return CodigoModal(ui::ModalResult::Yes); });
        scripted->dialogs.push_back([](QDialog &d) {
            auto &seguro = dynamic_cast<TFormApagarItemSeguro &>(d);
            seguro.CheckBoxConfirmar->setChecked(true);
            EXPECT_TRUE(seguro.btnApagar->isEnabled());
            seguro.btnApagar->click();
            return d.result();
        });
    }

    // Each movement account's column of a period equals its remaining lines.
    void esperarSaldosIguaisAsLinhas()
    {
        db::Database d;
        d.open(path(FicheiroFirmaAno(1, 2024)), db::OpenMode::ReadOnly);
        for (const QString &conta : contas)
            for (int mes = 0; mes < 16; ++mes)
                for (const bool debito : {true, false}) {
                    const qint64 coluna = d.scalar(QStringLiteral("SELECT %1%2 FROM PLA_GER WHERE PlaCon = :c")
                                                       .arg(debito ? "PLADEB" : "PLACRE")
                                                       .arg(mes),
                                                   {{"c", conta}})
                                              .toLongLong();
                    const qint64 linhas =
                        d.scalar(QStringLiteral("SELECT COALESCE(SUM(MovValor), 0) FROM PLA_MOV WHERE "
                                                "MovCon = :c AND MovMes = :m AND MovDeb = :d"),
                                 {{"c", conta}, {"m", mes}, {"d", debito}})
                            .toLongLong();
                    EXPECT_EQ(coluna, linhas) << conta.toStdString() << " " << mes << " " << debito;
                }
    }

    qint64 linhasDoDiario()
    {
        db::Database d;
        d.open(path(FicheiroFirmaAno(1, 2024)), db::OpenMode::ReadOnly);
        return contar(d, QStringLiteral("SELECT COUNT(*) FROM PLA_MOV"));
    }

    std::unique_ptr<TID> id;
    std::unique_ptr<TFrameFirmas> frame;
    QStringList contas;
};

TEST_F(CompanyMaintenance, NonSupervisorIsRefusedAndNothingChanges)
{
    id->Supervisor = false;
    const QByteArray antes = bytesOf(path(FicheiroFirmaAno(1, 2024)));
    for (const int tag : {10, 20, 30, 40, 50, 90}) {
        SCOPED_TRACE(tag);
        scripted->clear();
        frame->btnManutencaoClick(tag);
        ASSERT_EQ(scripted->shownDialogs.size(), 1u);
        EXPECT_EQ(scripted->shownDialogs.front().className, QStringLiteral("TFormAvisoRed"));
        EXPECT_TRUE(scripted->messages.empty());
    }
    EXPECT_TRUE(existe(FicheiroFirmaAno(1, 2024)));
    EXPECT_EQ(linhasDoDiario(), 6);
    EXPECT_EQ(bytesOf(path(FicheiroFirmaAno(1, 2024))), antes);
}

TEST_F(CompanyMaintenance, AYearWithoutItsFileStaysOnTheListUnlessASupervisorTakesItOff)
{
    // As the program registers the frame, with the warning it shows.
    RegistarFrameFirmas();
    const ScopeExit retirar([] {
        RegistarFrame(TForm1::TAB_FIRMAS, {});
        RegistarAvisoFicheiroEmFalta({});
    });
    db::deleteDatabaseFile(path(FicheiroFirmaAno(1, 2024)));
    const QString caminho = QDir::toNativeSeparators(QFileInfo(path(FicheiroFirmaAno(1, 2024))).absoluteFilePath());
    const auto linhas = [this] {
        return std::pair(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 1")),
                         contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 1")));
    };

    id->Supervisor = false;
    QStringList titulos;
    QStringList corpo;
    scripted->dialogs.push_back([&](QDialog &d) {
        auto &aviso = dynamic_cast<TFormAvisoRed &>(d);
        titulos = QStringList{aviso.LabelTitle2->text(), aviso.LabelTitle3->text()};
        corpo = aviso.LinhasMemo();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(frame->AbrirFirma(0), 0);
    EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Opção de acesso restricto"),
                                    QStringLiteral("Reservado ao Supervisor do sistema")}));
    const QString texto = corpo.join(QString());
    EXPECT_TRUE(texto.contains(caminho.toHtmlEscaped())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Peça ao Supervisor do sistema"))) << texto.toStdString();
    EXPECT_EQ(linhas(), std::pair(qint64(1), qint64(1)));

    // The supervisor is asked, and Yes takes the company off the list.
    id->Supervisor = true;
    scripted->clear();
    scripted->answers.push_back(ui::ModalResult::Yes);
    EXPECT_EQ(frame->AbrirFirma(0), 0);
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].text, TextoFicheiroEmFalta(caminho));
    EXPECT_EQ(linhas(), std::pair(qint64(0), qint64(0)));
}

// Every label under `janela` that shows `texto` shows it as typed; at
// least one does.
void esperarTextoComoEscrito(const QWidget &janela, const QString &texto)
{
    int mostrado = 0;
    for (const QLabel *l : janela.findChildren<QLabel *>())
        if (l->text().contains(texto)) {
            ++mostrado;
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    EXPECT_GT(mostrado, 0) << janela.objectName().toStdString();
}

TEST_F(CompanyMaintenance, ACompanyNameWrittenAsMarkupShowsAsTyped)
{
    const QString nome = QStringLiteral("Firma <u>HTML</u> &amp; x");
    comum().exec(QStringLiteral("UPDATE Firmas SET FirNome = :n WHERE FirNumero = 1"), {{"n", nome}});
    module->tbFirmas.refresh();
    // The main window points the connections at the program's files, as at
    // start-up; the common tables open again as after a login.
    TForm1 janela;
    ASSERT_TRUE(OpenComunTables());
    escolher(1, 2024);
    ASSERT_EQ(frame->AbrirFirma(0), 1);

    EXPECT_EQ(frame->LabelFirNome->text(), nome);
    EXPECT_EQ(janela.SpTBXLabelFirma->text(), nome);
    esperarTextoComoEscrito(*frame, nome);
    esperarTextoComoEscrito(janela, nome);

    // The delete confirmations name the company the same way.
    id->Supervisor = true;
    scripted->dialogs.push_back([](QDialog &) { return CodigoModal(ui::ModalResult::Yes); });
    scripted->dialogs.push_back([&](QDialog &d) {
        esperarTextoComoEscrito(d, nome);
        return int(QDialog::Rejected);
    });
    frame->btnManutencaoClick(20);
    EXPECT_EQ(scripted->shownDialogs.size(), 2u);
}

TEST_F(CompanyMaintenance, DeletingTheMonthRebuildsBalancesFromTheRemainingLinesAndReopensShared)
{
    id->Supervisor = true;
    confirmarTudo();
    frame->btnManutencaoClick(10);
    EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
    EXPECT_EQ(linhasDoDiario(), 4);
    {
        db::Database d;
        d.open(path(FicheiroFirmaAno(1, 2024)), db::OpenMode::ReadOnly);
        EXPECT_EQ(contar(d, QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 3")), 0);
    }
    esperarSaldosIguaisAsLinhas();
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    EXPECT_EQ(module->DatabaseFirma.mode(), db::OpenMode::Shared);
}

TEST_F(CompanyMaintenance, DeletingTheYearsEntriesEmptiesTheJournalAndZeroesBalances)
{
    id->Supervisor = true;
    confirmarTudo();
    frame->btnManutencaoClick(20);
    EXPECT_EQ(linhasDoDiario(), 0);
    esperarSaldosIguaisAsLinhas();
    EXPECT_EQ(module->DatabaseFirma.mode(), db::OpenMode::Shared);
}

TEST_F(CompanyMaintenance, DeclinedConfirmationChangesNothing)
{
    id->Supervisor = true;
    scripted->dialogs.push_back([](QDialog &) { return CodigoModal(ui::ModalResult::Yes); });
    // The safe confirmation closed without ticking the box.
    frame->btnManutencaoClick(10);
    EXPECT_EQ(linhasDoDiario(), 6);
    EXPECT_EQ(module->DatabaseFirma.mode(), db::OpenMode::Shared);
}

TEST_F(CompanyMaintenance, DeletingAYearHeldByAnotherProgramDeletesNothing)
{
    id->Supervisor = true;
    OtherProgram outro;
    ASSERT_EQ(outro.start(path(FicheiroFirmaAno(1, 2024)), QStringLiteral("shared")), QStringLiteral("open"));

    confirmarTudo();
    frame->btnManutencaoClick(30);
    outro.stop();

    EXPECT_TRUE(existe(FicheiroFirmaAno(1, 2024)));
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT FApagada FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024")),
              0);
    EXPECT_TRUE(scripted->lastMessage().contains(QString::fromUtf8(kTextoAcessoExclusivo)));
    EXPECT_TRUE(module->DatabaseFirma.Connected());
}

TEST_F(CompanyMaintenance, DeletingTheLastLiveYearOffersToRemoveTheCompany)
{
    id->Supervisor = true;
    confirmarTudo();
    scripted->answers.push_back(ui::ModalResult::Yes);
    frame->btnManutencaoClick(30);
    EXPECT_FALSE(existe(FicheiroFirmaAno(1, 2024)));
    EXPECT_FALSE(QFileInfo::exists(path(FicheiroFirmaAno(1, 2024)) + QStringLiteral("-lock")));
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Deseja apagar a firma da lista de firmas ?"));
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 1")), 0);
}

TEST_F(CompanyMaintenance, CountsOfLinesAndDocumentsPerPeriod)
{
    frame->Executar(21);
    ASSERT_EQ(frame->DBGridEhStatusMov->rowCount(), 3);
    EXPECT_EQ(frame->DBGridEhStatusMov->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(frame->DBGridEhStatusMov->horizontalHeaderItem(1)->text(), QStringLiteral("Movimentos"));
    frame->Executar(22);
    const QString primeira = frame->DBGridEhStatusMov->item(0, 1)->text();
    frame->Executar(22);
    EXPECT_EQ(frame->DBGridEhStatusMov->item(0, 1)->text(), primeira);
    EXPECT_EQ(primeira, QStringLiteral("2"));
    EXPECT_EQ(frame->DBGridEhStatusMov->horizontalHeaderItem(1)->text(), QStringLiteral("Documentos"));
}

TEST_F(CompanyMaintenance, EditingDataEnablesBothButtonsAndCancelRestoresTheStoredValues)
{
    frame->SeleccionarAba(2);
    ASSERT_EQ(frame->AbaActiva(), 2);
    EXPECT_FALSE(frame->btnGravarDados->isEnabled());
    frame->EditNome->setText(QStringLiteral("Outro nome"));
    emit frame->EditNome->textEdited(frame->EditNome->text());
    EXPECT_TRUE(frame->btnGravarDados->isEnabled());
    EXPECT_TRUE(frame->btnCancelarDados->isEnabled());
    frame->GravarDados(2);
    EXPECT_EQ(frame->EditNome->text(), QStringLiteral("Firma"));
    EXPECT_FALSE(frame->btnGravarDados->isEnabled());
    // Only a supervisor may change the locks.
    EXPECT_FALSE(frame->DBCheckBoxBloquearAno->isEnabled());
}

TEST_F(CompanyMaintenance, TheCompanysCountryIsChosenFromTheCountriesTable)
{
    frame->SeleccionarAba(2);
    ASSERT_EQ(frame->AbaActiva(), 2);
    EXPECT_GT(frame->EditPais->count(), 100);
    const int angola = frame->EditPais->findData(QStringLiteral("AO"));
    ASSERT_GT(angola, 0);
    EXPECT_TRUE(frame->EditPais->itemText(angola).contains(QStringLiteral("Angola")));
    frame->EditPais->setCurrentIndex(angola);
    emit frame->EditPais->activated(angola);
    EXPECT_TRUE(frame->btnGravarDados->isEnabled());
    frame->GravarDados(1);
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FirPais FROM Firmas WHERE FirNumero = 1")).toString(),
              QStringLiteral("AO"));
    frame->SeleccionarAba(1);
    frame->SeleccionarAba(2);
    EXPECT_EQ(frame->EditPais->Sigla(), QStringLiteral("AO"));
}

TEST_F(CompanyMaintenance, EveryTabCarriesItsButtonsAndHelpOpensTheTabsTopic)
{
    struct Botao {
        int aba;
        const char *nome;
        const char *legenda;
        int tag;
    };
    const Botao botoes[] = {
        {1, "BtnSeleccionarFirma", "&Seleccionar Firma", 0},
        {1, "btnAjuda1", "Ajuda", 1},
        {2, "SpTBXButton10", "&Seleccionar Firma", 0},
        {2, "btnNovaFirma2", "Nova Firma", 0},
        {2, "btnAbaLista2", "  Lista de Firmas", 1},
        {2, "btnAbaManutencao2", "Manutenção  ", 3},
        {2, "btnAjuda2", "Ajuda", 2},
        {3, "SpTBXButton4", "&Seleccionar Firma", 0},
        {3, "SpTBXButton6", "Copias de Segurança", 0},
        {3, "SpTBXButton5", "Verificar Integridade da Firma", 0},
        {3, "btnAbaLista3", "  Lista de Firmas", 1},
        {3, "btnAbaDados3", "  Dados da Firma", 2},
        {3, "btnAjuda3", "Ajuda", 3},
    };
    for (const Botao &b : botoes) {
        SCOPED_TRACE(b.nome);
        auto *botao = frame->TabControlFirmas->widget(b.aba)->findChild<QPushButton *>(QLatin1String(b.nome));
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.legenda));
        EXPECT_EQ(botao->property("Tag").toInt(), b.tag);
    }
    EXPECT_EQ(frame->SpTBXButton10->parent(), frame->TabControlFirmas->widget(2));

    // The tab buttons show the tab of their Tag.
    frame->SeleccionarAba(2);
    frame->TabControlFirmas->widget(2)->findChild<QPushButton *>(QStringLiteral("btnAbaManutencao2"))->click();
    EXPECT_EQ(frame->AbaActiva(), 3);
    frame->TabControlFirmas->widget(3)->findChild<QPushButton *>(QStringLiteral("btnAbaLista3"))->click();
    EXPECT_EQ(frame->AbaActiva(), 1);

    // The tab 3 twins run what their tab 1 buttons run.
    frame->SpTBXButton6->click();
    frame->SpTBXButton5->click();
    ASSERT_EQ(scripted->messages.size(), 2u);
    EXPECT_EQ(scripted->messages[0].caption, QStringLiteral("Opcao: 91"));
    EXPECT_EQ(scripted->messages[1].caption, QStringLiteral("Opcao: 92"));
    frame->btnNovaFirma2->click();
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(scripted->shownDialogs[0].className, QStringLiteral("TFormFirmaNova"));

    // Help: each tab and the new-company dialog open their own topic.
    const LigacoesGravadasGuard desktop;
    const LigacoesGravadas *ligacoes = desktop.gravadas;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ID->FicheiroAjuda).path()));
    QFile ajuda(ID->FicheiroAjuda);
    ASSERT_TRUE(ajuda.open(QIODevice::WriteOnly));
    ajuda.close();
    for (int aba = 1; aba <= 3; ++aba)
        frame->TabControlFirmas->widget(aba)->findChild<QPushButton *>(QStringLiteral("btnAjuda%1").arg(aba))->click();
    TFormFirmaNova nova;
    nova.btnAjuda->click();
    QStringList topicos;
    for (const QUrl &url : ligacoes->urls)
        topicos << url.fragment();
    EXPECT_EQ(topicos, (QStringList{QStringLiteral("Firmas_Seleccao"), QStringLiteral("Firmas_Dados"),
                                    QStringLiteral("Firmas_Manutencao"), QStringLiteral("Firmas_Seleccao")}));
}

// A new company on the Angolan chart, while the office's report tables
// are the Portuguese ones, is told so and offered the copy of the Angola
// tables; the program restarts when a table was replaced.
TEST_F(CompanyMaintenance, ANewAngolanCompanyIsOfferedTheAngolaReportTables)
{
    ID->Supervisor = true;
    QVariantList pedidas;
    int resultadoDaCopia = 0;
    RegistarOpcaoComValores(kOfertaCopiaTabelasAngola, [&](const QVariantList &tabelas) {
        pedidas = tabelas;
        return QVariant(resultadoDaCopia);
    });
    const ScopeExit retirar([] { RegistarOpcaoComValores(kOfertaCopiaTabelasAngola, {}); });
    LigacoesGravadasGuard ligacoes;
    struct Caso {
        int numero;
        int pais; // the item of "Plano de contas base de"
        ui::ModalResult resposta;
        int copia; // what the copy dialog reports
        bool oferecida, reiniciada;
    };
    for (const Caso &c :
         {Caso{20, 0, ui::ModalResult::None, 0, false, false}, Caso{21, 1, ui::ModalResult::No, 0, true, false},
          Caso{22, 1, ui::ModalResult::Yes, 0, true, false}, Caso{23, 1, ui::ModalResult::Yes, 1, true, true}}) {
        SCOPED_TRACE(c.numero);
        scripted->clear();
        pedidas.clear();
        resultadoDaCopia = c.copia;
        ligacoes.gravadas->iniciados.clear();
        if (c.oferecida)
            scripted->answers.push_back(c.resposta);
        scripted->dialogs.push_back([&](QDialog &d) {
            auto &nova = dynamic_cast<TFormFirmaNova &>(d);
            nova.EditFirmaNum->setValue(c.numero);
            nova.EditFirmaNumExit();
            nova.EditFirmaAno->setValue(2025);
            nova.EditFirmaAnoExit();
            nova.ComboBoxPais->setCurrentIndex(c.pais);
            QTest::keyClicks(nova.EditNome, QStringLiteral("Comercial do Lobito"));
            nova.btnGravarClick();
            return nova.result();
        });
        frame->btnNovaFirma1->click();
        ASSERT_TRUE(existe(FicheiroFirmaAno(c.numero, 2025)));
        if (!c.oferecida) {
            EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
            continue;
        }
        ASSERT_FALSE(scripted->messages.empty());
        EXPECT_EQ(scripted->messages[0].text,
                  QStringLiteral("A nova firma tem o plano de contas de Angola, mas as tabelas do Balanço, da "
                                 "Demonstração de Resultados por Natureza e da Demonstração de Fluxos de Caixa são as "
                                 "de Portugal: os mapas sairiam com as rubricas e as contas do plano português.\r\n"
                                 "\r\nDeseja copiar agora as tabelas específicas de Angola ?\r\n\r\n(As tabelas "
                                 "dos mapas são comuns a todas as firmas.)"));
        EXPECT_EQ(pedidas, c.resposta == ui::ModalResult::Yes ? (QVariantList{true, true, true}) : QVariantList());
        EXPECT_EQ(ligacoes.gravadas->iniciados,
                  c.reiniciada ? QStringList{QCoreApplication::applicationFilePath()} : QStringList());
        EXPECT_EQ(scripted->lastMessage() ==
                      QStringLiteral("O programa necessita de ser reiniciado para as alterações terem efeito."),
                  c.reiniciada);
    }
}

} // namespace

// The company data tab names its fields as the company list does.
TEST_F(CompanyMaintenance, DataTabCaptions)
{
    QStringList rotulos;
    for (const QLabel *l : frame->findChildren<QLabel *>())
        rotulos << l->text();
    for (const char *c :
         {"Contribuinte Nº", "Código Postal", "Local do C. R. C.", "C. R. C. Número", "Telefone", "Telemóvel"})
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(c))) << c;
    QStringList grupos;
    for (const QGroupBox *g : frame->findChildren<QGroupBox *>())
        grupos << g->title();
    EXPECT_TRUE(grupos.contains(QStringLiteral("Observação")));
}
