#include "maintenance_fixture.h"

#include "core/helpers/text.h"
#include "exchange/maintenance/form_indexar.h"
#include "exchange/maintenance/manutencao_ficheiros.h"
#include "exchange/maintenance/pedido_cancelamento.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <functional>

namespace
{

// A bar that asks the run to stop once it has gone past `limite`.
class BarraQuePara final : public ui::Progress
{
public:
    BarraQuePara(PedidoCancelamento &pedido, qint64 limite) : m_pedido(pedido), m_limite(limite) {}
    void setRange(qint64, qint64) override {}
    void setPosition(qint64 p) override
    {
        if (p >= m_limite && p > 0)
            m_pedido.Pedir();
    }
    void note(const QString &) override {}

private:
    PedidoCancelamento &m_pedido;
    qint64 m_limite;
};

QString separador()
{
    return RepetirTexto(QStringLiteral("_"), 61);
}

using FileMaintenanceTest = MaintenanceTest;

TEST_F(FileMaintenanceTest, RebuildGivesTheBalancesOfTheJournalAndLogsEveryEngineText)
{
    documentos(40);
    // A line whose account left the chart since it was posted.
    escrever({1, 4, 2, 41, QStringLiteral("2119"), true, 500, QStringLiteral("Sem conta")});
    const QStringList esperado = saldosDoDiario();
    estragarSaldos();
    ASSERT_NE(saldos(), esperado);

    ui::RecordedProgress notas;
    const ResultadoReintegracao r = ReintegrarMovimentos(firma(), 10, &notas, nullptr, nullptr, nullptr);
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(r.linhas, 81);
    EXPECT_EQ(r.erros, 1);
    EXPECT_EQ(saldos(), esperado);
    EXPECT_EQ(notas.notes.filter(QStringLiteral(" - Erro: Conta ")).size(), 1);
    EXPECT_TRUE(notas.notes.filter(QStringLiteral(" - Erro: Conta ")).first().contains(QStringLiteral("2119")));
    EXPECT_FALSE(firma().inTransaction());
}

// The 1001st error ends the pass; what the charts held stays.
TEST_F(FileMaintenanceTest, MoreThanAThousandErrorsLeaveTheFileAsItWas)
{
    for (const int linhas : {1000, 1001}) {
        SCOPED_TRACE(linhas);
        firma().emptyTable(QStringLiteral("PLA_MOV"));
        {
            db::Transaction t(firma());
            // "31" is a ledger account: every line on it is refused.
            for (int i = 1; i <= linhas; ++i)
                escrever({1, 5, 3, i, QStringLiteral("31"), true, 100, QStringLiteral("Razão")});
            t.commit();
        }
        estragarSaldos();
        const QByteArray antes = ler(ficheiroFirma());
        ui::RecordedProgress notas;
        const ResultadoReintegracao r = ReintegrarMovimentos(firma(), 10, &notas, nullptr, nullptr, nullptr);
        const bool abortada = linhas > kMaximoErrosReintegracao;
        EXPECT_EQ(r.completa, !abortada);
        EXPECT_EQ(r.erros, linhas);
        EXPECT_EQ(notas.notes.contains(QStringLiteral("*** MAIS DE 1000 ERROS. Operação abortada ***")), abortada);
        if (abortada)
            EXPECT_EQ(ler(ficheiroFirma()), antes);
        else
            EXPECT_EQ(saldos(), saldosDoDiario());
    }
}

TEST_F(FileMaintenanceTest, StopAskedMidwayLeavesTheFileAsItWas)
{
    documentos(700);
    // Opened by the rebuild before the stop: written, then taken back.
    escrever({1, 4, 2, 701, QStringLiteral("1199"), true, 500, QStringLiteral("Sem conta")});
    // Free pages for the compaction; 1201 lines stay, so the bar lets events through.
    firma().exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovNint > 600 AND MovNint <= 700"));
    estragarSaldos();
    reabrirExclusivo();
    const QByteArray antes = ler(ficheiroFirma());

    struct Caso {
        const char *nome;
        OpcoesManutencao opcoes;
        std::function<ui::Progress *&(ProgressosManutencao &)> barra;
    };
    const Caso casos[] = {
        {"compaction",
         {false, true, false, false},
         [](ProgressosManutencao &p) -> ui::Progress *& { return p.comprimirFirma; }},
        {"rebuild", {false, false, true, false}, [](ProgressosManutencao &p) -> ui::Progress *& { return p.integrar; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PedidoCancelamento pedido;
        ui::RecordedProgress notas;
        BarraQuePara barra(pedido, c.opcoes.comprimir ? 30 : 200);
        ProgressosManutencao p;
        p.notas = &notas;
        c.barra(p) = &barra;
        const ResultadoManutencao r = ExecutarManutencao(firma(), ficheiroComum(), c.opcoes, 10, p, &pedido);
        EXPECT_FALSE(r.concluida);
        EXPECT_FALSE(r.reintegrada);
        EXPECT_TRUE(notas.notes.contains(QStringLiteral("*** Operação interrompida pelo utilizador ***")));
        EXPECT_EQ(notas.notes.last(), QStringLiteral("Operação não concluída !"));
        EXPECT_FALSE(firma().inTransaction());
        EXPECT_EQ(ler(ficheiroFirma()), antes);
    }
}

TEST_F(FileMaintenanceTest, NotesOfARunFollowTheBoxes)
{
    const QString fim[] = {separador(), QString(), QStringLiteral("Operação concluída !")};
    struct Caso {
        OpcoesManutencao opcoes;
        QStringList inicio;
    };
    const Caso casos[] = {
        {{false, false, false, false}, {}},
        {{false, false, true, false},
         {QStringLiteral("A limpar os acumulados dos planos de contas ..."),
          QStringLiteral("A integrar os movimentos nos planos de contas ...")}},
        {{true, true, false, false},
         {QStringLiteral("A verificar a integridade da firma corrente ..."),
          QStringLiteral("   Não foram encontrados erros."),
          QStringLiteral("A comprimir os ficheiros da firma corrente ...")}},
        // Neither repair nor compaction: the common file is not touched.
        {{false, false, false, true}, {}},
    };
    reabrirExclusivo();
    for (const Caso &c : casos) {
        ui::RecordedProgress notas;
        ProgressosManutencao p;
        p.notas = &notas;
        const ResultadoManutencao r = ExecutarManutencao(firma(), ficheiroComum(), c.opcoes, 10, p, nullptr);
        EXPECT_TRUE(r.concluida);
        QStringList esperado = c.inicio;
        for (const QString &l : fim)
            esperado << l;
        EXPECT_EQ(notas.notes, esperado);
    }
}

TEST_F(FileMaintenanceTest, CommonFileIsTreatedOnlyWhenNoOtherProgramHasIt)
{
    reabrirExclusivo();
    const OpcoesManutencao opcoes{true, true, false, true};
    ui::RecordedProgress usado;
    ProgressosManutencao p;
    p.notas = &usado;
    // The fixture has the common file open, as another program would.
    EXPECT_FALSE(ExecutarManutencao(firma(), ficheiroComum(), opcoes, 10, p, nullptr).concluida);
    EXPECT_TRUE(usado.notes.contains(
        QStringLiteral("Os ficheiros comuns não foram tratados: estão a ser usados por outro programa.")));
    EXPECT_TRUE(usado.notes.contains(QStringLiteral("A comprimir os ficheiros da firma corrente ...")));

    modulo->DatabaseComum.Disconnect();
    ui::RecordedProgress livre;
    p.notas = &livre;
    EXPECT_TRUE(ExecutarManutencao(firma(), ficheiroComum(), opcoes, 10, p, nullptr).concluida);
    EXPECT_TRUE(livre.notes.contains(QStringLiteral("A verificar a integridade dos ficheiros comuns ...")));
    EXPECT_TRUE(livre.notes.contains(QStringLiteral("A comprimir os ficheiros comuns ...")));
}

TEST_F(FileMaintenanceTest, DamagedFileIsReportedAndNeitherRebuiltNorStamped)
{
    documentos(300);
    anoNaLista();
    const int pagina = firma().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const qint64 raiz =
        firma().scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'PLA_MOV'")).toLongLong();
    modulo->DatabaseFirma.Disconnect();
    {
        QFile f(ficheiroFirma());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((raiz - 1) * pagina));
        f.write(QByteArray(pagina, '\xA5'));
    }
    reabrirExclusivo();

    ui::RecordedProgress notas;
    ProgressosManutencao p;
    p.notas = &notas;
    const OpcoesManutencao opcoes{true, true, true, false};
    const ResultadoManutencao r = ExecutarManutencao(firma(), ficheiroComum(), opcoes, 10, p, nullptr);
    EXPECT_FALSE(r.firmaIntegra);
    EXPECT_FALSE(r.concluida);
    EXPECT_FALSE(r.reintegrada);
    EXPECT_TRUE(
        notas.notes.contains(QStringLiteral("   *** O FICHEIRO ESTÁ DANIFICADO. Reponha uma cópia de segurança. ***")));
    EXPECT_FALSE(notas.notes.contains(QStringLiteral("A integrar os movimentos nos planos de contas ...")));
    EXPECT_EQ(notas.notes.last(), QStringLiteral("Operação não concluída !"));

    CarimbarManutencao(comum(), 1, 2024, r, opcoes, QDate(2024, 4, 2));
    const QVariantMap ano =
        comum().query(QStringLiteral("SELECT FUltInd, FUltInt FROM FirmasControl WHERE FNumero = 1")).first();
    EXPECT_TRUE(ano.value(QStringLiteral("FUltInd")).isNull());
    EXPECT_TRUE(ano.value(QStringLiteral("FUltInt")).isNull());
}

TEST_F(FileMaintenanceTest, IndexOutOfStepWithItsTableIsMended)
{
    QTemporaryDir dir;
    const QString ficheiro = dir.filePath(QStringLiteral("x.abs"));
    db::Database::create(ficheiro);
    {
        db::Database d;
        d.open(ficheiro);
        d.execScript(QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX t_a ON t (a);"
                                    "INSERT INTO t VALUES (1, 10); INSERT INTO t VALUES (2, 20);"
                                    "PRAGMA writable_schema = ON;"
                                    "UPDATE sqlite_master SET sql = 'CREATE INDEX t_a ON t (b)' WHERE name = 't_a'"));
    }
    db::Database d;
    d.open(ficheiro, db::OpenMode::Exclusive);
    const ResultadoReparacao r = RepararFicheiro(d, nullptr);
    EXPECT_FALSE(r.problemas.isEmpty());
    EXPECT_TRUE(r.indicesRefeitos);
    EXPECT_TRUE(r.Integro());
    EXPECT_TRUE(d.integrityCheck().isEmpty());
}

TEST_F(FileMaintenanceTest, StampsFollowWhatWasDoneToTheEnd)
{
    anoNaLista();
    documentos(5);
    reabrirExclusivo();
    const QDate hoje(2024, 4, 2);
    struct Caso {
        OpcoesManutencao opcoes;
        bool ind, integ;
    };
    for (const Caso &c :
         {Caso{{false, true, false, false}, false, false}, Caso{{true, false, true, false}, true, true}}) {
        comum().exec(QStringLiteral("UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
        ProgressosManutencao p;
        const ResultadoManutencao r = ExecutarManutencao(firma(), ficheiroComum(), c.opcoes, 10, p, nullptr);
        CarimbarManutencao(comum(), 1, 2024, r, c.opcoes, hoje);
        const QVariantMap ano =
            comum().query(QStringLiteral("SELECT FUltInd, FUltInt FROM FirmasControl WHERE FNumero = 1")).first();
        EXPECT_EQ(ano.value(QStringLiteral("FUltInd")).toDate(), c.ind ? hoje : QDate());
        EXPECT_EQ(ano.value(QStringLiteral("FUltInt")).toDate(), c.integ ? hoje : QDate());
    }
}

TEST_F(FileMaintenanceTest, DialogRunsOnTheFileHeldExclusivelyAndGivesItBack)
{
    anoNaLista();
    documentos(10);
    estragarSaldos();
    TFormIndexar dialogo;
    dialogo.FormShow();
    EXPECT_EQ(dialogo.AdvMemo1->toPlainText(), TFormIndexar::TextoNotas());
    EXPECT_EQ(dialogo.ProgressBarIntegrar->height(), 22);
    EXPECT_EQ(dialogo.ProgressBarFirma->height(), 6);
    dialogo.CheckBoxIndexar->click();
    EXPECT_EQ(dialogo.ProgressBarFirma->height(), 22);
    EXPECT_EQ(dialogo.ProgressBarComum->height(), 6);

    {
        // Another program has the year open: refused, nothing done.
        db::Database outro;
        outro.open(ficheiroFirma());
        EXPECT_FALSE(dialogo.btnGravarClick());
        EXPECT_EQ(respostas->lastMessage(), QString::fromUtf8(kTextoAcessoExclusivo));
    }
    ASSERT_TRUE(dialogo.btnGravarClick());
    EXPECT_TRUE(dialogo.UltimoResultado().concluida);
    EXPECT_TRUE(dialogo.AdvMemo1->toPlainText().endsWith(QStringLiteral("Operação concluída !")));
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    ASSERT_TRUE(modulo->DatabaseFirma.Connected());
    EXPECT_FALSE(modulo->DatabaseFirma.Exclusive());
    EXPECT_EQ(saldos(), saldosDoDiario());
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FUltInt FROM FirmasControl WHERE FNumero = 1")).toDate(),
              QDate::currentDate());
}

} // namespace
