#pragma once

#include <QChar>
#include <QString>

// Filling and trimming of texts. "Blanks" are the space and the control
// characters, as the usual right and left trims take them.

// True when the text is empty once trailing blanks are removed.
bool EstaVazio(const QString &text);
// The text repeated `count` times; empty for a count of 0 or less.
QString RepetirTexto(const QString &text, int count);
// The text without trailing blanks.
QString ApararDireita(const QString &text);
// The same as ApararDireita; the import and export dialogs call this one.
QString ApararDireitaTexto(const QString &text);
// The text without leading and trailing blanks.
QString Aparar(const QString &text);
// `count` spaces; empty for a count of 0 or less.
QString Espacos(int count);
// The text followed by `fill` up to `width` characters; never cut.
QString PreencherDireita(const QString &text, int width, QChar fill = QLatin1Char(' '));
// "True" or "False", the words SQL texts take.
QString BoolParaTexto(bool value);
