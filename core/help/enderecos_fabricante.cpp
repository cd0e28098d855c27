#include "core/help/enderecos_fabricante.h"

#include "core/id/tid.h"
#include "platform/text/ini_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

const QString kChaveServidorFabricante = QStringLiteral("Servidor do fabricante.......");
const QString kChaveEmailSuporte = QStringLiteral("E-mail de suporte............");
const QString kChaveNumeroInstalacao = QStringLiteral("Número da instalação.........");
const QString kChaveServidorActualizacoes = QStringLiteral("Servidor de actualizações....");

namespace
{

const QString kSeccao = QStringLiteral("Sistema e Interface");
const QString kSitioFabricante = QStringLiteral("https://www.tremonvalde.pt");

} // namespace

QString DefinicaoSistema(const QString &chave, const QString &defeito)
{
    if (!FicheiroConfiguracao)
        return defeito;
    const QString v = FicheiroConfiguracao->readString(kSeccao, chave, defeito).trimmed();
    return v.isEmpty() ? defeito : v;
}

QString ServidorFabricante()
{
    return DefinicaoSistema(kChaveServidorFabricante, kSitioFabricante);
}

QString EmailSuporte()
{
    return DefinicaoSistema(kChaveEmailSuporte, QStringLiteral("suporte@tremonvalde.pt"));
}

QString ServidorActualizacoes()
{
    return DefinicaoSistema(kChaveServidorActualizacoes, kSitioFabricante);
}

QString ChavePublicaAssinatura()
{
    // Fixed when the program is built: the settings file sits beside the
    // program where every user can write it, so a key found there would
    // let anyone sign a program of their own.
    return QStringLiteral(PELKO_CHAVE_ASSINATURA);
}

QString NumeroInstalacao()
{
    return FicheiroConfiguracao ? FicheiroConfiguracao->readString(kSeccao, kChaveNumeroInstalacao).trimmed()
                                : QString();
}

bool EnderecoWeb(const QUrl &url)
{
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("https") || esquema == QLatin1String("http")) &&
           !url.host().isEmpty();
}

bool EnderecoMail(const QString &email)
{
    // One "@" between two parts that hold nothing a mail link would read
    // as more than the address (a scheme, a query, a second recipient).
    static const QRegularExpression endereco(QStringLiteral("^[^@\\s:/?#&,;<>\"]+@[^@\\s:/?#&,;<>\"]+$"));
    return endereco.match(email).hasMatch();
}

QString TextoEnderecoRecusado(const QString &chave, const QString &valor)
{
    QString nome = chave;
    while (nome.endsWith(QLatin1Char('.')))
        nome.chop(1);
    const bool mail = chave == kChaveEmailSuporte;
    return QStringLiteral("A definição \"") + nome + QStringLiteral("\" do ficheiro de configuração não tem ") +
           (mail ? QStringLiteral("um endereço de correio electrónico")
                 : QStringLiteral("um endereço da Internet (http ou https)")) +
           QStringLiteral(":\r\n\r\n   ") + valor +
           QStringLiteral("\r\n\r\nPor segurança, o programa não o abre. Peça ao Supervisor do sistema que corrija "
                          "a definição.");
}

QUrl UrlNoServidor(const QString &servidor, const QString &caminho)
{
    QString base = servidor;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + caminho);
}

QUrl UrlFabricante(const QString &caminho)
{
    return UrlNoServidor(ServidorFabricante(), caminho);
}

QUrl UrlMailSuporte(int tag, const QString &email, const QString &numeroInstalacao)
{
    QString assunto;
    QString corpo;
    switch (tag) {
    case 71:
        assunto = QStringLiteral("Suporte PelkoSNC #");
        corpo = QStringLiteral("DESCRIÇÃO: ");
        break;
    case 72:
        assunto = QStringLiteral("Sugestão PelkoSNC #");
        corpo = QStringLiteral("DESCRIÇÃO: ");
        break;
    case 73:
        assunto = QStringLiteral("Assinar PelkoSNC #");
        corpo = QStringLiteral("Subscrever lista: PelkoSNC");
        break;
    case 74:
        assunto = QStringLiteral("Remover PelkoSNC #");
        corpo = QStringLiteral("Remover da lista: PelkoSNC");
        break;
    default:
        return QUrl();
    }
    // Built as a query so that "#" and the accents are encoded and the
    // number and the body reach the mail program.
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("Subject"), assunto + numeroInstalacao);
    consulta.addQueryItem(QStringLiteral("Body"), corpo);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email);
    url.setQuery(consulta);
    return url;
}

QUrl UrlTopicoAjuda(const QString &ficheiroAjuda, const QString &topico)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(ficheiroAjuda).absoluteFilePath());
    url.setFragment(topico);
    return url;
}
