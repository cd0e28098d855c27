#include "exchange/ficheiro_saida.h"

#include <QDir>

ErroExportacao::ErroExportacao(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{
}

FicheiroSaida::FicheiroSaida(const QString &caminho) : m_caminho(caminho), m_ficheiro(caminho)
{
    // Unbuffered: the buffer is ours, and every failed write is seen where
    // it happens instead of at the end.
    if (!m_ficheiro.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ErroExportacao(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(caminho), m_ficheiro.errorString()));
    m_buffer.reserve(kBloco + 64 * 1024);
}

FicheiroSaida::~FicheiroSaida()
{
    if (m_ficheiro.isOpen())
        m_ficheiro.cancelWriting();
}

void FicheiroSaida::EscreverBuffer()
{
    qint64 escritos = 0;
    while (escritos < m_buffer.size()) {
        const qint64 n = m_ficheiro.write(m_buffer.constData() + escritos, m_buffer.size() - escritos);
        if (n <= 0)
            Falhar(m_ficheiro.errorString());
        escritos += n;
    }
    m_buffer.resize(0);
}

void FicheiroSaida::Concluir()
{
    EscreverBuffer();
    if (!m_ficheiro.commit())
        Falhar(m_ficheiro.errorString());
}

void FicheiroSaida::Falhar(const QString &razao)
{
    m_ficheiro.cancelWriting();
    throw ErroExportacao(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2")
                             .arg(QDir::toNativeSeparators(m_caminho), razao));
}
