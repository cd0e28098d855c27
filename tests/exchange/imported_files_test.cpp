// The files the imports read may lie in the shared folders (Temp) or be
// named in a file dialog: a link a colleague planted there, or a FIFO,
// is refused with a message that names it, and nothing is imported.
#include "movimentos_fixture.h"

#include "exchange/movimentos/form_importacao.h"
#include "exchange/movimentos/form_importar_mov.h"
#include "exchange/movimentos/listagem_kv.h"
#include "exchange/movimentos/movimentos_mov.h"
#include "exchange/predecessor/reimportacao_movimentos_poc.h"
#include "exchange/vendas/importacao_vendas.h"
#include "predecessor_fixture.h"
#include "support/fifo_wait.h"
#include "support/planted_link.h"
#include "vendas_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace
{

// An import and the file it reads.
struct Importacao {
    const char *nome;
    const char *ficheiro; // its name in the shared folder Temp
    // Writes a sound file of its kind, with lines to import.
    std::function<void(const QString &caminho)> escrever;
    // Imports the file; throws as the import does.
    std::function<void(const QString &caminho)> importar;
};

// Runs the same table of four imports against different kinds of planted file. SetUp leaves one
// line in the journal and keeps a copy of it; each test then puts a link or a FIFO where an import
// expects its file, runs the import and compares the journal with that copy. The files behind the
// links are sound, so a refusal can only come from how the file was reached, not from what it
// holds.
class ImportedFilesTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("Temp")));
        // The journal holds a line, which a reimport would empty.
        gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 2, 10, 1, true, 5000)});
        // Taken after the line is posted and before any import, so that both an added line and an
        // emptied journal differ from it.
        diario = linhasDe(firma(), kDiario);
        // The customers beside the sales history, sound.
        dbf::Writer clientes(temp(QStringLiteral("SNC_501234567_CliMes.dbf")), kClientes);
        // Customer 123 is the one the sales line in importacoes() names. This file stays an
        // ordinary one, so that in the sales case only the history file can be the reason for a
        // refusal.
        clientes.append({QStringLiteral("123"), QStringLiteral("Alfa"), QStringLiteral("501964843"), QString()});
    }

    QString temp(const QString &nome) const { return pasta.filePath(QStringLiteral("Temp/") + nome); }

    // Builds the table anew on each call. The import functions capture this to reach the
    // databases, so the entries must not outlive the fixture. The order matters: the dialog test
    // takes the first entry as the movements.
    std::vector<Importacao> importacoes()
    {
        // Lays one listing line out in fixed columns. Each replace overwrites as many characters
        // as it inserts, so the line keeps its 131 columns: for kv("6221", "7.00", "") the account
        // fills offsets 4 to 7, the debit 88 to 91, and the empty credit leaves blanks at 103.
        const auto kv = [](const char *conta, const char *debito, const char *credito) {
            QByteArray l(131, ' ');
            l.replace(1, 2, "05");
            l.replace(4, qstrlen(conta), conta);
            l.replace(43, 5, "Venda");
            l.replace(88, qstrlen(debito), debito);
            l.replace(103, qstrlen(credito), credito);
            return l + "\r\n";
        };
        return {
            {"movements", "MOV_001_2024.asc",
             [](const QString &caminho) {
                 QByteArray b;
                 // The same amount on opposite sides, so document 9 balances.
                 EscreverLinhaMov(b, linhaMov(QStringLiteral("6221"), 3, 5, 9, true, 700));
                 EscreverLinhaMov(b, linhaMov(QStringLiteral("2111"), 3, 5, 9, false, 700));
                 escreverFicheiro(caminho, b);
             },
             [this](const QString &caminho) {
                 ui::NoProgress notas;
                 ImportarMovimentos(firma(), caminho, OpcoesImportacaoMov{2024}, notas);
             }},
            {"journal listing", "diario.txt",
             [kv](const QString &caminho) {
                 escreverFicheiro(caminho,
                                  "DIARIO\r\nPag. 1\r\n---\r\n" + kv("6221", "7.00", "") + kv("2111", "", "7.00"));
             },
             [this](const QString &caminho) {
                 ui::NoProgress notas;
                 OpcoesImportacaoKV o;
                 // The listing written above names neither month nor year, so the options supply
                 // them.
                 o.mes = 3;
                 o.ano = 2024;
                 ImportarListagemKV(firma(), caminho, o, notas);
             }},
            {"sales", "SNC_501234567_CliHis.dbf",
             [](const QString &caminho) {
                 dbf::Writer h(caminho, kHistorico);
                 // The amounts agree with each other: 100.00 and 23.00 make the 123.00 of the
                 // total.
                 h.append({"11", "123", "FT 1", "123.00", "20240115", "", "", "", "100.00", "", "", "23.00", "0"});
             },
             [this](const QString &caminho) {
                 ui::NoProgress notas;
                 ParametrosImportacaoVendas p;
                 p.primeiroNumero = 7;
                 p.diario = 5;
                 p.dataTrabalho = QDate(2024, 3, 31);
                 // Only the history path varies; the customers are read from the file SetUp wrote.
                 ImportarVendas(firma(), caminho, temp(QStringLiteral("SNC_501234567_CliMes.dbf")), DefinicoesVendas(),
                                p, notas);
             }},
            {"predecessor's journal", "POC_MOV.DBF",
             [](const QString &caminho) {
                 EscreverDbf(
                     caminho, kCamposMov,
                     {MovPoc(QStringLiteral("62"), QStringLiteral("0305"), 1, 9, true, QStringLiteral("7.00"))});
             },
             [this](const QString &caminho) {
                 ui::NoProgress notas;
                 ReimportarMovimentosPoc(firma(), caminho, notas, comum(), 1, 2024);
             }},
        };
    }

    // What the import told; empty when it went through.
    static QString recusa(const std::function<void()> &importar)
    {
        // Only exceptions derived from std::exception are turned into text; another type would
        // leave this helper and fail the test.
        try {
            importar();
        } catch (const std::exception &e) {
            return TextoDoErro(e);
        }
        // An import that goes through gives an empty text, which fails the callers' check that the
        // text contains the path.
        return QString();
    }

    QStringList diario;
    // Lies apart from pasta, so the private file is reachable from Temp only through the link.
    QTemporaryDir proprio; // the user's own folder
};

