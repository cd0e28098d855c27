#pragma once

#include "platform/files/replacing_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

// A failure while writing an exported file; the text is for the user.
class ErroExportacao : public std::runtime_error
{
public:
    explicit ErroExportacao(const QString &mensagem);
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The file an export writes. Bytes go to a temporary file in the target's
// folder and replace the target only when Concluir() has written them all,
// so a failed export never leaves a half file nor loses the previous one;
// a link at the target's name is replaced, never written through.
// Writers append to Buffer() and call Despejar() now and then; the memory
// used stays that of one buffer, whatever the size of the file.
class FicheiroSaida
{
public:
    // Opens the temporary file; throws ErroExportacao when it cannot.
    explicit FicheiroSaida(const QString &caminho);
    // Without Concluir() the temporary file is removed and the target is
    // left as it was.
    ~FicheiroSaida();
    FicheiroSaida(const FicheiroSaida &) = delete;
    FicheiroSaida &operator=(const FicheiroSaida &) = delete;

    QByteArray &Buffer() { return m_buffer; }
    void Escrever(QByteArrayView bytes) { m_buffer.append(bytes); }
    // Hands the buffer to the file once it holds a block's worth.
    void Despejar()
    {
        if (m_buffer.size() >= kBloco)
            EscreverBuffer();
    }
    // Writes what is left and puts the file in place of the target.
    void Concluir();

private:
    static constexpr qsizetype kBloco = 256 * 1024;
    void EscreverBuffer();
    [[noreturn]] void Falhar(const QString &razao);

    QString m_caminho;
    files::ReplacingFile m_ficheiro;
    QByteArray m_buffer;
};
