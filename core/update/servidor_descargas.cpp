#include "core/update/servidor_descargas.h"

#include "core/help/enderecos_fabricante.h"
#include "platform/net/signature.h"

#include <QStandardPaths>

ServidorDescargas ServidorDescargas::DasDefinicoes()
{
    ServidorDescargas s;
    s.servidor = ServidorActualizacoes();
    s.chavePublica = net::decodePublicKey(ChavePublicaAssinatura()).value_or(QByteArray());
    s.pastaExecucao = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      QStringLiteral("/PelkoSNC/Verificados");
    return s;
}

QUrl ServidorDescargas::url(const QString &caminho) const
{
    return UrlNoServidor(servidor, caminho);
}
