#include "reports/dialogs/saldos_evolutivos.h"

std::vector<LinhaSaldoEvolutivo> CalcularSaldosEvolutivos(const std::array<Money, 16> &debitos,
                                                          const std::array<Money, 16> &creditos, int mesActual)
{
    static const char *const meses[] = {"Abe", "Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul",
                                        "Ago", "Set", "Out", "Nov", "Dez", "Reg", "Enc"};
    std::vector<LinhaSaldoEvolutivo> linhas;
    Money totalDebitos, totalCreditos;
    for (int i = 0; i <= 14; ++i) {
        const Money d = debitos[std::size_t(i)];
        const Money c = creditos[std::size_t(i)];
        totalDebitos += d;
        totalCreditos += c;
        LinhaSaldoEvolutivo l;
        l.mes = QString::fromLatin1(meses[i]);
        const bool moveu = !d.isZero() || !c.isZero();
        if (!d.isZero())
            l.debito = d;
        if (!c.isZero())
            l.credito = c;
        if (moveu)
            l.saldoMes = d - c;
        if (i <= mesActual || moveu)
            l.saldo = totalDebitos - totalCreditos;
        linhas.push_back(l);
    }
    return linhas;
}
