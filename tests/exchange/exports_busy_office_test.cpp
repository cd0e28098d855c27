// The exports read one state of the books while documents are posted: in
// the middle of an export another workstation (the helper program
// `lancamentos`) or this program posts a whole document, half typed so
// that it does not balance, and the file is checked against the journal
// as it stood before, by SQL.
#include "exchange_fixture.h"
#include "xml_saft.h"

#include "exchange/defir/exportacao_defir.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/movimentos_mov.h"
#include "exchange/saft/escritor_saft.h"
#include "platform/ui/progress.h"
#include "support/other_program.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

void PrintTo(const PosicaoDocumento &p, std::ostream *out)
{
    *out << p.MovMes << '/' << p.MovNint;
}

namespace
{

// Runs `aMeio` once the export has gone a third of its way (the SAF-T is
// then summing its documents, before it writes them).
class ProgressoComTrabalhoAMeio final : public ui::Progress
{
public:
    explicit ProgressoComTrabalhoAMeio(std::function<void()> aMeio) : m_aMeio(std::move(aMeio)) {}

    void setRange(qint64, qint64 maximo) override { m_maximo = maximo; }
    void setPosition(qint64 posicao) override
    {
        if (!m_aMeio || m_maximo <= 0 || posicao < m_maximo / 3)
            return;
        std::exchange(m_aMeio, nullptr)();
    }
    void note(const QString &) override {}

private:
    std::function<void()> m_aMeio;
    qint64 m_maximo = 0;
};

// A journal line as the files carry it: account, side and cents.
using Linha = std::tuple<QString, bool, qint64>;
// The lines of each document (period, number), sorted.
using Documentos = std::map<std::pair<int, qint64>, std::vector<Linha>>;

class ExportsBusyOfficeTest : public ExchangeTest
{
protected:
    // Balanced documents of three lines in periods 0 to 12, and two that
    // do not balance.
    void preencherAno()
    {
        const QStringList contas = {QStringLiteral("111"),  QStringLiteral("121"),   QStringLiteral("2111"),
                                    QStringLiteral("2211"), QStringLiteral("24311"), QStringLiteral("24321"),
                                    QStringLiteral("6221"), QStringLiteral("711")};
        db::Transaction t(firma());
        for (int d = 1; d <= 1200; ++d) {
            const int mes = d % 13;
            const qint64 valor = 100 + (d * 7919) % 1000000;
            const auto conta = [&](int k) { return contas.at((d * 3 + k * 5) % contas.size()); };
            lancar({1 + d % 3, mes, 1 + d % 28, d, conta(0), true, valor, QStringLiteral("Doc")});
            lancar({1 + d % 3, mes, 1 + d % 28, d, conta(1), false, valor / 3, QStringLiteral("Doc")});
            lancar({1 + d % 3, mes, 1 + d % 28, d, conta(2), false, valor - valor / 3 - (d % 600 == 0 ? 1 : 0),
                    QStringLiteral("Doc")});
        }
        t.commit();
    }

    // The journal's documents by SQL: the lines of periods from `primeiro`
    // that name an account.
    Documentos documentosDoDiario(int primeiro)
    {
        Documentos r;
        db::Statement s(firma(), QStringLiteral("SELECT MovMes, MovNint, MovCon, MovDeb, MovValor FROM PLA_MOV "
                                                "WHERE MovMes >= :primeiro AND TRIM(MovCon) <> ''"));
        s.bind(":primeiro", primeiro);
        while (s.step())
            r[{int(s.asInteger(0)), s.asInteger(1)}].emplace_back(s.asString(2), s.asBool(3), s.asMoney(4).raw() / 100);
        for (auto &[documento, linhas] : r)
            std::sort(linhas.begin(), linhas.end());
        return r;
    }

