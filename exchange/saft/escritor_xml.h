#pragma once

#include "platform/types/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

class FicheiroSaida;

// Writes the audit file line by line as plain windows-1252 text: one
// element per line, two blanks of indentation per level, every line ended
// by CR LF, no attributes but the root's and no empty-element form.
//
// Every leaf value is cleaned before it is written: trimmed at both ends,
// "&" becomes "e", ">" becomes "»" and "<" becomes "«"; there is no other
// escaping. A control character inside a value becomes a blank, because
// the file would not be XML with it; a character that windows-1252 cannot
// hold becomes "?" and is counted. A text longer than the tax
// authority's schema allows for its element is cut to that many
// characters (ComprimentoMaximo).
class EscritorXml
{
public:
    explicit EscritorXml(FicheiroSaida &saida) : m_saida(saida) {}

    // The declaration line and the root start tag; the root end tag.
    void AbrirFicheiroXml();
    void FecharFicheiroXml();

    // The start or the end tag of a container on a line of its own.
    void AbrirElemento(int nivel, QByteArrayView nome);
    void FecharElemento(int nivel, QByteArrayView nome);

    // A leaf with its cleaned value on one line. The value is UTF-8 text
    // (as the database gives it) or a QString.
    void EscreverElemento(int nivel, QByteArrayView nome, QByteArrayView utf8);
    void EscreverElemento(int nivel, QByteArrayView nome, const QString &valor);
    void EscreverElemento(int nivel, QByteArrayView nome, qint64 numero);
    // Two decimals, a decimal point, no thousands separator: "1234.50".
    void EscreverDinheiro(int nivel, QByteArrayView nome, Money valor);

    // Characters written as "?" so far.
    int Substituidos() const { return m_substituidos; }

    // "yyyy-mm-dd".
    static QByteArray DataXml(const QDate &data);
    // Every ">" becomes "»", then every "<" becomes "«".
    static QString SubstituirSinais(const QString &texto);
    // A value as it is written, before encoding: trimmed, "&", ">", "<" and
    // control characters replaced.
    static QByteArray LimparValor(QByteArrayView utf8);
    // The most characters the schema lets the element hold (its maxLength),
    // 0 when it sets no limit. The schema counts characters, not bytes.
    static int ComprimentoMaximo(QByteArrayView nome);
    // The UTF-8 text cut to its first `caracteres` characters, then
    // trimmed at the end.
    static QByteArrayView Cortar(QByteArrayView utf8, int caracteres);
    // The amount as it is written.
    static QByteArray TextoDinheiro(Money valor);
    // Appends a whole number in decimal, with leading zeros up to `digitos`.
    static void AcrescentarNumero(QByteArray &out, qint64 numero, int digitos = 0);

private:
    void Abrir(int nivel, QByteArrayView nome);
    void Fechar(QByteArrayView nome);

    FicheiroSaida &m_saida;
    int m_substituidos = 0;
};
