#include "companies_fixture.h"
#include "core/companies/form_firma_nova.h"
#include "core/database/program_paths.h"
#include "core/dialogs/caixa_paises.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/validar_linha.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_files.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSpinBox>
#include <QTest>

#include <optional>
#include <string>

namespace
{

using CompanyCreation = CompaniesTest;

QStringList charts(db::Database &d)
{
    QStringList t;
    for (const char *n : {"PLA_GER", "PLA_GER_PT", "PLA_GER_AO", "PLA_GER_MZ"})
        if (d.tableExists(QLatin1String(n)))
            t << QLatin1String(n);
    return t;
}

TEST_F(CompanyCreation, EachCountryGetsItsChartAsPlaGerAndKeepsTheOtherTwoUnderTheirNames)
{
    struct Caso {
        PaisPlano pais;
        const char *origem; // the template table whose rows become PLA_GER
        QStringList tabelas;
    };
    const Caso casos[] = {
        {PaisPlano::Portugal, "PLA_GER", {"PLA_GER", "PLA_GER_AO", "PLA_GER_MZ"}},
        {PaisPlano::Angola, "PLA_GER_AO", {"PLA_GER", "PLA_GER_PT", "PLA_GER_MZ"}},
        {PaisPlano::Mocambique, "PLA_GER_MZ", {"PLA_GER", "PLA_GER_PT", "PLA_GER_AO"}},
    };
    int numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origem);
        ASSERT_EQ(criar(numero, 2024, c.pais).estado, ResultadoFirmaNova::Estado::Gravada);
        db::Database modelo;
        modelo.open(path(kModeloFirmaVazia), db::OpenMode::ReadOnly);
        db::Database novo;
        novo.open(path(FicheiroFirmaAno(numero, 2024)), db::OpenMode::ReadOnly);
        QStringList esperadas = c.tabelas;
        esperadas.sort();
        QStringList obtidas = charts(novo);
        obtidas.sort();
        EXPECT_EQ(obtidas, esperadas);
        const auto codigos = [](db::Database &d, const QString &t) {
            QStringList r;
            for (const QVariantMap &row : d.query(QStringLiteral("SELECT PlaCon FROM ") + t + " ORDER BY PlaCon"))
                r << row.value(QStringLiteral("PlaCon")).toString();
            return r;
        };
        EXPECT_EQ(codigos(novo, QStringLiteral("PLA_GER")), codigos(modelo, QLatin1String(c.origem)));
        // The chart's unique code index works under its new name.
        const QString conta = novo.scalar(QStringLiteral("SELECT PlaCon FROM PLA_GER LIMIT 1")).toString();
        novo.close();
        novo.open(path(FicheiroFirmaAno(numero, 2024)), db::OpenMode::Exclusive);
        EXPECT_THROW(novo.exec(QStringLiteral("INSERT INTO PLA_GER (PlaCon) VALUES (:c)"), {{"c", conta}}), db::Error);
        EXPECT_EQ(contar(comum(),
                         QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = :n AND FAno = 2024 "
                                        "AND FMes = 0 AND FApagada = 0 AND FContrib = 123456789"),
                         {{"n", numero}}),
                  1);
        ++numero;
    }
}

