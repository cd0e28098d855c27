#include "exchange/movimentos/erro_importacao.h"

#include <QDir>

ErroImportacao::ErroImportacao(qint64 linha, const QString &razao) : ErroImportacao(linha, razao, QString())
{
}

ErroImportacao::ErroImportacao(qint64 linha, const QString &razao, const QString &ficheiro)
    : ErroImportacao(ficheiro.isEmpty() ? QStringLiteral("Linha %1 do ficheiro: %2").arg(linha).arg(razao)
                                        : QStringLiteral("Linha %1 do ficheiro %2: %3").arg(linha).arg(ficheiro, razao))
{
    m_linha = linha;
    m_razao = razao;
}

ErroImportacao::ErroImportacao(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{
}

ErroImportacao ErroImportacao::doFicheiro(const QString &caminho) const
{
    if (m_linha == 0)
        return *this;
    return ErroImportacao(m_linha, m_razao, QDir::toNativeSeparators(caminho));
}
