#include "movimentos_fixture.h"

#include "exchange/defir/exportacao_defir.h"
#include "exchange/ficheiro_saida.h"
#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/movimentos_mov.h"
#include "ledger/journal/dias_periodo.h"

#include <functional>
#include <limits>
#include <random>

namespace
{

using MovementFileTest = ExchangeTest;

// Opens in `ano` an empty company-year with the SNC chart, beside the
// fixture's.
void abrirAnoVazio(const TempProgramFolder &pasta, db::Database &ano)
{
    const QString vazia = pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs"));
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), vazia));
    QFile(vazia).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ano.open(vazia);
}

QByteArray linhaEscrita(const LinhaFicheiroMov &l)
{
    QByteArray b;
    EscreverLinhaMov(b, l);
    return b;
}

TEST_F(MovementFileTest, LinesHaveTheirColumnsAndReadBackUnchanged)
{
    LinhaFicheiroMov l = linhaMov(QStringLiteral("2111"), 2, 9, 123, true, 123450, QStringLiteral("Conceição"));
    l.MovAna = QStringLiteral("911");
    l.MovCus = QStringLiteral("C1");
    l.MovDiario = 7;
    l.MovDesCod = 5;
    l.MovSysDate = QStringLiteral("2024-03-31 10:00");
    l.MovConvertedV7 = true;
    const QByteArray b = linhaEscrita(l);
    EXPECT_EQ(b, QByteArray(
                     "2111           911            C1             0209007000000123Concei\xE7\xE3o                     "
                     "05T000000001234,501F31/03/2024              2024-03-31 10:00T\r\n"));
    EXPECT_EQ(LerLinhaMov(b.chopped(2), 1, 2024), l);

    // Negative amounts keep the width; no date is ten blanks.
    l.MovValor = -Money::fromCents(123450);
    l.MovDataLan = QDate();
    l.MovTipo.clear();
    const QByteArray n = linhaEscrita(l);
    EXPECT_EQ(n.mid(94, 17), QByteArray("-00000001234,50 F"));
    EXPECT_EQ(n.mid(111, 10), QByteArray(10, ' '));
    EXPECT_EQ(LerLinhaMov(n.chopped(2), 1, 2024), l);

    // A value wider than its column is refused, not written.
    for (auto muda : std::initializer_list<std::function<void(LinhaFicheiroMov &)>>{
             [](LinhaFicheiroMov &x) { x.MovDiario = 1000; }, [](LinhaFicheiroMov &x) { x.MovNint = 1000000000; },
             [](LinhaFicheiroMov &x) { x.MovValor = Money::fromUnits(1000000000000); },
             [](LinhaFicheiroMov &x) { x.MovValor = -Money::fromUnits(100000000000); }}) {
        LinhaFicheiroMov x = l;
        muda(x);
        QByteArray saida;
        EXPECT_THROW(EscreverLinhaMov(saida, x), ErroExportacao);
    }
}

TEST_F(MovementFileTest, ExportTakesTheSpanOfPeriodsAndDays)
{
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 3, 14, 1, true, 100),
                           linhaMov(QStringLiteral("2111"), 3, 15, 2, true, 200),
                           linhaMov(QStringLiteral("2111"), 4, 10, 3, true, 300),
                           linhaMov(QStringLiteral("2111"), 4, 11, 4, true, 400),
                           linhaMov(QStringLiteral("2111"), 5, 1, 5, true, 500)});
    const QString f = pasta.filePath(QStringLiteral("MOV_001_2024.asc"));
    struct Caso {
        IntervaloMov intervalo;
        QList<qint64> numeros;
    };
    const Caso casos[] = {{{3, 15, 4, 10}, {2, 3}}, {{0, 1, 14, 31}, {1, 2, 3, 4, 5}}, {{4, 11, 3, 1}, {}}};
    for (const Caso &c : casos) {
        const ResultadoExportacaoMov r = ExportarMovimentos(firma(), f, c.intervalo);
        const QList<QByteArray> linhas = ler(f).split('\n');
        EXPECT_EQ(r.linhas, c.numeros.size());
        ASSERT_EQ(linhas.size(), c.numeros.size() + 1);
        for (int i = 0; i < c.numeros.size(); ++i)
            EXPECT_EQ(linhas[i].mid(52, 9).toLongLong(), c.numeros[i]);
    }
}

