#pragma once

#include <QString>
#include <QUrl>

// Addresses of the maker and of the public services that the help menu
// opens. The maker's server, the support address and the installation's
// number are settings of "Sistema e Interface", read with their defaults
// when missing (nothing is written).

extern const QString kChaveServidorFabricante;    // "Servidor do fabricante......."
extern const QString kChaveEmailSuporte;          // "E-mail de suporte............"
extern const QString kChaveNumeroInstalacao;      // "Número da instalação........."
extern const QString kChaveServidorActualizacoes; // "Servidor de actualizações...."

QString ServidorFabricante();
QString EmailSuporte();
QString NumeroInstalacao();
// The server of the update check and of the remote-support program, with
// its scheme ("https://host[:port]"); the files lie under its "/download/".
QString ServidorActualizacoes();
// The Base64 text of the maker's Ed25519 public key that every downloaded
// program must be signed with: built into the program, never read from
// the settings.
QString ChavePublicaAssinatura();
// A setting of "Sistema e Interface", trimmed; `defeito` when missing or
// empty.
QString DefinicaoSistema(const QString &chave, const QString &defeito);

// The addresses of the settings are opened only as what they are meant
// to be: a web page ("http" or "https" with a host), or a plain mail
// address for the support mail. Anything else (a local file, another
// program's scheme, a mail link carrying more than an address) is never
// handed to the desktop nor fetched.
bool EnderecoWeb(const QUrl &url);
bool EnderecoMail(const QString &email);
// What the user is told when the address of a setting is refused: the
// setting by name, and its value.
QString TextoEnderecoRecusado(const QString &chave, const QString &valor);

// A file of a server ("https://host", trailing "/" ignored) by its path.
QUrl UrlNoServidor(const QString &servidor, const QString &caminho);
// A page of the maker's server by its path ("/suporte/").
QUrl UrlFabricante(const QString &caminho);
// The mail to the support address of the help items 71 to 74: the subject
// names the program and the installation's number, the body says what
// the mail is for. Empty for any other item.
QUrl UrlMailSuporte(int tag, const QString &email, const QString &numeroInstalacao);
// A topic of the program's help file.
QUrl UrlTopicoAjuda(const QString &ficheiroAjuda, const QString &topico);
