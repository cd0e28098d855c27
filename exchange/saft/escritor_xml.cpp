/*
 * Builds the text of the XML audit file piece by piece in the buffer of the output object; no tree
 * of the document is kept. A text value passes through a fixed chain: trimmed, cleaned, cut to its
 * element's limit and then encoded to windows-1252, so the limit is counted in characters after
 * the replacements. Numbers and amounts skip that chain, since their text is made here. The caller
 * passes the nesting levels and must pair the start and end tags itself, because no stack of open
 * elements is held.
 */
#include "exchange/saft/escritor_xml.h"

#include "exchange/ficheiro_saida.h"
#include "platform/text/code_page.h"

#include <algorithm>
#include <charconv>

namespace
{

// Indentation is copied from the front of this constant, so its length is also the deepest
// indentation possible; a deeper level is clamped to it.
const char kBrancos[] = "                                                                ";
constexpr QByteArrayView kFimDeLinha("\r\n");

// Blanks at the ends of a value: the space and every control character.
bool branco(unsigned char c)
{
    // The parameter must be unsigned: as a signed char, the bytes of accented UTF-8 letters would
    // be negative and would be trimmed as blanks.
    return c <= 0x20;
}

// Bytes of UTF-8 text that cleaning changes: "&", "<", ">", control
// characters, and the lead byte of the C1 controls U+0080-U+009F.
bool precisaDeLimpeza(QByteArrayView v)
{
    // Lets an ordinary value be written without a copy. It has to notice each byte that
    // LimparValor replaces, so a new replacement there needs its test here too.
    for (qsizetype i = 0; i < v.size(); ++i) {
        const auto c = static_cast<unsigned char>(v[i]);
        if (c < 0x20 || c == '&' || c == '<' || c == '>')
            return true;
        // The second byte decides: C2 85 is a control character and is caught, while C2 BB is "»"
        // and passes.
        if (c == 0xC2 && i + 1 < v.size() && static_cast<unsigned char>(v[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

// The maxLength of the schema's text elements that the audit file holds,
// in name order. The description of a VAT table entry may hold 255
// characters, but the file writes only the program's own short words
// there, so one limit per name serves.
struct Limite {
    QByteArrayView nome;
    int caracteres;
};
// ComprimentoMaximo searches this table by halves, so a name added out of byte order could be
// missed and its text written uncut.
constexpr Limite kLimites[] = {
    {"AccountDescription", 60},
    {"AccountID", 30},
    {"AddressDetail", 60},
    {"City", 50},
    {"CompanyID", 50},
    {"CompanyName", 60},
    {"CustomerID", 30},
    {"CustomerTaxID", 20},
    {"Description", 60},
    {"DocArchivalNumber", 20},
    {"Email", 60},
    {"JournalID", 30},
    {"PostalCode", 20},
    {"ProductCompanyTaxID", 20},
    {"ProductID", 255},
    {"ProductVersion", 30},
    {"RecordID", 10},
    {"SoftwareCertificateNumber", 20},
    {"SupplierID", 30},
    {"SupplierTaxID", 20},
    {"TaxCode", 10},
    {"TaxCountryRegion", 5},
    {"TaxEntity", 20},
    {"TransactionID", 70},
};

QByteArrayView aparado(QByteArrayView v)
{
    qsizetype inicio = 0;
    qsizetype fim = v.size();
    while (fim > 0 && branco(static_cast<unsigned char>(v[fim - 1])))
        --fim;
    // Stopping at the trimmed end keeps the length from going negative: a value made of blanks
    // only gives an empty view.
    while (inicio < fim && branco(static_cast<unsigned char>(v[inicio])))
        ++inicio;
    return v.sliced(inicio, fim - inicio);
}

} // namespace

void EscritorXml::AbrirFicheiroXml()
{
    m_saida.Escrever("<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n"
                     "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.01_01\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n");
}

void EscritorXml::FecharFicheiroXml()
{
    FecharElemento(0, "AuditFile");
}

void EscritorXml::Abrir(int nivel, QByteArrayView nome)
{
    QByteArray &b = m_saida.Buffer();
    // Level 3 gives six blanks; a negative level gives none.
    b.append(kBrancos, qBound(0, 2 * nivel, int(sizeof kBrancos) - 1));
    b.append('<');
    b.append(nome);
    b.append('>');
}

void EscritorXml::Fechar(QByteArrayView nome)
{
    QByteArray &b = m_saida.Buffer();
    b.append("</", 2);
    b.append(nome);
    b.append('>');
    b.append(kFimDeLinha);
    // Start tags from AbrirElemento do not call this, so they wait in the buffer for the next end
    // tag.
    m_saida.Despejar();
}

void EscritorXml::AbrirElemento(int nivel, QByteArrayView nome)
{
    Abrir(nivel, nome);
    m_saida.Buffer().append(kFimDeLinha);
}

void EscritorXml::FecharElemento(int nivel, QByteArrayView nome)
{
    m_saida.Buffer().append(kBrancos, qBound(0, 2 * nivel, int(sizeof kBrancos) - 1));
    Fechar(nome);
}

void EscritorXml::EscreverElemento(int nivel, QByteArrayView nome, QByteArrayView utf8)
{
    Abrir(nivel, nome);
    QByteArrayView valor = aparado(utf8);
    // Owns the cleaned bytes. The view may point into it from here on, so it must live until the
    // value has been encoded.
    QByteArray limpo;
    if (precisaDeLimpeza(valor)) {
        limpo = LimparValor(valor);
        valor = limpo;
    }
    // No more characters than bytes: only a longer text needs counting.
    if (const int limite = ComprimentoMaximo(nome); limite > 0 && valor.size() > limite)
        valor = Cortar(valor, limite);
    m_substituidos += text::appendEncoded(m_saida.Buffer(), valor, CodePage::Windows1252);
    Fechar(nome);
}

void EscritorXml::EscreverElemento(int nivel, QByteArrayView nome, const QString &valor)
{
    // The temporary UTF-8 array lives until the call returns, which is as long as the view is
    // used.
    EscreverElemento(nivel, nome, QByteArrayView(valor.toUtf8()));
}

void EscritorXml::EscreverElemento(int nivel, QByteArrayView nome, qint64 numero)
{
    Abrir(nivel, nome);
    AcrescentarNumero(m_saida.Buffer(), numero);
    Fechar(nome);
}

void EscritorXml::EscreverDinheiro(int nivel, QByteArrayView nome, Money valor)
{
    Abrir(nivel, nome);
    m_saida.Buffer().append(TextoDinheiro(valor));
    Fechar(nome);
}

QByteArray EscritorXml::DataXml(const QDate &data)
{
    // An invalid date gives an empty text.
    return data.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

QString EscritorXml::SubstituirSinais(const QString &texto)
{
    // Unlike LimparValor, this leaves "&", control characters and blanks at the ends as they are.
    QString s = texto;
    s.replace(QLatin1Char('>'), QChar(0xBB));
    s.replace(QLatin1Char('<'), QChar(0xAB));
    return s;
}

QByteArray EscritorXml::LimparValor(QByteArrayView utf8)
{
    const QByteArrayView v = aparado(utf8);
    QByteArray out;
    // "»" and "«" take two bytes in place of one, so the result can be longer than the input; the
    // spare bytes cover a few of them.
    out.reserve(v.size() + 8);
    for (qsizetype i = 0; i < v.size(); ++i) {
        const auto c = static_cast<unsigned char>(v[i]);
        if (c == '&')
            out.append('e');
        else if (c == '>')
            out.append("\xC2\xBB", 2); // »
        else if (c == '<')
            out.append("\xC2\xAB", 2); // «
        else if (c < 0x20)
            out.append(' ');
        else if (c == 0xC2 && i + 1 < v.size() && static_cast<unsigned char>(v[i + 1]) < 0xA0 &&
                 static_cast<unsigned char>(v[i + 1]) >= 0x80) {
            out.append(' ');
            // Skips the second byte, so that the two-byte control character becomes one blank and
            // no stray continuation byte is left.
            ++i;
        } else
            out.append(char(c));
    }
    return out;
}

int EscritorXml::ComprimentoMaximo(QByteArrayView nome)
{
    // The search gives the first name not below the one asked for, which need not be equal:
    // "TaxType" lands on "TransactionID", and the comparison after it turns that into 0.
    const auto *it = std::lower_bound(std::begin(kLimites), std::end(kLimites), nome,
                                      [](const Limite &l, QByteArrayView n) { return l.nome < n; });
    return it != std::end(kLimites) && it->nome == nome ? it->caracteres : 0;
}

QByteArrayView EscritorXml::Cortar(QByteArrayView utf8, int caracteres)
{
    // A character is a byte that does not continue a UTF-8 sequence.
    int contados = 0;
    // With a limit of 3, "ação" stops at the lead byte of "o", the fourth character, and keeps the
    // five bytes of "açã". Stopping at a lead byte means that no character is split.
    qsizetype fim = 0;
    for (; fim < utf8.size(); ++fim)
        if ((static_cast<unsigned char>(utf8[fim]) & 0xC0) != 0x80 && ++contados > caracteres)
            break;
    while (fim > 0 && branco(static_cast<unsigned char>(utf8[fim - 1])))
        --fim;
    return utf8.first(fim);
}

void EscritorXml::AcrescentarNumero(QByteArray &out, qint64 numero, int digitos)
{
    char texto[24];
    const auto r = std::to_chars(texto, texto + sizeof texto, numero);
    // The number 7 with three digits gets two zeros and becomes "007"; a number already long
    // enough is written whole.
    for (qsizetype n = r.ptr - texto; n < digitos; ++n)
        out.append('0');
    out.append(texto, r.ptr - texto);
}

QByteArray EscritorXml::TextoDinheiro(Money valor)
{
    // Whole cents, half away from zero.
    const qint64 centimos = valor.rounded(2).raw() / (Money::Scale / 100);
    const bool negativo = centimos < 0;
    // The magnitude as unsigned: the smallest count has no positive twin.
    const quint64 m = negativo ? quint64(0) - quint64(centimos) : quint64(centimos);
    // For -1234.50 the magnitude is 123450 cents, giving "1234" and then "50". The sign is written
    // apart because at -0.05 the whole part is 0 and would lose it.
    QByteArray out;
    if (negativo)
        out.append('-');
    char texto[24];
    const auto r = std::to_chars(texto, texto + sizeof texto, m / 100);
    out.append(texto, r.ptr - texto);
    out.append('.');
    out.append(char('0' + (m % 100) / 10));
    out.append(char('0' + m % 10));
    return out;
}
