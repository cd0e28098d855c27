#include "core/update/estado_descarga.h"

#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"

#include <QLocale>

int EstadoDaDescarga(const net::DownloadResult &resultado)
{
    using net::DownloadStatus;
    using namespace EstadoDescarga;
    switch (resultado.status) {
    case DownloadStatus::Ok:
        return NadaReportado;
    case DownloadStatus::Cancelled:
        return Cancelado;
    case DownloadStatus::ConnectionFailed:
        return SemLigacao;
    case DownloadStatus::TimedOut:
        return resultado.received > 0 ? ErroLeitura : SemLigacao;
    case DownloadStatus::NotFound:
        return NaoExisteNoServidor;
    case DownloadStatus::HttpError:
        return OrigemNaoEncontrada;
    case DownloadStatus::Empty:
        return ComprimentoZero;
    case DownloadStatus::Truncated:
        return ErroLeitura;
    case DownloadStatus::TargetNotWritable:
        return DestinoNaoGravavel;
    case DownloadStatus::WriteFailed:
        return ErroEscrita;
    case DownloadStatus::TooLarge: // refused before it fills the disk: not the file expected
        return TamanhoRecusado;
    }
    return ErroLeitura;
}

std::optional<MensagemEstado> MensagemDoEstado(int estado, const QString &servidor)
{
    using namespace EstadoDescarga;
    using ui::MessageType;
    static const QString tente = QStringLiteral("\r\n\r\nA operação foi cancelada.\r\n\r\nTente mais tarde por favor.");
    // "%1" stands for the server's address.
    static const struct {
        int estado;
        QString texto;
        MessageType tipo;
    } mensagens[] = {
        {FicheirosIguais, QStringLiteral("Os ficheiros são iguais.\r\n\r\nNão existe nenhuma actualização de momento."),
         MessageType::Warning},
        {OrigemNaoEncontrada, QStringLiteral("Não foi possível encontrar\r\no ficheiro de origem.") + tente,
         MessageType::Error},
        {ComprimentoZero,
         QStringLiteral("Erro de acesso ao ficheiro origem. Reportado\r\num comprimento de 0 bytes.") + tente,
         MessageType::Error},
        {DestinoNaoGravavel, QStringLiteral("Não foi possível gravar o\r\nficheiro de destino.") + tente,
         MessageType::Error},
        {ErroLeitura, QStringLiteral("Erro de leitura.\r\n\r\nPor favor tente mais tarde."), MessageType::Error},
        {ErroEscrita, QStringLiteral("Erro de escrita.\r\n\r\nPor favor tente mais tarde."), MessageType::Error},
        {SemLigacao, QStringLiteral("Não foi possível conectar a\r\n%1\r\n\r\nPor favor tente mais tarde."),
         MessageType::Error},
        {NaoExisteNoServidor, QStringLiteral("Não foi possível encontrar o ficheiro de origem.") + tente,
         MessageType::Error},
        {SemFicheiroControlo, QStringLiteral("Não foi possível encontrar o ficheiro INI de controle.") + tente,
         MessageType::Error},
        {SemVersaoNova, QStringLiteral("Não existe nenhuma versão nova neste momento."), MessageType::Information},
        {VerificacaoFalhou,
         QStringLiteral("A nova versão descarregada não passou na verificação da assinatura digital do fabricante e "
                        "foi apagada.\r\n\r\nNada foi instalado.") +
             tente,
         MessageType::Error},
        {ArranqueFalhou, QStringLiteral("Não foi possível executar o programa descarregado.") + tente,
         MessageType::Error},
    };
    if (estado == EnderecoRecusado)
        return MensagemEstado{TextoEnderecoRecusado(kChaveServidorActualizacoes, servidor), MessageType::Error};
    for (const auto &m : mensagens)
        if (m.estado == estado)
            return MensagemEstado{estado == SemLigacao ? m.texto.arg(servidor) : m.texto, m.tipo};
    return std::nullopt;
}

QString TextoTamanhoRecusado(const QString &ficheiro, qint64 tamanho, qint64 maximo)
{
    const QLocale local(QLocale::Portuguese, QLocale::Portugal);
    const auto medida = [&local](qint64 bytes) {
        const QString exacto = local.toString(bytes) + QStringLiteral(" bytes");
        return bytes < 1024 ? exacto
                            : local.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) +
                                  QStringLiteral(" (") + exacto + QLatin1Char(')');
    };
    return QStringLiteral("O ficheiro ") + ficheiro + QStringLiteral(" é maior do que o programa aceita: tem ") +
           (tamanho >= 0 ? medida(tamanho) + QStringLiteral(", e o máximo aceite é de ") + medida(maximo)
                         : QStringLiteral("mais de ") + medida(maximo) + QStringLiteral(", o máximo aceite")) +
           QStringLiteral(".\r\n\r\nO ficheiro não foi descarregado. Não é um erro de ligação: tentar de novo não "
                          "resolve. Contacte o suporte técnico.");
}

void MostrarErroActualizacao(int estado, const QString &servidor)
{
    if (const auto m = MensagemDoEstado(estado, servidor))
        Mensagem(m->texto, m->tipo, ui::Button::Ok);
}
