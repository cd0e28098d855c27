#include "ledger/balance_engine/posting_result.h"

#include <algorithm>

namespace
{

struct ChartTexts {
    const char16_t *opened;
    const char16_t *missing;
    const char16_t *notMovement;
    const char16_t *overflow;
};

const ChartTexts &textsOf(Chart chart)
{
    static const ChartTexts texts[] = {
        {u" -> Conta aberta automaticamente", u" -> Conta não existente", u" -> A conta não é de movimento",
         u" -> O saldo da conta ultrapassaria o valor máximo permitido"},
        {u" -> Conta analítica aberta automaticamente", u" -> Conta analítica não existente",
         u" -> A conta analítica não é de movimento",
         u" -> O saldo da conta analítica ultrapassaria o valor máximo permitido"},
        {u" -> Centro de Custo aberto automaticamente", u" -> Centro de Custo não existente",
         u" -> O Centro de Custo não é de movimento",
         u" -> O saldo do Centro de Custo ultrapassaria o valor máximo permitido"},
    };
    return texts[int(chart) - 1];
}

} // namespace

QString PostingEvent::text() const
{
    const ChartTexts &texts = textsOf(chart);
    switch (kind) {
    case PostingEventKind::Opened:
    case PostingEventKind::LedgerOpened:
        return code + QString::fromUtf16(texts.opened);
    case PostingEventKind::Missing:
        return code + QString::fromUtf16(texts.missing);
    case PostingEventKind::NotMovement:
        return code + QString::fromUtf16(texts.notMovement);
    case PostingEventKind::Overflow:
        return code + QString::fromUtf16(texts.overflow);
    case PostingEventKind::InvalidPeriod:
        return QStringLiteral("Mês ") + code + QStringLiteral(" -> Período inválido, o movimento não foi integrado");
    }
    return QString();
}

bool PostingEvent::isFailure() const
{
    return kind != PostingEventKind::Opened && kind != PostingEventKind::LedgerOpened;
}

bool PostingResult::hasFailure() const
{
    return std::any_of(events.cbegin(), events.cend(), [](const PostingEvent &e) { return e.isFailure(); });
}

QString PostingResult::lastText() const
{
    return events.isEmpty() ? QString() : events.constLast().text();
}

QString PostingResult::refusalText() const
{
    const auto failure =
        std::find_if(events.crbegin(), events.crend(), [](const PostingEvent &e) { return e.isFailure(); });
    return failure != events.crend() ? failure->text() : lastText();
}
