#pragma once

#include <QString>
#include <QUrl>

// Addresses of the maker and of the public services that the help menu
// opens. The maker's server, the support address and the installation's
// number are settings of "Sistema e Interface", read with their defaults
// when missing (nothing is written).

extern const QString kChaveServidorFabricante; // "Servidor do fabricante......."
extern const QString kChaveEmailSuporte;       // "E-mail de suporte............"
extern const QString kChaveNumeroInstalacao;   // "Número da instalação........."

QString ServidorFabricante();
QString EmailSuporte();
QString NumeroInstalacao();

// A page of the maker's server by its path ("/suporte/").
QUrl UrlFabricante(const QString &caminho);
// The mail to the support address of the help items 71 to 74: the subject
// names the program and the installation's number, the body says what
// the mail is for. Empty for any other item.
QUrl UrlMailSuporte(int tag, const QString &email, const QString &numeroInstalacao);
// A topic of the program's help file.
QUrl UrlTopicoAjuda(const QString &ficheiroAjuda, const QString &topico);
