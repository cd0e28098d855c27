#include "exchange/movimentos/erro_importacao.h"

ErroImportacao::ErroImportacao(qint64 linha, const QString &razao)
    : ErroImportacao(QStringLiteral("Linha %1 do ficheiro: %2").arg(linha).arg(razao))
{
    m_linha = linha;
}

ErroImportacao::ErroImportacao(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{
}
