#pragma once

#include <QString>

#include <stdexcept>

// A line of an imported file that cannot be read: the import stops and
// nothing of the file stays. The message names the line (from 1), the
// file when it is known, and what is wrong with the line.
class ErroImportacao : public std::runtime_error
{
public:
    ErroImportacao(qint64 linha, const QString &razao);
    // For failures that belong to the whole file (no line to name).
    explicit ErroImportacao(const QString &mensagem);

    // The same failure, its message naming the file it was met in.
    ErroImportacao doFicheiro(const QString &caminho) const;

    qint64 linha() const { return m_linha; } // 0 when the whole file is at fault
    const QString &mensagem() const { return m_mensagem; }

private:
    ErroImportacao(qint64 linha, const QString &razao, const QString &ficheiro);

    qint64 m_linha = 0;
    QString m_razao;
    QString m_mensagem;
};
