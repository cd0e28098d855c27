/*
 * Parses an audit file from memory with libxml2 and returns what the tests compare: schema
 * complaints, texts by path, or the journal part as text lines or as structs. Each public function
 * parses the bytes anew into a Documento, which owns the tree until the function returns, so
 * results are copied into QString and no node leaves the file. The walks rest on filhos and filho,
 * which compare local names and take a missing parent as having no children.
 */
#include "xml_saft.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace
{

// Owns the parsed tree; `doc` is null when the bytes could not be parsed. It must not be copied,
// since both copies would free the same tree. XML_PARSE_NONET keeps the parser off the network.
struct Documento {
    explicit Documento(const QByteArray &bytes)
        : doc(xmlReadMemory(bytes.constData(), int(bytes.size()), "saft.xml", nullptr, XML_PARSE_NONET))
    {
    }
    ~Documento() { xmlFreeDoc(doc); }
    xmlDocPtr doc;
};

// The local name, without a namespace prefix, so callers need not care how the file declares its
// namespace.
QString nome(xmlNodePtr n)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(n->name));
}

QString texto(xmlNodePtr n)
{
    // libxml2 hands over a newly allocated string here, which the caller must release with
    // xmlFree.
    xmlChar *t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
    xmlFree(t);
    return s;
}

// Direct child elements only, in file order; text between the elements and comments are skipped.
// An empty `qual` takes every element, and a null node gives an empty list, which lets callers
// pass the root of an unparsed file.
QList<xmlNodePtr> filhos(xmlNodePtr n, const QString &qual = QString())
{
    QList<xmlNodePtr> out;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (qual.isEmpty() || nome(c) == qual))
            out << c;
    return out;
}

// Takes the first match. "-" marks a missing element and so differs from an element that is
// present but empty, which gives an empty text.
QString filho(xmlNodePtr n, const QString &qual)
{
    const auto f = filhos(n, qual);
    return f.isEmpty() ? QStringLiteral("-") : texto(f.first());
}

// Called by libxml2 for each complaint; `contexto` is the list registered in ErrosDeEsquema. The
// message ends in a line break, hence the trimming, and an error tied to no node is listed under
// "?".
void recolher(void *contexto, const xmlError *erro)
{
    auto *erros = static_cast<QStringList *>(contexto);
    const auto *no = static_cast<xmlNodePtr>(erro->node);
    QString m = QString::fromUtf8(erro->message).trimmed();
    erros->append((no ? nome(const_cast<xmlNodePtr>(no)) : QStringLiteral("?")) + QStringLiteral(": ") + m);
}

} // namespace