// A company created on the Mozambican chart takes a typed sale for cash
// from its first day, and its trial balance shows it at every level: the
// figures a plain sum of the journal gives for each account and the
// accounts above it.
TEST_F(CompanyCreation, AMozambicanCompanyPostsATypedSaleThatItsTrialBalanceShows)
{
    ASSERT_EQ(criar(14, 2024, PaisPlano::Mocambique).estado, ResultadoFirmaNova::Estado::Gravada);
    db::Database firma;
    firma.open(path(FicheiroFirmaAno(14, 2024)));

    struct Linha {
        const char *conta;
        const char *valor;
        LadoLinha lado;
    };
    GravacaoLancamentos gravacao(firma, comum());
    const OpcoesLancamentos opcoes;
    std::optional<bool> equilibrado;
    for (const Linha &l : {Linha{"111", "1160,00", LadoLinha::Debito}, Linha{"711", "1000,00", LadoLinha::Credito},
                           Linha{"44331", "160,00", LadoLinha::Credito}}) {
        LinhaLancamento linha;
        linha.MovCon = QLatin1String(l.conta);
        linha.MovMes = 3;
        linha.MovDia = 15;
        linha.MovDiario = 1;
        linha.MovNint = 1;
        linha.MovDes = QStringLiteral("Venda a dinheiro");
        linha.MovValor = *Money::parse(QLatin1String(l.valor));
        linha.Lado = l.lado;
        linha.MovDataLan = QDate(2024, 3, 15);
        ASSERT_TRUE(ValidarLinha(firma, linha, 2024, opcoes).ok()) << l.conta;
        const ResultadoLancamento r = gravacao.LancarLinha(linha, opcoes);
        ASSERT_TRUE(r.gravacao.linhaGravada) << l.conta;
        EXPECT_TRUE(r.gravacao.mensagens.isEmpty()) << l.conta;
        equilibrado = r.gravacao.documentoEquilibrado;
    }
    EXPECT_EQ(equilibrado, std::optional<bool>(true));

    // Debits and credits per account straight from the journal.
    struct Figuras {
        qint64 debitos = 0, creditos = 0;
    };
    const auto texto = [](const QMap<QString, Figuras> &contas) {
        std::string out;
        for (auto it = contas.cbegin(); it != contas.cend(); ++it)
            out +=
                it.key().toStdString() + ':' + std::to_string(it->debitos) + '/' + std::to_string(it->creditos) + ' ';
        return out;
    };
    QMap<QString, Figuras> esperadas;
    db::Statement diario(
        firma, QStringLiteral("SELECT g.PlaCon, SUM(CASE WHEN m.MovDeb THEN m.MovValor ELSE 0 END), "
                              "SUM(CASE WHEN m.MovDeb THEN 0 ELSE m.MovValor END) FROM PLA_GER g JOIN PLA_MOV m "
                              "ON m.MovCon = g.PlaCon OR (g.PlaTip <> 'M' AND "
                              "substr(m.MovCon, 1, length(g.PlaCon)) = g.PlaCon) GROUP BY g.PlaCon"));
    while (diario.step())
        esperadas.insert(diario.asString(0), Figuras{diario.asInteger(1), diario.asInteger(2)});
    EXPECT_EQ(texto(esperadas), "1:11600000/0 11:11600000/0 111:11600000/0 4:0/1600000 44:0/1600000 443:0/1600000 "
                                "4433:0/1600000 44331:0/1600000 7:0/10000000 71:0/10000000 711:0/10000000 ");

    TQueryMapas balancete;
    balancete.setDatabase(&firma);
    balancete.loadFromFile(path(FicheiroQueryMapa(QStringLiteral("MapaBalanceteGeral"))));
    balancete.Prepare();
    balancete.setParam(QStringLiteral("Par_CONTA_I"), QStringLiteral("0"));
    balancete.setParam(QStringLiteral("Par_CONTA_F"), QStringLiteral("999999999999999"));
    balancete.setParam(QStringLiteral("Par_TIPOS"), 4);
    balancete.setParam(QStringLiteral("Par_MES"), 3);
    balancete.Open();
    const auto rows = balancete.rows();
    const auto raw = [&](int r, const char *coluna) {
        return rows->value(r, QLatin1String(coluna)).value<Money>().raw();
    };
    QMap<QString, Figuras> lidas;
    for (int r = 0; r < rows->rowCount(); ++r)
        lidas.insert(rows->value(r, QStringLiteral("Conta")).toString(), Figuras{raw(r, "DebAcum"), raw(r, "CreAcum")});
    EXPECT_EQ(texto(lidas), texto(esperadas));
    ASSERT_GT(rows->rowCount(), 0);
    EXPECT_EQ(raw(0, "TotMovDebAcum"), esperadas.value(QStringLiteral("111")).debitos);
    EXPECT_EQ(raw(0, "TotMovCreAcum"), raw(0, "TotMovDebAcum"));
}

