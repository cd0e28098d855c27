#include "exchange/movimentos/linhas_texto.h"

#include "exchange/movimentos/erro_importacao.h"

#include <QDir>

LinhasTexto::LinhasTexto(const QString &caminho) : m_ficheiro(caminho)
{
    if (!m_ficheiro.open(QIODevice::ReadOnly))
        throw ErroImportacao(QStringLiteral("Não foi possível abrir o ficheiro \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(caminho), m_ficheiro.errorString()));
    m_tamanho = m_ficheiro.size();
    if (m_tamanho == 0)
        throw ErroImportacao(
            QStringLiteral("O ficheiro a importar está vazio: %1").arg(QDir::toNativeSeparators(caminho)));
}

bool LinhasTexto::Ler(QByteArray &linha)
{
    if (m_ficheiro.atEnd())
        return false;
    linha = m_ficheiro.readLine();
    if (linha.isEmpty() && m_ficheiro.error() != QFileDevice::NoError)
        throw ErroImportacao(m_numero + 1, QStringLiteral("não foi possível ler: %1").arg(m_ficheiro.errorString()));
    if (linha.endsWith('\n'))
        linha.chop(1);
    if (linha.endsWith('\r'))
        linha.chop(1);
    if (linha == "\x1A" && m_ficheiro.atEnd())
        return false;
    ++m_numero;
    return true;
}
