#include "ledger/journal/filtro_lancamentos.h"

FiltroLancamentos FiltroMes(int mes)
{
    return {QStringLiteral("MovMes = :filtroMes"), {{QStringLiteral(":filtroMes"), mes}}};
}

FiltroLancamentos FiltroDiario(int diario)
{
    return {QStringLiteral("MovDiario = :filtroDiario"), {{QStringLiteral(":filtroDiario"), diario}}};
}

FiltroLancamentos FiltroErros()
{
    return {QStringLiteral("COALESCE(MovErro, 0) <> 0"), {}};
}

FiltroLancamentos FiltroNumero(qint64 nint)
{
    return {QStringLiteral("MovNint = :filtroNint"), {{QStringLiteral(":filtroNint"), nint}}};
}

std::optional<FiltroLancamentos> FiltroValores(Money de, Money ate)
{
    if (de.isZero() || ate.isZero())
        return std::nullopt;
    return FiltroLancamentos{QStringLiteral("MovValor >= :filtroDe AND MovValor <= :filtroAte"),
                             {{QStringLiteral(":filtroDe"), qint64(de.rounded(2).raw())},
                              {QStringLiteral(":filtroAte"), qint64(ate.rounded(2).raw())}}};
}

std::optional<FiltroLancamentos> FiltroDescricao(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // SQLite's own LIKE folds only ASCII letters: both sides go through
    // the Unicode upper case, so "ç" finds "Ç" and "é" finds "É".
    return FiltroLancamentos{QStringLiteral("PTUPPER(COALESCE(MovDes, '')) LIKE PTUPPER(:filtroDes)"),
                             {{QStringLiteral(":filtroDes"), QStringLiteral("%") + texto + QStringLiteral("%")}}};
}