TEST_F(CompanyCreation, EmptyChartKeepsOnlyLedgerAndClassAccounts)
{
    ASSERT_EQ(criar(5, 2024, PaisPlano::Angola, ConteudoPlano::Vazio).estado, ResultadoFirmaNova::Estado::Gravada);
    db::Database novo;
    novo.open(path(FicheiroFirmaAno(5, 2024)), db::OpenMode::ReadOnly);
    EXPECT_GT(contar(novo, QStringLiteral("SELECT COUNT(*) FROM PLA_GER")), 0);
    EXPECT_EQ(contar(novo, QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip NOT IN ('R', 'C')")), 0);
}

TEST_F(CompanyCreation, ChartCopiedFromAnotherCompanyArrivesWithZeroBalances)
{
    // Give the source's chart a balance first.
    edit(path(FicheiroFirmaAno(999, 2010)),
         [](db::Database &d) { d.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB3 = 1230000, PLACRE7 = 50000")); });
    ASSERT_EQ(criar(6, 2024, PaisPlano::Portugal, ConteudoPlano::Normal).estado, ResultadoFirmaNova::Estado::Gravada);
    db::Cursor &firmas = module->tbFirmas;
    firmas.insert();
    firmas.setValue(QStringLiteral("FirNome"), QStringLiteral("Copiada"));
    PedidoFirmaNova pedido;
    pedido.numero = 7;
    pedido.ano = 2024;
    pedido.conteudo = ConteudoPlano::CopiaDeFirma;
    pedido.copiaFirma = 999;
    pedido.copiaAno = 2010;
    ASSERT_EQ(GravarFirmaNova(comum(), firmas, pedido).estado, ResultadoFirmaNova::Estado::Gravada);

    db::Database novo;
    novo.open(path(FicheiroFirmaAno(7, 2024)), db::OpenMode::ReadOnly);
    db::Database origem;
    origem.open(path(FicheiroFirmaAno(999, 2010)), db::OpenMode::ReadOnly);
    EXPECT_EQ(contar(novo, QStringLiteral("SELECT COUNT(*) FROM PLA_GER")),
              contar(origem, QStringLiteral("SELECT COUNT(*) FROM PLA_GER")));
    QString soma = QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE 0");
    for (int p = 0; p < 16; ++p)
        soma += QStringLiteral(" OR PLADEB%1 <> 0 OR PLACRE%1 <> 0").arg(p);
    EXPECT_EQ(contar(novo, soma), 0);
}

TEST_F(CompanyCreation, DeletedYearIsRevivedInsteadOfAddingASecondRow)
{
    ASSERT_EQ(criar(8, 2024).estado, ResultadoFirmaNova::Estado::Gravada);
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FApagada = 1, FMes = 7 WHERE FNumero = 8"));
    db::deleteDatabaseFile(path(FicheiroFirmaAno(8, 2024)));

    ASSERT_EQ(criar(8, 2024).estado, ResultadoFirmaNova::Estado::Gravada);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 8")), 1);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 8 AND FApagada = 0 "
                                             "AND FMes = 0")),
              1);
    EXPECT_TRUE(existe(FicheiroFirmaAno(8, 2024)));
}

TEST_F(CompanyCreation, ExistingYearAndMissingCopySourceAreRefusedWithoutWriting)
{
    ASSERT_EQ(criar(9, 2024).estado, ResultadoFirmaNova::Estado::Gravada);
    EXPECT_EQ(criar(9, 2024).estado, ResultadoFirmaNova::Estado::AnoJaExiste);

    db::Cursor &firmas = module->tbFirmas;
    firmas.insert();
    PedidoFirmaNova pedido;
    pedido.numero = 10;
    pedido.ano = 2024;
    pedido.conteudo = ConteudoPlano::CopiaDeFirma;
    pedido.copiaFirma = 44;
    pedido.copiaAno = 2001;
    EXPECT_EQ(GravarFirmaNova(comum(), firmas, pedido).estado, ResultadoFirmaNova::Estado::OrigemEmFalta);
    firmas.cancel();
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 10")), 0);
    EXPECT_FALSE(existe(FicheiroFirmaAno(10, 2024)));
}

TEST_F(CompanyCreation, MissingTemplateLeavesNoFileAndNoRows)
{
    ASSERT_TRUE(QFile::remove(path(kModeloFirmaVazia)));
    const ResultadoFirmaNova r = criar(11, 2024, PaisPlano::Portugal);
    EXPECT_EQ(r.estado, ResultadoFirmaNova::Estado::Falhou);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_FALSE(existe(FicheiroFirmaAno(11, 2024)));
    EXPECT_TRUE(QDir(path(QStringLiteral("UserDB/011"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 11")), 0);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 11")), 0);
}

TEST_F(CompanyCreation, FailureWritingTheRowsRemovesTheFileItMade)
{
    // Another program writing the common file makes the rows' transaction fail.
    db::Database outro;
    outro.open(path(kFicheiroComum), db::OpenMode::Shared);
    outro.exec(QStringLiteral("BEGIN IMMEDIATE"));
    comum().setBusyTimeout(50);
    const ResultadoFirmaNova r = criar(12, 2024);
    outro.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(r.estado, ResultadoFirmaNova::Estado::Falhou);
    EXPECT_FALSE(existe(FicheiroFirmaAno(12, 2024)));
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 12")), 0);
}

TEST_F(CompanyCreation, AFileAlreadyOnDiskIsReusedUnchanged)
{
    QDir().mkpath(path(QStringLiteral("UserDB/013")));
    ASSERT_TRUE(QFile::copy(path(FicheiroFirmaAno(999, 2010)), path(FicheiroFirmaAno(13, 2024))));
    const QByteArray antes = bytesOf(path(FicheiroFirmaAno(13, 2024)));
    const ResultadoFirmaNova r = criar(13, 2024, PaisPlano::Portugal, ConteudoPlano::Vazio);
    EXPECT_EQ(r.estado, ResultadoFirmaNova::Estado::Gravada);
    EXPECT_TRUE(r.ficheiroAproveitado);
    EXPECT_EQ(bytesOf(path(FicheiroFirmaAno(13, 2024))), antes);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 13")), 1);
}

TEST_F(CompanyCreation, ANewYearShowsTheWholeCompanyAndANewCompanyChoosesItsCountryFromTheTable)
{
    ASSERT_EQ(criar(1, 2023).estado, ResultadoFirmaNova::Estado::Gravada);
    const std::pair<const char *, const char *> dados[] = {
        {"FirMorada", "Rua Direita, 1"}, {"FirLocal", "Luanda"},        {"FirCodPostal", "1000-001"},
        {"FirCrcLoc", "Luanda"},         {"FirCrcNum", "4455"},         {"FirContacto", "Ana Reis"},
        {"FirTelefone", "222000111"},    {"FirTelemovel", "923000111"}, {"FirPais", "AO"}};
    for (const auto &[campo, valor] : dados)
        comum().exec(QStringLiteral("UPDATE Firmas SET %1 = :v WHERE FirNumero = 1").arg(QLatin1String(campo)),
                     {{QStringLiteral("v"), QString::fromUtf8(valor)}});
    module->tbFirmas.refresh();

    TFormFirmaNova dialogo;
    dialogo.FormShow();
    dialogo.EditFirmaNum->setValue(1);
    scripted->answers.push_back(ui::ModalResult::Yes); // go on with the year here
    dialogo.EditFirmaNumExit();
    dialogo.EditFirmaAno->setValue(2024);
    dialogo.EditFirmaAnoExit();
    ASSERT_FALSE(dialogo.NxPanelDetalhes->isHidden());
    EXPECT_FALSE(dialogo.NxPanelDetalhes->isEnabled());
    const std::pair<QLineEdit *, const char *> mostrados[] = {
        {dialogo.EditNome, "Firma"},         {dialogo.EditMorada, "Rua Direita, 1"}, {dialogo.EditLocal, "Luanda"},
        {dialogo.EditContrib, "123456789"},  {dialogo.EditCRCde, "Luanda"},          {dialogo.EditCRCnum, "4455"},
        {dialogo.EditCodPostal, "1000-001"}, {dialogo.EditContacto, "Ana Reis"},     {dialogo.EditTel, "222000111"},
        {dialogo.EditMovel, "923000111"}};
    for (const auto &[edit, valor] : mostrados)
        EXPECT_EQ(edit->text(), QString::fromUtf8(valor)) << edit->objectName().toStdString();
    EXPECT_EQ(dialogo.EditPais->Sigla(), QStringLiteral("AO"));
    EXPECT_TRUE(dialogo.EditPais->currentText().contains(QStringLiteral("Angola")));
    dialogo.reject();
    module->tbFirmas.cancel();

    // A new company takes its country from the countries table.
    dialogo.FormShow();
    dialogo.EditFirmaNum->setValue(2);
    dialogo.EditFirmaNumExit();
    dialogo.EditFirmaAno->setValue(2024);
    dialogo.EditFirmaAnoExit();
    ASSERT_TRUE(dialogo.NxPanelDetalhes->isEnabled());
    EXPECT_GT(dialogo.EditPais->count(), 100);
    EXPECT_EQ(dialogo.EditPais->Sigla(), QString());
    const int portugal = dialogo.EditPais->findData(QStringLiteral("PT"));
    ASSERT_GT(portugal, 0);
    dialogo.EditPais->setCurrentIndex(portugal);
    emit dialogo.EditPais->activated(portugal);
    QTest::keyClicks(dialogo.EditNome, QStringLiteral("Nova"));
    dialogo.btnGravarClick();
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FirPais FROM Firmas WHERE FirNumero = 2")).toString(),
              QStringLiteral("PT"));
}

} // namespace