TEST_F(ImportedFilesTest, AFileBehindALinkAColleaguePlantedIsRefusedNamingItAndNothingIsImported)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    for (const Importacao &i : importacoes()) {
        SCOPED_TRACE(i.nome);
        // The user's own private file, which the import would read.
        const QString privado = proprio.filePath(QLatin1String(i.ficheiro));
        i.escrever(privado);
        // Readable by its owner alone. The test runs as the superuser here, so file permissions
        // would not stop an import that followed the link.
        ASSERT_EQ(::chmod(QFile::encodeName(privado).constData(), 0600), 0);
        const QString ligacao = temp(QLatin1String(i.ficheiro));
        ASSERT_TRUE(plantLink(privado, ligacao));

        const QString texto = recusa([&] { i.importar(ligacao); });
        // The message has to name the link the user chose; the path of the private file behind it
        // would not match.
        EXPECT_TRUE(texto.contains(ligacao)) << texto.toStdString();
        EXPECT_EQ(linhasDe(firma(), kDiario), diario);
        // Removes the link itself, not the file it points to.
        ASSERT_TRUE(QFile::remove(ligacao));
    }
}

TEST_F(ImportedFilesTest, AFifoIsRefusedWithoutWaitingOnItAndNothingIsImported)
{
    for (const Importacao &i : importacoes()) {
        SCOPED_TRACE(i.nome);
        const QString fifo = temp(QLatin1String(i.ficheiro));
        ASSERT_TRUE(makeFifo(fifo));
        QString texto;
        // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
        // here. The refusal is carried out of the inner call through texto, to be checked once the
        // wait check is over.
        expectNoWaitOn(fifo, [&] { texto = recusa([&] { i.importar(fifo); }); });
        // Both are needed: the path shows which file is meant, the word FIFO shows that its kind
        // was recognised.
        EXPECT_TRUE(texto.contains(fifo) && texto.contains(QStringLiteral("FIFO"))) << texto.toStdString();
        EXPECT_EQ(linhasDe(firma(), kDiario), diario);
        ASSERT_TRUE(QFile::remove(fifo));
    }
}

// "Importar da pasta Temp" of the movement dialog: the user reads why.
TEST_F(ImportedFilesTest, TheMovementDialogTellsTheUserWhyALinkInTempIsNotRead)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    const Importacao movimentos = importacoes().front();
    const QString privado = proprio.filePath(QLatin1String(movimentos.ficheiro));
    movimentos.escrever(privado);
    const QString ligacao = temp(QLatin1String(movimentos.ficheiro));
    ASSERT_TRUE(plantLink(privado, ligacao));

    TFormImportarMov dialogo;
    dialogo.FormShow();
    // A click toggles the box, so one already checked must be left alone.
    if (!dialogo.CheckBoxSNC->isChecked())
        dialogo.CheckBoxSNC->click();
    // The test fills in neither field, so this makes sure the dialog itself arrived at the planted
    // link. With another path the refusal below would prove nothing about it.
    ASSERT_EQ(QDir(dialogo.EditPasta->text()).filePath(dialogo.EditFicheiro->text()), ligacao);
    dialogo.btnGravar->click();

    EXPECT_TRUE(respostas->lastMessage().startsWith(QStringLiteral("Não foi possível importar os Movimentos")));
    EXPECT_TRUE(respostas->lastMessage().contains(ligacao)) << respostas->lastMessage().toStdString();
    // The sound of a finished import must not be heard along with the error.
    EXPECT_FALSE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(linhasDe(firma(), kDiario), diario);
}

} // namespace
