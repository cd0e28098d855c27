#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// Where the update check and the remote-support dialog fetch their files
// and how they check them: the server (with its scheme), the maker's
// public key, the time-out of a silent transfer and the private folder
// that the verified programs are started from.
struct ServidorDescargas {
    QString servidor;
    QByteArray chavePublica; // 32 bytes; empty when the setting holds no valid key
    std::chrono::milliseconds tempoLimite{30000};
    QString pastaExecucao;
    // The largest program taken (an installer is well below it); a larger
    // download is refused before it fills the disk.
    qint64 tamanhoMaximoPrograma = qint64(1) << 30;

    // From the settings of "Sistema e Interface", with their defaults.
    static ServidorDescargas DasDefinicoes();

    // A file of the server by its path ("/download/iPelkoSNC.ini").
    QUrl url(const QString &caminho) const;
};

// The largest version file and signature file taken: a few lines each.
inline constexpr qint64 kTamanhoMaximoControlo = 16 * 1024;
inline constexpr qint64 kTamanhoMaximoAssinatura = 1024;