    // The trial balance of the ledger accounts up to period 12 by SQL on
    // the journal: for each ledger account with a description, the sums
    // of the debit and of the credit balances of its movement accounts.
    std::map<QString, std::pair<qint64, qint64>> balanceteDoDiario()
    {
        std::map<QString, qint64> saldos;
        db::Statement m(firma(), QStringLiteral("SELECT MovCon, SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor "
                                                "END) FROM PLA_MOV WHERE MovMes <= 12 GROUP BY MovCon"));
        while (m.step())
            saldos[m.asString(0)] = m.asMoney(1).raw() / 100;
        std::map<QString, std::pair<qint64, qint64>> r;
        db::Statement razoes(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'R' AND "
                                                     "TRIM(PlaDes) <> ''"));
        while (razoes.step()) {
            auto &colunas = r[razoes.asString(0)];
            db::Statement contas(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND "
                                                         "substr(PlaCon, 1, length(:razao)) = :razao"));
            contas.bind(":razao", razoes.asString(0));
            while (contas.step()) {
                const qint64 saldo = saldos[contas.asString(0)];
                (saldo > 0 ? colunas.first : colunas.second) += saldo > 0 ? saldo : -saldo;
            }
        }
        return r;
    }

    // Starts the other workstation, ready to post document `nint` of
    // period 3.
    void iniciarOutroPosto(OtherProgram &outro, qint64 nint)
    {
        ASSERT_EQ(outro.run(QStringLiteral(PELKO_HELPER_lancamentos),
                            {QFileInfo(firma().fileName()).absoluteFilePath(),
                             QFileInfo(comum().fileName()).absoluteFilePath(), QStringLiteral("documento"),
                             QStringLiteral("3"), QString::number(nint)}),
                  QStringLiteral("pronto"));
    }
};

qint64 centimos(const QString &valor)
{
    const QStringList partes = valor.split(QLatin1Char('.'));
    return partes.at(0).toLongLong() * 100 + partes.value(1).toLongLong();
}

// The documents of the audit file, and its stated totals.
Documentos documentosDoSaft(const MovimentosSaft &m, qint64 &debito, qint64 &credito)
{
    Documentos r;
    debito = credito = 0;
    for (const TransaccaoSaft &t : m.transaccoes) {
        std::vector<Linha> &linhas = r[{t.Period.toInt(), t.DocArchivalNumber.toLongLong()}];
        EXPECT_TRUE(linhas.empty()) << "document written twice: " << t.TransactionID.toStdString();
        for (const LinhaSaft &l : t.linhas) {
            linhas.emplace_back(l.AccountID, l.debito, centimos(l.valor));
            (l.debito ? debito : credito) += centimos(l.valor);
        }
        std::sort(linhas.begin(), linhas.end());
    }
    return r;
}

std::vector<PosicaoDocumento> desequilibrados(const Documentos &documentos)
{
    std::vector<PosicaoDocumento> r;
    for (const auto &[documento, linhas] : documentos) {
        qint64 saldo = 0;
        for (const auto &[conta, debito, valor] : linhas)
            saldo += debito ? valor : -valor;
        if (saldo != 0)
            r.push_back({documento.first, documento.second});
    }
    return r;
}

