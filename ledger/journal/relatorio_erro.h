#pragma once

#include <QString>

// The error report of a refused posting: the head (ending
// "\r\n\r\nERRO:\r\n"), the balance engine's text, a line of 57
// underscores, the banner and the tail, with CR LF line breaks. Without a
// tail the report ends with the banner's line break.
QString RelatorioErro(const QString &cabecalho, const QString &textoMotor, const QString &faixa,
                      const QString &rodape = QString());

// The texts of a refused posting of the entry screen.
namespace relatorio_gravacao
{
inline const QString Cabecalho = QStringLiteral("Ocorreu um erro durante a gravação do documento.\r\n\r\nERRO:\r\n");
inline const QString Faixa = QStringLiteral("      >>>   A OPERAÇÃO FOI CANCELADA   <<<");
inline const QString Rodape = QStringLiteral("          Por favor, tente novamente mais tarde.");
} // namespace relatorio_gravacao

// The texts of a refused automatic counterpart.
namespace relatorio_contrapartida
{
inline const QString Cabecalho =
    QStringLiteral("Ocorreu um erro durante a gravação da contrapartida automática do documento.\r\n\r\nERRO:\r\n");
inline const QString Faixa = QStringLiteral("    >>>   A CONTRAPARTIDA FOI CANCELADA   <<<");
inline const QString Rodape = QStringLiteral("       Por favor, lance a contrapartida manualmente.");
} // namespace relatorio_contrapartida

// The banner of a refused automated entry: its head is the entry screen's
// and it has no tail.
namespace relatorio_automatico
{
inline const QString Faixa = QStringLiteral("      >>>   ESTA LINHA FOI CANCELADA   <<<");
} // namespace relatorio_automatico