TEST_F(MovementFileTest, RoundTripGivesTheSameJournalAndBalancesAndASecondImportOnlyRepeatsTheYearEndPeriods)
{
    const QStringList contas = linhasDe(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' "
                                                                "ORDER BY PlaCon LIMIT 60"));
    std::mt19937 gerador(20240331);
    auto ao = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gerador); };
    QList<LinhaFicheiroMov> linhas;
    for (int i = 0; i < 400; ++i) {
        const int mes = ao(0, 14);
        LinhaFicheiroMov l =
            linhaMov(contas.at(ao(0, int(contas.size()) - 1)), mes, ao(1, UltimoDiaDoPeriodo(2024, mes)), ao(1, 40),
                     ao(0, 1) == 1, qint64(ao(-5000, 99999999)) * ao(1, 1000), QStringLiteral("Doc %1 ação €").arg(i));
        l.MovAna = ao(0, 3) == 0 ? QStringLiteral("91%1").arg(ao(1, 3)) : QString();
        l.MovCus = ao(0, 4) == 0 ? QStringLiteral("C%1").arg(ao(1, 2)) : QString();
        l.MovDiario = ao(1, 999);
        l.MovDesCod = ao(0, 99);
        l.MovErro = ao(0, 5) == 0;
        l.MovTipo = ao(0, 9) == 0 ? QString() : QStringLiteral("I");
        l.MovDataLan = ao(0, 9) == 0 ? QDate() : QDate(2024, ao(1, 12), ao(1, 28));
        l.MovConvertedV7 = ao(0, 9) == 0;
        linhas << l;
    }
    gravarLinhas(firma(), linhas);
    const QString f = pasta.filePath(QStringLiteral("MOV_001_2024.asc"));
    const ResultadoExportacaoMov exportadas = ExportarMovimentos(firma(), f, IntervaloMov{0, 1, 14, 31});
    EXPECT_EQ(exportadas.linhas, 400);
    EXPECT_EQ(exportadas.substituidos, 0);

    // An empty company-year with the same chart.
    db::Database outra;
    ASSERT_NO_FATAL_FAILURE(abrirAnoVazio(pasta, outra));
    ui::RecordedProgress notas;
    const ResultadoImportacaoMov r = ImportarMovimentos(outra, f, OpcoesImportacaoMov{2024, 10, false}, notas);
    EXPECT_EQ(r.importadas, 400);
    EXPECT_EQ(r.ignoradas, 0);
    EXPECT_EQ(linhasDe(outra, kDiario), linhasDe(firma(), kDiario));
    EXPECT_EQ(planos(outra), planos(firma()));
    esperarIgualAReconstrucao(outra);
    EXPECT_EQ(notas.notes.first(), QStringLiteral("Inicio da importação de movimentos ..."));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral("Importação concluída. Importadas 400 linhas de movimentos.")));

    // Again: the lines of the months are all there already; those of the
    // opening, adjustment and closing periods are never taken as
    // duplicates and come again.
    const qint64 periodosDoAno = std::count_if(
        linhas.begin(), linhas.end(), [](const LinhaFicheiroMov &l) { return l.MovMes == 0 || l.MovMes > 12; });
    const QStringList meses =
        linhasDe(outra, QStringLiteral("SELECT * FROM PLA_MOV WHERE MovMes BETWEEN 1 AND 12 ORDER BY rowid"));
    ui::RecordedProgress segunda;
    const ResultadoImportacaoMov s = ImportarMovimentos(outra, f, OpcoesImportacaoMov{2024, 10, false}, segunda);
    EXPECT_EQ(s.importadas, periodosDoAno);
    EXPECT_GE(s.ignoradas, 400 - periodosDoAno);
    EXPECT_EQ(linhasDe(outra, QStringLiteral("SELECT * FROM PLA_MOV WHERE MovMes BETWEEN 1 AND 12 ORDER BY rowid")),
              meses);
    EXPECT_TRUE(
        segunda.notes.contains(QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS * * *").arg(s.ignoradas)));
    esperarIgualAReconstrucao(outra);
}

TEST_F(MovementFileTest, ControlCharactersInTextsAreWrittenAsBlanksAndTheFileReadsBack)
{
    const QStringList contas = linhasDe(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' "
                                                                "ORDER BY PlaCon LIMIT 2"));
    ASSERT_EQ(contas.size(), 2);
    struct Caso {
        QString escrita;
        QString lida;
    };
    const Caso casos[] = {
        {QStringLiteral("Pagamento\nFactura 12"), QStringLiteral("Pagamento Factura 12")},
        {QStringLiteral("Renda\r\nMarço"), QStringLiteral("Renda  Março")},
        {QStringLiteral("A\tB\x01"
                        "C\x7f"
                        "D") +
             QChar(0x85) + QStringLiteral("E"),
         QStringLiteral("A B C D E")},
        {QStringLiteral("Fim de linha\n"), QStringLiteral("Fim de linha")},
    };
    QList<LinhaFicheiroMov> linhas;
    qint64 nint = 0;
    for (const Caso &c : casos) {
        ++nint;
        linhas << linhaMov(contas[0], 3, 10, nint, true, 1000 * nint, c.escrita)
               << linhaMov(contas[1], 3, 10, nint, false, 1000 * nint, c.escrita);
    }
    gravarLinhas(firma(), linhas);
    const QString f = pasta.filePath(QStringLiteral("MOV_001_2024.asc"));
    ASSERT_EQ(ExportarMovimentos(firma(), f, IntervaloMov{3, 1, 3, 31}).linhas, linhas.size());
    const QList<QByteArray> escritas = ler(f).split('\n');
    ASSERT_EQ(escritas.size(), linhas.size() + 1);

    // Into an empty company-year with the same chart: every line reads
    // back, its description with blanks for the control characters.
    db::Database outra;
    ASSERT_NO_FATAL_FAILURE(abrirAnoVazio(pasta, outra));
    ui::RecordedProgress notas;
    const ResultadoImportacaoMov r = ImportarMovimentos(outra, f, OpcoesImportacaoMov{2024, 10, false}, notas);
    EXPECT_EQ(r.importadas, linhas.size());
    QStringList esperadas;
    for (const Caso &c : casos)
        esperadas << c.lida << c.lida;
    EXPECT_EQ(linhasDe(outra, QStringLiteral("SELECT MovDes FROM PLA_MOV ORDER BY MovNint, rowid")), esperadas);
    const QString semDescricao = QStringLiteral("SELECT MovCon, MovMes, MovDia, MovNint, MovDeb, MovValor FROM PLA_MOV "
                                                "ORDER BY MovNint, rowid");
    EXPECT_EQ(linhasDe(outra, semDescricao), linhasDe(firma(), semDescricao));
}

