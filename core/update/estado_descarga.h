#pragma once

#include "platform/net/download.h"
#include "platform/ui/interaction.h"

#include <QString>

#include <optional>

// The status of the update check and of the remote-support download: the
// error codes of a download and the steps of the check, each with its
// message.
namespace EstadoDescarga
{
constexpr int NadaReportado = -999;
constexpr int InstaladorIniciado = -1;
constexpr int FicheirosIguais = 0;
constexpr int OrigemNaoEncontrada = 1;
constexpr int ComprimentoZero = 2;
constexpr int DestinoNaoGravavel = 3;
constexpr int ErroLeitura = 4;
constexpr int ErroEscrita = 5;
constexpr int SemLigacao = 6;
constexpr int NaoExisteNoServidor = 404;
constexpr int Cancelado = 901;
constexpr int SemFicheiroControlo = 903;
constexpr int SemVersaoNova = 904;
// A downloaded program whose signature did not verify.
constexpr int VerificacaoFalhou = 905;
// A verified program that the desktop could not start.
constexpr int ArranqueFalhou = 906;
// The server of the settings is not a web address: nothing was fetched.
constexpr int EnderecoRecusado = 907;
// A file larger than the program takes, refused as it arrived; the
// download has said so with the file's size.
constexpr int TamanhoRecusado = 908;
} // namespace EstadoDescarga

// The status a finished download reports: NadaReportado when it
// completed. A time-out before the first byte is a failed connection, one
// in the middle of the file a read error.
int EstadoDaDescarga(const net::DownloadResult &resultado);

struct MensagemEstado {
    QString texto;
    ui::MessageType tipo;
};
// The message of a status; nothing for the statuses that show none.
// `servidor` is named by the connection message.
std::optional<MensagemEstado> MensagemDoEstado(int estado, const QString &servidor);

// What the user is told of a file refused for its size: its name, its
// size (`tamanho`, -1 when the server did not announce it) and the
// largest the program takes.
QString TextoTamanhoRecusado(const QString &ficheiro, qint64 tamanho, qint64 maximo);

// Shows the message of the status (one OK button); nothing for a status
// without one.
void MostrarErroActualizacao(int estado, const QString &servidor);
