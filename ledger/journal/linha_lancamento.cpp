#include "ledger/journal/linha_lancamento.h"

LadoLinha ladoDoTexto(const QString &texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("D") || t == QLatin1String("+"))
        return LadoLinha::Debito;
    if (t == QLatin1String("C") || t == QLatin1String("-"))
        return LadoLinha::Credito;
    return LadoLinha::Nenhum;
}

QString LinhaLancamento::MovTipo() const
{
    return MovDeb() ? QStringLiteral("1") : QStringLiteral("2");
}

JournalLine LinhaLancamento::paraMotor() const
{
    JournalLine l;
    l.MovCon = MovCon;
    l.MovAna = MovAna;
    l.MovCus = MovCus;
    l.MovMes = MovMes;
    l.MovDeb = MovDeb();
    l.MovValor = MovValor;
    return l;
}