TEST_F(MovementFileTest, ALinkAtTheFilesNameIsReplacedByTheFileNeverWrittenThrough)
{
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 3, 14, 1, true, 100)});
    QTemporaryDir proprio;
    const QString alvo = proprio.filePath(QStringLiteral("importante.txt"));
    escreverFicheiro(alvo, "do utilizador");
    // "Usar a pasta do programa": everyone exports into the shared folder.
    const QString mov = pasta.filePath(QStringLiteral("Temp/MOV_001_2024.asc"));
    const QString defir = pasta.filePath(QStringLiteral("Temp/DEFIR_001_2024.asc"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mov).absolutePath()));
    struct Caso {
        QString caminho;
        std::function<void()> exportar;
    };
    const Caso casos[] = {
        {mov, [&] { ExportarMovimentos(firma(), mov, IntervaloMov{}); }},
        {defir, [&] { ExportarBalancete(firma(), defir, OpcoesDefir{}); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        ASSERT_TRUE(QFile::link(alvo, c.caminho));
        c.exportar();
        EXPECT_EQ(ler(alvo), QByteArray("do utilizador"));
        EXPECT_FALSE(QFileInfo(c.caminho).isSymLink());
        EXPECT_FALSE(ler(c.caminho).isEmpty());
    }
    EXPECT_EQ(LerLinhaMov(ler(mov).chopped(2), 1, 2024).MovNint, 1);
}

TEST_F(MovementFileTest, DuplicatesAreSkippedLineByLineUnlessIncluded)
{
    // Two stored rows equal to the first line of the file.
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 3, 5, 9, true, 12345),
                           linhaMov(QStringLiteral("2111"), 3, 5, 9, true, 12345)});
    QByteArray b = linhaEscrita(linhaMov(QStringLiteral("2111"), 3, 5, 9, true, 12345));
    // Twice a line of a document not yet stored: the second is a duplicate
    // of the first.
    b += linhaEscrita(linhaMov(QStringLiteral("2211"), 3, 6, 10, false, 500));
    b += linhaEscrita(linhaMov(QStringLiteral("2211"), 3, 6, 10, false, 500));
    // Other side, other day: not duplicates.
    b += linhaEscrita(linhaMov(QStringLiteral("2211"), 3, 6, 10, true, 500));
    b += linhaEscrita(linhaMov(QStringLiteral("2211"), 3, 7, 10, false, 500));
    const QString f = pasta.filePath(QStringLiteral("d.asc"));
    escreverFicheiro(f, b);

    ui::RecordedProgress notas;
    const ResultadoImportacaoMov r = ImportarMovimentos(firma(), f, OpcoesImportacaoMov{2024, 10, false}, notas);
    EXPECT_EQ(r.importadas, 3);
    EXPECT_EQ(r.ignoradas, 3);
    EXPECT_EQ(notas.notes.count(QStringLiteral(" * IGNORADO Nº 9 Conta 2111            = 123,45 €")), 2);
    EXPECT_EQ(notas.notes.count(QStringLiteral(" * IGNORADO Nº 10 Conta 2211            = 5,00 €")), 1);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 5);

    const ResultadoImportacaoMov todas = ImportarMovimentos(firma(), f, OpcoesImportacaoMov{2024, 10, true}, notas);
    EXPECT_EQ(todas.importadas, 5);
    EXPECT_EQ(todas.ignoradas, 0);
    esperarIgualAReconstrucao(firma());
}

