#pragma once

#include <QString>

#include <stdexcept>

// A line of an imported file that cannot be read: the import stops and
// nothing of the file stays. The message names the line (from 1) and what
// is wrong with it.
class ErroImportacao : public std::runtime_error
{
public:
    ErroImportacao(qint64 linha, const QString &razao);
    // For failures that belong to the whole file (no line to name).
    explicit ErroImportacao(const QString &mensagem);

    qint64 linha() const { return m_linha; } // 0 when the whole file is at fault
    const QString &mensagem() const { return m_mensagem; }

private:
    qint64 m_linha = 0;
    QString m_mensagem;
};