TEST_F(ExportsBusyOfficeTest, EachFileIsOneStateOfTheBooksWhateverIsPostedMeanwhile)
{
    preencherAno();
    enum class Ficheiro { Saft, Movimentos, Defir };
    // Who posts a document in the middle of the export: another
    // workstation, while the export goes on; another workstation, while
    // the export waits (a big year's export takes long enough for the
    // other to give up waiting for a lock it holds); this program itself,
    // on its own connection, as a window event let through could.
    enum class Quem { OutroPosto, OutroPostoExportacaoLonga, EstePrograma };
    qint64 nint = 900000;
    for (const Ficheiro ficheiro : {Ficheiro::Saft, Ficheiro::Movimentos, Ficheiro::Defir})
        for (const Quem quem : {Quem::OutroPosto, Quem::OutroPostoExportacaoLonga, Quem::EstePrograma}) {
            SCOPED_TRACE(testing::Message() << "file " << int(ficheiro) << ", posted by " << int(quem));
            const Documentos antes = documentosDoDiario(ficheiro == Ficheiro::Saft ? 1 : 0);
            const auto balanceteAntes = balanceteDoDiario();
            OtherProgram outro;
            ++nint;
            QString resposta;
            std::function<void()> aMeio;
            if (quem == Quem::EstePrograma) {
                aMeio = [&] {
                    db::Transaction t(firma());
                    lancar({1, 3, 20, nint, QStringLiteral("2111"), true, 10000, QStringLiteral("A meio")});
                    lancar({1, 3, 20, nint, QStringLiteral("711"), false, 6000, QStringLiteral("A meio")});
                    t.commit();
                };
            } else {
                iniciarOutroPosto(outro, nint);
                aMeio = [&] {
                    resposta = outro.ask(QStringLiteral("grava"));
                    if (quem == Quem::OutroPostoExportacaoLonga && resposta == QLatin1String("a esperar"))
                        resposta = outro.nextLine();
                };
            }
            ProgressoComTrabalhoAMeio progresso(aMeio);
            const QString caminho = pasta.filePath(QStringLiteral("exportado.txt"));

            switch (ficheiro) {
            case Ficheiro::Saft: {
                OpcoesSaft o;
                o.firma = LerDadosFirmaSaft(comum(), 1);
                o.ano = 2024;
                o.dataTrabalho = QDate(2024, 3, 31);
                const ResultadoSaft r =
                    EscritorSaft(firma(), LerDiarios(comum()), o).ExportarAuditFile(caminho, &progresso);
                const MovimentosSaft m = LerMovimentosSaft(ler(caminho));
                qint64 debito = 0, credito = 0;
                const Documentos escritos = documentosDoSaft(m, debito, credito);
                // The stated totals are those of the transactions written...
                EXPECT_EQ(m.NumberOfEntries.toLongLong(), qint64(m.transaccoes.size()));
                EXPECT_EQ(centimos(m.TotalDebit), debito);
                EXPECT_EQ(centimos(m.TotalCredit), credito);
                // ...each document is written whole, as the journal held it...
                EXPECT_TRUE(escritos == antes)
                    << escritos.size() << " documents written, " << antes.size() << " in the journal";
                // ...and the warning names the documents written that do not
                // balance.
                EXPECT_EQ(r.desequilibrados, desequilibrados(escritos));
                EXPECT_EQ(r.desequilibrados, desequilibrados(antes));
                break;
            }
            case Ficheiro::Movimentos: {
                const ResultadoExportacaoMov r =
                    ExportarMovimentos(firma(), caminho, IntervaloMov{0, 1, 14, 31}, &progresso);
                Documentos escritos;
                const QList<QByteArray> linhas = ler(caminho).split('\n');
                for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
                    const LinhaFicheiroMov l = LerLinhaMov(QByteArrayView(linhas[i]).chopped(1), i + 1, 2024);
                    escritos[{l.MovMes, l.MovNint}].emplace_back(l.MovCon, l.MovDeb, l.MovValor.raw() / 100);
                }
                for (auto &[documento, l] : escritos)
                    std::sort(l.begin(), l.end());
                EXPECT_EQ(r.linhas, linhas.size() - 1);
                EXPECT_TRUE(escritos == antes)
                    << escritos.size() << " documents written, " << antes.size() << " in the journal";
                break;
            }
            case Ficheiro::Defir: {
                OpcoesDefir o;
                o.mes = 12;
                const ResultadoDefir r = ExportarBalancete(firma(), caminho, o, &progresso);
                std::map<QString, std::pair<qint64, qint64>> escritos;
                const QList<QByteArray> linhas = ler(caminho).split('\n');
                for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
                    const QList<QByteArray> campos = linhas[i].trimmed().split(';');
                    ASSERT_EQ(campos.size(), 4);
                    escritos[QString::fromLatin1(campos[0])] = {
                        centimos(QString::fromLatin1(campos[2]).replace(',', '.')),
                        centimos(QString::fromLatin1(campos[3]).replace(',', '.'))};
                }
                EXPECT_EQ(r.itens, qint64(escritos.size()));
                EXPECT_TRUE(escritos == balanceteAntes);
                break;
            }
            }
            // Nobody was kept out: the document is posted, whether its
            // workstation waited for the export or not.
            if (resposta == QLatin1String("a esperar"))
                resposta = outro.nextLine();
            if (quem != Quem::EstePrograma) {
                EXPECT_EQ(resposta, QStringLiteral("gravado"));
            }
            EXPECT_EQ(firma()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = :n"), {{"n", nint}})
                          .toInt(),
                      2);
        }
}

} // namespace
