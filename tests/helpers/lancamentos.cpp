// A second program for the journal tests: writes journal lines of a
// company-year file as the entry screen does.
//
//   lancamentos <firma> <comum> ciclo <código> <primeiro número> [pausa]
//       posts, without end, documents of one credit line of 123,00 on
//       3181 with the movement code (and so its automatic counterparts),
//       numbered from the first number on, waiting `pausa` milliseconds
//       (none when not given) after each; prints "pronto" just before
//       the first one.
//   lancamentos <firma> <comum> emendar <id> <número> <valor>
//       amends the line with that row id to a credit of the value on
//       3181 in document <número> inside a write transaction it keeps
//       open and prints "emendada"; commits when a line arrives on its
//       input and prints "gravada"; ends when its input closes.
//   lancamentos <firma> <comum> documento <período> <número>
//       prints "pronto"; when a line arrives on its input, posts in one
//       transaction document <número> of the period, as a user leaves it
//       half typed: a debit of 100,00 on 2111 and a credit of 60,00 on 711.
//       Prints "a esperar" the first time it has to wait for another
//       program's lock (it waits up to two seconds, as the program waits
//       up to its busy time-out), then "gravado"; ends when its input
//       closes.
//
// Prints "erro <texto>" and exits 2 when something fails.
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

void dizer(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

bool esperarLinha()
{
    char buffer[64];
    return std::fgets(buffer, sizeof buffer, stdin) != nullptr;
}

// Waits for another program's lock up to two seconds at a time, and says
// so the first time it waits.
struct EsperaPorBloqueio {
    QElapsedTimer desde;
    bool dito = false;

    static int ocupado(void *dados, int vezes)
    {
        auto *e = static_cast<EsperaPorBloqueio *>(dados);
        if (!e->dito) {
            dizer(QStringLiteral("a esperar"));
            e->dito = true;
        }
        if (vezes == 0)
            e->desde.start();
        sqlite3_sleep(1);
        return e->desde.elapsed() < 2000;
    }
};

LinhaLancamento linha(qint64 nint, const Money &valor)
{
    LinhaLancamento l;
    l.MovCon = QStringLiteral("3181");
    l.MovMes = 3;
    l.MovDia = 15;
    l.MovDiario = 1;
    l.MovNint = nint;
    l.MovDes = QStringLiteral("Factura %1").arg(nint);
    l.MovValor = valor;
    l.Lado = LadoLinha::Credito;
    l.MovDataLan = QDate(2024, 3, 20);
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6)
        return 1;
    try {
        db::Database firma;
        db::Database comum;
        firma.open(QString::fromLocal8Bit(argv[1]));
        comum.open(QString::fromLocal8Bit(argv[2]));
        if (std::strcmp(argv[3], "ciclo") == 0) {
            GravacaoLancamentos gravacao(firma, comum);
            const Money valor = *Money::parse(QStringLiteral("123,00"));
            LinhaLancamento l = linha(QByteArray(argv[5]).toLongLong(), valor);
            l.MovDesCod = std::atoi(argv[4]);
            const int pausa = argc > 6 ? std::atoi(argv[6]) : 0;
            dizer(QStringLiteral("pronto"));
            for (;; ++l.MovNint) {
                gravacao.GravarLinha(l, OpcoesLancamentos{});
                if (pausa > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
            }
        }
        if (std::strcmp(argv[3], "documento") == 0) {
            LinhaLancamento l = linha(QByteArray(argv[5]).toLongLong(), *Money::parse(QStringLiteral("100,00")));
            l.MovMes = std::atoi(argv[4]);
            EsperaPorBloqueio espera;
            sqlite3_busy_handler(firma.handle(), &EsperaPorBloqueio::ocupado, &espera);
            dizer(QStringLiteral("pronto"));
            esperarLinha();
            GravacaoLancamentos gravacao(firma, comum);
            db::Transaction transaccao(firma);
            PostingResult eventos;
            l.MovCon = QStringLiteral("2111");
            l.Lado = LadoLinha::Debito;
            bool escritas = gravacao.EscreverLinha(l, eventos) != 0;
            l.MovCon = QStringLiteral("711");
            l.Lado = LadoLinha::Credito;
            l.MovValor = *Money::parse(QStringLiteral("60,00"));
            escritas = escritas && gravacao.EscreverLinha(l, eventos) != 0;
            if (!escritas) {
                dizer(QStringLiteral("erro ") + eventos.lastText());
                return 2;
            }
            transaccao.commit();
            dizer(QStringLiteral("gravado"));
            while (esperarLinha()) {
            }
            return 0;
        }
        if (std::strcmp(argv[3], "emendar") == 0 && argc > 6) {
            db::Transaction transaccao(firma);
            const ResultadoAlteracao r = AlteracaoLancamentos(firma, PeriodoTrabalho{3, false})
                                             .EmendarLinha(QByteArray(argv[4]).toLongLong(),
                                                           linha(QByteArray(argv[5]).toLongLong(),
                                                                 *Money::parse(QString::fromLocal8Bit(argv[6]))));
            if (!r.feito) {
                dizer(QStringLiteral("erro ") + (r.mensagens.isEmpty() ? QString() : r.mensagens[0].texto));
                return 2;
            }
            dizer(QStringLiteral("emendada"));
            esperarLinha();
            transaccao.commit();
            dizer(QStringLiteral("gravada"));
            while (esperarLinha()) {
            }
            return 0;
        }
    } catch (const std::exception &e) {
        dizer(QStringLiteral("erro ") + QString::fromUtf8(e.what()));
        return 2;
    }
    return 1;
}
