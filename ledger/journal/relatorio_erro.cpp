#include "ledger/journal/relatorio_erro.h"

QString RelatorioErro(const QString &cabecalho, const QString &textoMotor, const QString &faixa, const QString &rodape)
{
    const QString quebra = QStringLiteral("\r\n");
    QString texto = cabecalho + textoMotor + quebra + QString(57, QLatin1Char('_')) + quebra + quebra + faixa + quebra;
    if (!rodape.isEmpty())
        texto += quebra + rodape;
    return texto;
}