// Every failure, also that of finding or reading the schema, comes back as an entry. An empty list
// therefore means that the validation ran and returned 0.
QStringList ErrosDeEsquema(const QByteArray &ficheiro)
{
    Documento d(ficheiro);
    if (!d.doc)
        return {QStringLiteral("o ficheiro não é XML bem formado")};
    QFile ficheiroEsquema(QStringLiteral(PELKO_SOURCE_DIR "/tests/exchange/data/SAFTPT1.01_01.xsd"));
    if (!ficheiroEsquema.open(QIODevice::ReadOnly))
        return {QStringLiteral("o esquema não foi encontrado")};
    QByteArray esquema = ficheiroEsquema.readAll();
    // The schema escapes a slash ("\/") in the pattern of InvoiceNo, which
    // libxml2's pattern language does not know; it means the slash itself.
    esquema.replace("+\\/[0-9]", "+/[0-9]");
    // The context reads from `esquema`, which has to stay alive and unchanged until xmlSchemaParse
    // is done.
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(esquema.constData(), int(esquema.size()));
    xmlSchemaPtr s = xmlSchemaParse(pc);
    // Freed before the check of `s`, so that the early return does not leak it.
    xmlSchemaFreeParserCtxt(pc);
    if (!s)
        return {QStringLiteral("o esquema não foi lido")};
    QStringList erros;
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
    // Has to be registered before the validation, or the complaints would not reach the list. The
    // cast is there because libxml2 releases differ in whether the error argument is const.
    xmlSchemaSetValidStructuredErrors(vc, reinterpret_cast<xmlStructuredErrorFunc>(&recolher), &erros);
    const int r = xmlSchemaValidateDoc(vc, d.doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlSchemaFree(s);
    // A failure without any message still has to make the list non-empty, or the file would pass
    // as valid.
    if (r != 0 && erros.isEmpty())
        erros << QStringLiteral("inválido (%1)").arg(r);
    return erros;
}

QStringList Valores(const QByteArray &ficheiro, const QString &caminho)
{
    Documento d(ficheiro);
    // Starts at the root and replaces the whole set of nodes at each step of the path, so repeated
    // parents all contribute. An unparsed file starts with one null node and ends with an empty
    // list.
    QList<xmlNodePtr> nos{d.doc ? xmlDocGetRootElement(d.doc) : nullptr};
    for (const QString &parte : caminho.split(QLatin1Char('/'))) {
        QList<xmlNodePtr> seguintes;
        for (xmlNodePtr n : nos)
            seguintes << filhos(n, parte);
        nos = seguintes;
    }
    QStringList out;
    for (xmlNodePtr n : nos)
        out << texto(n);
    return out;
}

QStringList ResumoMovimentos(const QByteArray &ficheiro)
{
    Documento d(ficheiro);
    const auto gle = filhos(d.doc ? xmlDocGetRootElement(d.doc) : nullptr, QStringLiteral("GeneralLedgerEntries"));
    if (gle.isEmpty())
        return {};
    QStringList out;
    out << QStringLiteral("N=%1 D=%2 C=%3")
               .arg(filho(gle[0], QStringLiteral("NumberOfEntries")), filho(gle[0], QStringLiteral("TotalDebit")),
                    filho(gle[0], QStringLiteral("TotalCredit")));
    for (xmlNodePtr j : filhos(gle[0], QStringLiteral("Journal"))) {
        out << QStringLiteral("J %1 %2").arg(filho(j, QStringLiteral("JournalID")),
                                             filho(j, QStringLiteral("Description")));
        for (xmlNodePtr t : filhos(j, QStringLiteral("Transaction"))) {
            // A transaction with both a customer and a supplier shows both, the customer first;
            // one with neither adds nothing to its line.
            QString terceiro;
            if (!filhos(t, QStringLiteral("CustomerID")).isEmpty())
                terceiro = QStringLiteral(" | C=") + filho(t, QStringLiteral("CustomerID"));
            if (!filhos(t, QStringLiteral("SupplierID")).isEmpty())
                terceiro += QStringLiteral(" | S=") + filho(t, QStringLiteral("SupplierID"));
            // All texts go into a single arg() call, so a "%1" inside a description is not taken
            // for a marker.
            out << QStringLiteral("T %1 | %2 | %3 | %4%5")
                       .arg(filho(t, QStringLiteral("TransactionID")), filho(t, QStringLiteral("Period")),
                            filho(t, QStringLiteral("TransactionDate")), filho(t, QStringLiteral("Description")),
                            terceiro);
            for (xmlNodePtr l : filhos(t, QStringLiteral("Line"))) {
                // The side is decided by the presence of DebitAmount alone. A line with neither
                // amount reads as a credit of "-".
                const bool debito = !filhos(l, QStringLiteral("DebitAmount")).isEmpty();
                out << QStringLiteral("L %1 %2 %3 %4=%5")
                           .arg(filho(l, QStringLiteral("RecordID")), filho(l, QStringLiteral("AccountID")),
                                filho(l, QStringLiteral("Description")),
                                debito ? QStringLiteral("D") : QStringLiteral("C"),
                                filho(l, debito ? QStringLiteral("DebitAmount") : QStringLiteral("CreditAmount")));
            }
        }
    }
    return out;
}

MovimentosSaft LerMovimentosSaft(const QByteArray &ficheiro)
{
    Documento d(ficheiro);
    MovimentosSaft m;
    const auto gle = filhos(d.doc ? xmlDocGetRootElement(d.doc) : nullptr, QStringLiteral("GeneralLedgerEntries"));
    // Without a journal part the totals stay empty, whereas a journal part lacking a total gives
    // "-".
    if (gle.isEmpty())
        return m;
    m.NumberOfEntries = filho(gle[0], QStringLiteral("NumberOfEntries"));
    m.TotalDebit = filho(gle[0], QStringLiteral("TotalDebit"));
    m.TotalCredit = filho(gle[0], QStringLiteral("TotalCredit"));
    for (xmlNodePtr j : filhos(gle[0], QStringLiteral("Journal"))) {
        const QString diario = filho(j, QStringLiteral("JournalID"));
        for (xmlNodePtr t : filhos(j, QStringLiteral("Transaction"))) {
            // Filled by position in the order in which TransaccaoSaft declares its members. They
            // are nearly all QString, so the compiler would not notice two of them swapped.
            TransaccaoSaft tr{diario,
                              filho(t, QStringLiteral("TransactionID")),
                              filho(t, QStringLiteral("Period")),
                              filho(t, QStringLiteral("TransactionDate")),
                              filho(t, QStringLiteral("Description")),
                              filho(t, QStringLiteral("DocArchivalNumber")),
                              filho(t, QStringLiteral("GLPostingDate")),
                              {}};
            for (xmlNodePtr l : filhos(t, QStringLiteral("Line"))) {
                const bool debito = !filhos(l, QStringLiteral("DebitAmount")).isEmpty();
                tr.linhas << LinhaSaft{
                    filho(l, QStringLiteral("RecordID")),
                    filho(l, QStringLiteral("AccountID")),
                    filho(l, QStringLiteral("SystemEntryDate")),
                    filho(l, QStringLiteral("Description")),
                    debito,
                    filho(l, debito ? QStringLiteral("DebitAmount") : QStringLiteral("CreditAmount"))};
            }
            m.transaccoes << tr;
        }
    }
    return m;
}