TEST_F(MovementFileTest, EngineEventsAreNotedAndCountedAndTheLineStays)
{
    const QString f = pasta.filePath(QStringLiteral("e.asc"));
    // 2119999 is not in the chart: the engine opens it. 211 is not a
    // movement account: its amount does not reach the chart.
    escreverFicheiro(f, linhaEscrita(linhaMov(QStringLiteral("2119999"), 1, 2, 4, true, 100)) +
                            linhaEscrita(linhaMov(QStringLiteral("211"), 1, 2, 4, false, 100)));
    ui::RecordedProgress notas;
    const ResultadoImportacaoMov r = ImportarMovimentos(firma(), f, OpcoesImportacaoMov{2024, 10, false}, notas);
    EXPECT_EQ(r.importadas, 2);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '2119999'")).toString(),
              AutoOpenedDescription);
    const QStringList eventos = notas.notes.filter(QStringLiteral(" - Nº 4 Conta "));
    ASSERT_EQ(eventos.size(), 2) << notas.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("2119999")));
    EXPECT_TRUE(eventos[1].contains(QStringLiteral("211")));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral("Contas abertas automaticamente: 1")));
    EXPECT_TRUE(
        notas.notes.contains(QStringLiteral("Contas que não são de movimento (valor não lançado nesse plano): 1")));
    esperarIgualAReconstrucao(firma());
}

