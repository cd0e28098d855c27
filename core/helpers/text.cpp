#include "core/helpers/text.h"

namespace
{

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

qsizetype endWithoutBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    return end;
}

} // namespace

bool EstaVazio(const QString &text)
{
    return endWithoutBlanks(text) == 0;
}

QString RepetirTexto(const QString &text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

QString ApararDireita(const QString &text)
{
    return text.left(endWithoutBlanks(text));
}

QString ApararDireitaTexto(const QString &text)
{
    return ApararDireita(text);
}

QString Aparar(const QString &text)
{
    const QString right = ApararDireita(text);
    qsizetype start = 0;
    while (start < right.size() && isBlank(right.at(start)))
        ++start;
    return right.mid(start);
}

QString Espacos(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QString PreencherDireita(const QString &text, int width, QChar fill)
{
    return text.size() >= width ? text : text + QString(width - text.size(), fill);
}

QString BoolParaTexto(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