TEST_F(MovementFileTest, ABadFileImportsNothingAndNamesTheLine)
{
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 1, 3, 1, true, 100)});

    const QByteArray boa = linhaEscrita(linhaMov(QStringLiteral("2211"), 2, 3, 2, true, 700)).chopped(2);
    auto com = [&](int coluna, const QByteArray &texto) {
        QByteArray b = boa;
        b.replace(coluna - 1, texto.size(), texto);
        return b;
    };
    auto bloqueado = [](int periodo) {
        BloqueiosAno b;
        b.periodos[std::size_t(periodo)] = true;
        return b;
    };
    BloqueiosAno ano;
    ano.ano = true;
    const QByteArray crlf("\r\n");
    const QByteArray duas = boa + crlf + boa + crlf;
    const QString bloqueados = QStringLiteral("O ficheiro tem movimentos de períodos bloqueados: %2.\r\n\r\nNada foi "
                                              "importado. Para os importar, desbloqueie esses períodos nos dados da "
                                              "firma.");
    struct Caso {
        const char *nome;
        QByteArray ficheiro;
        QString mensagem;
        BloqueiosAno bloqueios = {};
    };
    const Caso casos[] = {
        {"short", duas + boa.left(100) + crlf,
         QStringLiteral("Linha 3 do ficheiro %1: tem 100 caracteres em vez de 152")},
        {"empty line", duas + crlf + boa + crlf,
         QStringLiteral("Linha 3 do ficheiro %1: tem 0 caracteres em vez de 152")},
        {"truncated last line", duas + boa.left(140),
         QStringLiteral("Linha 3 do ficheiro %1: tem 140 caracteres em vez de 152")},
        {"letters in amount", duas + com(100, "1a") + crlf,
         QStringLiteral("Linha 3 do ficheiro %1: o valor (colunas 95-109) \"000001a00007,00\" não é um valor")},
        {"day 31 of February", com(48, "31") + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: o dia 31 não existe no período 2 de 2024")},
        {"period 16", boa + crlf + com(46, "16") + crlf,
         QStringLiteral("Linha 2 do ficheiro %1: o período 16 não existe (0 a 15)")},
        {"letters in number", com(53, "00000001x") + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: o número interno (colunas 53-61) \"00000001x\" não é um número")},
        {"side", com(94, "D") + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: o lado (débito) (coluna 94) \"D\" não é T nem F")},
        {"date", com(112, "31/02/2024") + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: a data do lançamento (colunas 112-121) \"31/02/2024\" não é uma "
                        "data dd/mm/aaaa")},
        {"UTF-8", duas + QByteArray(boa).replace(61, 3, QStringLiteral("ção").toUtf8()) + crlf,
         QStringLiteral("Linha 3 do ficheiro %1: está em UTF-8; o ficheiro de movimentos é em windows-1252 (ANSI)")},
        {"byte order mark", QByteArray("\xFF\xFE") + boa,
         QStringLiteral("Linha 1 do ficheiro %1: tem 154 caracteres em vez de 152")},
        {"tab", com(70, "\t") + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: tem um carácter de controlo na coluna 70")},
        {"NUL", com(5, QByteArray(1, '\0')) + crlf,
         QStringLiteral("Linha 1 do ficheiro %1: tem um carácter de controlo na coluna 5")},
        {"empty file", QByteArray(), QStringLiteral("O ficheiro a importar está vazio: %1")},
        // Locks: the periods the lines would go into, each named once.
        {"locked period", duas + com(46, "03") + crlf, bloqueados.arg(QStringLiteral("2 (Fevereiro)")), bloqueado(2)},
        {"locked year", boa + crlf + com(46, "13") + crlf + com(46, "00") + crlf,
         bloqueados.arg(QStringLiteral("0 (Abertura), 2 (Fevereiro), 13 (Regularizações)")), ano},
    };
    const QString f = pasta.filePath(QStringLiteral("mau.asc"));
    auto recusado = [&](const char *nome, const QByteArray &ficheiro, const OpcoesImportacaoMov &opcoes,
                        const QString &mensagem) {
        SCOPED_TRACE(nome);
        const QStringList diario = linhasDe(firma(), kDiario);
        const QStringList saldos = planos(firma());
        const QByteArray livros = ler(firma().fileName());
        QFile::remove(f);
        escreverFicheiro(f, ficheiro);
        ui::RecordedProgress notas;
        try {
            ImportarMovimentos(firma(), f, opcoes, notas);
            ADD_FAILURE() << "imported";
        } catch (const ErroImportacao &e) {
            EXPECT_EQ(e.mensagem(), mensagem.arg(QDir::toNativeSeparators(f)));
        }
        EXPECT_EQ(linhasDe(firma(), kDiario), diario);
        EXPECT_EQ(planos(firma()), saldos);
        EXPECT_EQ(ler(firma().fileName()), livros);
    };
    for (const Caso &c : casos)
        recusado(c.nome, c.ficheiro, OpcoesImportacaoMov{2024, 10, true, c.bloqueios}, c.mensagem);
    // Unlocked, the same file goes in.
    escreverFicheiro(f, duas + com(46, "03") + crlf);
    ui::RecordedProgress notas;
    EXPECT_EQ(ImportarMovimentos(firma(), f, OpcoesImportacaoMov{2024, 10, true, bloqueado(4)}, notas).importadas, 3);

    // A balance the file would take beyond the range of money: the line
    // is named with the message of every overflow, not counted as an event.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PLADEB2 = :quase WHERE PlaCon = '22'"),
                 {{QStringLiteral(":quase"), std::numeric_limits<qlonglong>::max() - 100}});
    recusado("overflow", boa + crlf + com(1, "2112           ") + crlf, OpcoesImportacaoMov{2024, 10, true},
             QStringLiteral("Linha 1 do ficheiro %1: ") + MoneyOverflow::text() +
                 QStringLiteral(" (22 -> O saldo da conta ultrapassaria o valor máximo permitido)"));
}

} // namespace
