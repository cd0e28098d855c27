#include "exchange/saft/escritor_saft.h"

#include "core/charts/step_progress.h"
#include "core/helpers/numbers.h"
#include "core/helpers/text.h"
#include "exchange/ficheiro_saida.h"
#include "exchange/fraccoes_centimo.h"
#include "exchange/instantaneo_dos_livros.h"
#include "exchange/saft/escritor_xml.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/progress.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>

namespace
{

// The rows of the general chart in code order.
const QString kSqlPlano =
    QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, PLADEB0, PLACRE0 FROM PLA_GER ORDER BY PlaCon");
const QString kSqlTerceiros = QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib, PlaNumGes "
                                             "FROM PLA_GER WHERE PlaCon >= :prefixo ORDER BY PlaCon");

// The journal lines the file holds: those of periods 1 and up that name a
// general account (anything but blanks and control characters). Lines of
// the opening period and lines without an account are left out.
const QString kContadas = QStringLiteral(
    " FROM PLA_MOV WHERE MovMes > 0 AND TRIM(COALESCE(MovCon, ''), char(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
    "13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32)) <> ''");

// Pass 1: the lines document by document (period, number), in the order
// of the journal's index on those two keys.
const QString kSqlDocumentos = QStringLiteral("SELECT MovMes, MovNint, MovDeb, MovValor") + kContadas +
                               QStringLiteral(" ORDER BY MovMes, MovNint");

// Pass 2: one transaction per document (period and number, as the
// document check has it). The counted lines are walked in the order of
// the journal's index (journal, period, day, number, then the order of
// writing); at the first line of a document not yet written, the whole
// document is read and written: that first line gives the transaction its
// journal, day and number, and the lines follow in the same order. A
// document with lines on several days or in several journals thus stays
// whole, and the transactions come in the order of their first lines.
const QString kSqlOrdem = QStringLiteral("SELECT MovMes, MovNint") + kContadas +
                          QStringLiteral(" ORDER BY MovDiario, MovMes, MovDia, MovNint, rowid");
const QString kSqlDocumento =
    QStringLiteral("SELECT MovDiario, MovMes, MovDia, MovNint, MovCon, MovDes, MovDeb, MovValor") + kContadas +
    QStringLiteral(" AND MovMes = :mes AND MovNint = :nint ORDER BY MovDiario, MovDia, rowid");

const QByteArray kHora("T10:00:00.00");
// The schema's maxLength of CompanyID.
constexpr int kComprimentoCompanyId = 50;
constexpr QByteArrayView kDesconhecido("Desconhecido");

bool vazio(QByteArrayView v)
{
    for (const char c : v)
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    return true;
}

bool comecaPor(QByteArrayView v, QByteArrayView prefixo)
{
    return v.size() >= prefixo.size() && v.first(prefixo.size()) == prefixo;
}

// An account code the audit file can carry: a digit 1 to 8 and then
// letters and digits. The tax authority refuses any other.
bool contaSaft(QByteArrayView conta)
{
    qsizetype i = 0, fim = conta.size();
    while (i < fim && static_cast<unsigned char>(conta[i]) <= 0x20)
        ++i;
    while (fim > i && static_cast<unsigned char>(conta[fim - 1]) <= 0x20)
        --fim;
    if (i == fim || conta[i] < '1' || conta[i] > '8')
        return false;
    for (++i; i < fim; ++i) {
        const char c = conta[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

QByteArray numero(qint64 n)
{
    QByteArray out;
    EscritorXml::AcrescentarNumero(out, n);
    return out;
}

// One journal line of a document as pass 2 reads it. The texts are views
// into the statement's current row, valid until the next row is read.
struct Movimento {
    int diario = 0;
    int mes = 0;
    int dia = 0;
    qint64 nint = 0;
    QByteArrayView conta;
    QByteArrayView descricao;
    bool debito = false;
    Money valor;

    void Ler(const db::Statement &q)
    {
        diario = int(q.asInteger(0));
        mes = int(q.asInteger(1));
        dia = int(q.asInteger(2));
        nint = q.asInteger(3);
        conta = q.asUtf8(4);
        descricao = q.asUtf8(5);
        debito = q.asBool(6);
        valor = q.asMoney(7);
    }
};

// Pass 1: the totals, the number of transactions (one per document) and
// the documents whose debits and credits differ, over the lines pass 2
// writes. The file writes every amount with two decimals and the year
// holds no fraction of a cent (refused before), so these sums are the
// sums of what the file holds.
struct Totais {
    qint64 transaccoes = 0;
    Money debito;
    Money credito;
    std::vector<PosicaoDocumento> desequilibrados;
};

Totais somarDocumentos(db::Database &firma, StepProgress &progresso)
{
    Totais t;
    db::Statement q(firma, kSqlDocumentos);
    bool ha = q.step();
    while (ha) {
        const PosicaoDocumento documento{int(q.asInteger(0)), q.asInteger(1)};
        ++t.transaccoes;
        Money debito, credito;
        do {
            progresso.advance();
            (q.asBool(2) ? debito : credito) += q.asMoney(3);
            ha = q.step();
        } while (ha && q.asInteger(0) == documento.MovMes && q.asInteger(1) == documento.MovNint);
        t.debito += debito;
        t.credito += credito;
        if (debito != credito)
            t.desequilibrados.push_back(documento);
    }
    return t;
}

// The date of a transaction: periods 13 and up fall in December; a day
// past the end of its month (29 February of a common year) is its last
// day, since the file must hold real dates.
QDate dataTransaccao(int ano, int mes, int dia)
{
    const int m = mes > 12 ? 12 : mes;
    const int ultimo = std::max(QDate(ano, m, 1).daysInMonth(), 1);
    return QDate(ano, m, qBound(1, dia, ultimo));
}

// Pass 2: journals, transactions and lines.
class Escrita
{
public:
    Escrita(EscritorXml &xml, const DescricoesDiarios &diarios, int ano) : m_xml(xml), m_diarios(diarios), m_ano(ano) {}

    qint64 linhas = 0;

    // Journals, transactions and lines. A journal runs while the journal
    // of the documents' first lines stays the same.
    void Escrever(db::Database &firma, StepProgress &progresso)
    {
        db::Statement ordem(firma, kSqlOrdem);
        db::Statement documento(firma, kSqlDocumento);
        // The lines still ahead in the walk of documents already written;
        // only documents whose lines are not all together are here.
        std::map<PosicaoDocumento, qint64> adiante;
        bool ha = ordem.step();
        while (ha) {
            const PosicaoDocumento p{int(ordem.asInteger(0)), ordem.asInteger(1)};
            if (const auto it = adiante.find(p); it != adiante.end()) {
                progresso.advance();
                if (--it->second == 0)
                    adiante.erase(it);
                ha = ordem.step();
                continue;
            }
            documento.reset();
            documento.bind(":mes", p.MovMes).bind(":nint", p.MovNint);
            const qint64 linhasDocumento = EscreverDocumento(documento);
            qint64 juntas = 0;
            do {
                progresso.advance();
                ++juntas;
                ha = ordem.step();
            } while (ha && ordem.asInteger(0) == p.MovMes && ordem.asInteger(1) == p.MovNint);
            if (juntas < linhasDocumento)
                adiante.emplace(p, linhasDocumento - juntas);
        }
        if (m_diarioAberto)
            m_xml.FecharElemento(2, "Journal");
    }

private:
    // The document's transaction, under the journal of its first line; the
    // number of its lines.
    qint64 EscreverDocumento(db::Statement &documento)
    {
        if (!documento.step())
            throw std::logic_error("a journal line's document was not found");
        m_linha.Ler(documento);
        if (m_diarioAberto != m_linha.diario) {
            if (m_diarioAberto)
                m_xml.FecharElemento(2, "Journal");
            AbrirDiario(m_linha);
            m_diarioAberto = m_linha.diario;
        }
        AbrirTransaccao(m_linha);
        int ordinal = 0;
        do {
            m_linha.Ler(documento);
            Linha(m_linha, ++ordinal);
        } while (documento.step());
        m_xml.FecharElemento(3, "Transaction");
        return ordinal;
    }

    void AbrirDiario(const Movimento &m)
    {
        const auto it = m_diarios.find(m.diario);
        QString descricao = it == m_diarios.end() ? QString() : it->second;
        // A journal row with no description would leave the element empty,
        // which the tax authority refuses.
        if (EstaVazio(descricao))
            descricao = QStringLiteral("Geral");
        m_xml.AbrirElemento(2, "Journal");
        m_xml.EscreverElemento(3, "JournalID", qint64(m.diario));
        m_xml.EscreverElemento(3, "Description", descricao);
    }

    // Every value of the transaction comes from the document's first line.
    void AbrirTransaccao(const Movimento &m)
    {
        m_nint = m.nint;
        m_data = EscritorXml::DataXml(dataTransaccao(m_ano, m.mes, m.dia)) + kHora;
        QByteArray id;
        EscritorXml::AcrescentarNumero(id, m_ano, 4);
        id.append('-');
        EscritorXml::AcrescentarNumero(id, m.mes, 2);
        id.append('-');
        EscritorXml::AcrescentarNumero(id, m.dia, 2);
        id.append(' ');
        EscritorXml::AcrescentarNumero(id, m.diario);
        id.append(' ');
        EscritorXml::AcrescentarNumero(id, m.nint);

        m_xml.AbrirElemento(3, "Transaction");
        m_xml.EscreverElemento(4, "TransactionID", QByteArrayView(id));
        m_xml.EscreverElemento(4, "Period", qint64(m.mes));
        m_xml.EscreverElemento(4, "TransactionDate", QByteArrayView(m_data).first(10));
        m_xml.EscreverElemento(4, "Description", descricaoOuFalta(m.descricao));
        m_xml.EscreverElemento(4, "DocArchivalNumber", m.nint);
        m_xml.EscreverElemento(4, "TransactionType", QByteArrayView("N"));
        m_xml.EscreverElemento(4, "GLPostingDate", QByteArrayView(m_data));
        if (comecaPor(m.conta, "211"))
            m_xml.EscreverElemento(4, "CustomerID", m.conta);
        else if (comecaPor(m.conta, "221"))
            m_xml.EscreverElemento(4, "SupplierID", m.conta);
    }

    void Linha(const Movimento &m, int ordinal)
    {
        ++linhas;
        QByteArray registo;
        EscritorXml::AcrescentarNumero(registo, m.nint);
        EscritorXml::AcrescentarNumero(registo, ordinal);
        m_xml.AbrirElemento(4, "Line");
        m_xml.EscreverElemento(5, "RecordID", QByteArrayView(registo).last(qMin<qsizetype>(registo.size(), 10)));
        m_xml.EscreverElemento(5, "AccountID", m.conta);
        m_xml.EscreverElemento(5, "SystemEntryDate", QByteArrayView(m_data));
        // An empty line description is refused by the tax authority: the
        // line takes the text an empty document description gets.
        m_xml.EscreverElemento(5, "Description", descricaoOuFalta(m.descricao));
        m_xml.EscreverDinheiro(5, m.debito ? "DebitAmount" : "CreditAmount", m.valor);
        m_xml.FecharElemento(4, "Line");
    }

    QByteArrayView descricaoOuFalta(QByteArrayView descricao)
    {
        if (!vazio(descricao))
            return descricao;
        m_falta = "* Movimento N\xC2\xBA ";
        EscritorXml::AcrescentarNumero(m_falta, m_nint);
        m_falta.append(" *");
        return m_falta;
    }

    EscritorXml &m_xml;
    const DescricoesDiarios &m_diarios;
    int m_ano;
    Movimento m_linha;
    std::optional<int> m_diarioAberto;
    qint64 m_nint = 0;
    QByteArray m_data;
    QByteArray m_falta;
};

QByteArray contaEmFalta(QByteArrayView conta)
{
    return QByteArray("* Conta N\xC2\xBA ") + conta.toByteArray() + " *";
}

} // namespace

DadosFirmaSaft LerDadosFirmaSaft(db::Database &comum, int numero)
{
    db::Statement q(comum, QStringLiteral("SELECT FirNome, FirMorada, FirLocal, FirCodPostal, FirContrib, FirCrcLoc, "
                                          "FirCrcNum FROM Firmas WHERE FirNumero = :n"));
    q.bind("n", numero);
    DadosFirmaSaft f;
    if (q.step())
        f = {q.asString(0), q.asString(1), q.asString(2), q.asString(3), q.asInteger(4), q.asString(5), q.asString(6)};
    return f;
}

DescricoesDiarios LerDiarios(db::Database &comum)
{
    DescricoesDiarios d;
    db::Statement q(comum, QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios"));
    while (q.step())
        d[int(q.asInteger(0))] = q.asString(1);
    return d;
}

QString IdentificacaoEmpresaSaft(const DadosFirmaSaft &f)
{
    const QString contribuinte = QString::number(f.FirContrib);
    const QString numero = Aparar(f.FirCrcNum);
    if (numero.isEmpty())
        return contribuinte;
    // The registry's place in plain letters: "Setúbal" becomes "Setubal".
    QString local;
    for (const QChar c : Aparar(f.FirCrcLoc).normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            local += c;
    // A long place gives way to the number.
    local = Aparar(local.left(std::max<qsizetype>(0, kComprimentoCompanyId - 1 - numero.size())));
    static const QRegularExpression padrao(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9\\-/_ ]+ [0-9]+")));
    const QString id = local + QLatin1Char(' ') + numero;
    return id.size() <= kComprimentoCompanyId && padrao.match(id).hasMatch() ? id : contribuinte;
}

QStringList ProblemasIdentificacaoSaft(const DadosFirmaSaft &f)
{
    QStringList problemas;
    if (!NifValido(QString::number(f.FirContrib)))
        problemas << QStringLiteral("o número de contribuinte da empresa (%1) não é válido: tem de ter nove "
                                    "algarismos, o último dos quais o dígito de controlo dos outros oito")
                         .arg(f.FirContrib);
    static const QRegularExpression codigoPostal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{3}")));
    if (!codigoPostal.match(Aparar(f.FirCodPostal)).hasMatch())
        problemas << QStringLiteral("o código postal da empresa (\"%1\") não tem a forma 0000-000")
                         .arg(Aparar(f.FirCodPostal));
    return problemas;
}

QString AvisoIdentificacaoSaft(const QStringList &problemas)
{
    QString texto = QStringLiteral("A Autoridade Tributária recusará este ficheiro SAF-T:\r\n");
    for (const QString &p : problemas)
        texto += QStringLiteral("\r\n - ") + p + QLatin1Char(';');
    texto.chop(1);
    return texto + QStringLiteral(".\r\n\r\nCorrija os dados da empresa antes de entregar o ficheiro.\r\n\r\n"
                                  "Deseja exportar mesmo assim?");
}

QString TextoDocumentosDesequilibrados(const std::vector<PosicaoDocumento> &documentos)
{
    if (documentos.empty())
        return QString();
    constexpr std::size_t kListados = 20;
    QStringList nomes;
    for (std::size_t i = 0; i < documentos.size() && i < kListados; ++i)
        nomes << QStringLiteral("%1/%2").arg(documentos[i].MovMes).arg(documentos[i].MovNint);
    if (documentos.size() > kListados)
        nomes << QStringLiteral("e mais %1").arg(documentos.size() - kListados);
    return (documentos.size() == 1
                ? QStringLiteral("\r\n\r\nATENÇÃO: 1 documento não está equilibrado (débitos diferentes dos créditos) "
                                 "e foi exportado como está")
                : QStringLiteral("\r\n\r\nATENÇÃO: %1 documentos não estão equilibrados (débitos diferentes dos "
                                 "créditos) e foram exportados como estão")
                      .arg(documentos.size())) +
           QStringLiteral(". A Autoridade Tributária recusa transacções que não saldam: corrija-os antes de entregar "
                          "o ficheiro.\r\n\r\nDocumentos (período/número): ") +
           nomes.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool NomeFicheiroSaftValido(const QString &nome)
{
    return nome.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

EscritorSaft::EscritorSaft(db::Database &firma, DescricoesDiarios diarios, OpcoesSaft opcoes)
    : m_firma(firma), m_diarios(std::move(diarios)), m_opcoes(std::move(opcoes))
{
}

ResultadoSaft EscritorSaft::ExportarAuditFile(const QString &caminho, ui::Progress *progresso)
{
    // The chart, the totals, the lines and the documents that do not
    // balance all come from one state of the books.
    InstantaneoDosLivros instantaneo(m_firma);
    db::Database &livros = instantaneo.database();
    RecusarFraccoesDeCentimo(livros);
    const qint64 contas = livros.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toLongLong();
    const qint64 movimentos = livros.scalar(QStringLiteral("SELECT COUNT(*)") + kContadas).toLongLong();
    StepProgress passo(progresso, 2 * contas + 2 * movimentos);
    if (progresso)
        progresso->processEvents();

    ResultadoSaft r;
    FicheiroSaida saida(caminho);
    EscritorXml xml(saida);
    const OpcoesSaft &o = m_opcoes;
    const DadosFirmaSaft &f = o.firma;
    const QString ano = QString::number(o.ano);

    xml.AbrirFicheiroXml();

    xml.AbrirElemento(1, "Header");
    xml.EscreverElemento(2, "AuditFileVersion", QByteArrayView("1.01_01"));
    xml.EscreverElemento(2, "CompanyID", IdentificacaoEmpresaSaft(f));
    xml.EscreverElemento(2, "TaxRegistrationNumber", f.FirContrib);
    xml.EscreverElemento(2, "TaxAccountingBasis", QByteArrayView("C"));
    xml.EscreverElemento(2, "CompanyName", f.FirNome);
    xml.AbrirElemento(2, "CompanyAddress");
    xml.EscreverElemento(3, "AddressDetail", f.FirMorada);
    xml.EscreverElemento(3, "City", f.FirLocal);
    xml.EscreverElemento(3, "PostalCode", f.FirCodPostal);
    xml.EscreverElemento(3, "Country", QByteArrayView("PT"));
    xml.FecharElemento(2, "CompanyAddress");
    xml.EscreverElemento(2, "FiscalYear", qint64(o.ano));
    xml.EscreverElemento(2, "StartDate", ano + QStringLiteral("-01-01"));
    xml.EscreverElemento(2, "EndDate", ano + QStringLiteral("-12-31"));
    xml.EscreverElemento(2, "CurrencyCode", QByteArrayView("EUR"));
    xml.EscreverElemento(2, "DateCreated", QByteArrayView(EscritorXml::DataXml(o.dataTrabalho)));
    xml.EscreverElemento(2, "TaxEntity", QByteArrayView("Sede"));
    xml.EscreverElemento(2, "ProductCompanyTaxID", o.contribuinteProdutor);
    xml.EscreverElemento(2, "SoftwareCertificateNumber", QByteArrayView("0"));
    xml.EscreverElemento(2, "ProductID", QByteArrayView("PelkoSNC/Tremonvalde Lda"));
    xml.EscreverElemento(2, "ProductVersion", o.versao);
    xml.EscreverElemento(2, "Email", o.emailProdutor);
    xml.FecharElemento(1, "Header");

    xml.AbrirElemento(1, "MasterFiles");
    {
        db::Statement q(livros, kSqlPlano);
        while (q.step()) {
            passo.advance();
            ++r.itens;
            const QByteArrayView tipo = q.asUtf8(0);
            const QByteArrayView conta = q.asUtf8(1);
            const QByteArrayView descricao = q.asUtf8(2);
            if (vazio(descricao) && tipo == "I")
                continue;
            // A code the tax authority cannot take (a class 9 heading of
            // the Angolan chart) would have the whole file refused.
            if (!contaSaft(conta))
                continue;
            xml.AbrirElemento(2, "GeneralLedger");
            xml.EscreverElemento(3, "AccountID", conta);
            xml.EscreverElemento(3, "AccountDescription",
                                 vazio(descricao) ? QByteArrayView(contaEmFalta(conta)) : descricao);
            xml.EscreverDinheiro(3, "OpeningDebitBalance", q.asMoney(3));
            xml.EscreverDinheiro(3, "OpeningCreditBalance", q.asMoney(4));
            xml.FecharElemento(2, "GeneralLedger");
        }
    }

    struct Terceiros {
        const char *prefixo;
        const char *elemento;
        const char *id;
        const char *contribuinte;
        const char *envio;
        bool cliente;
    };
    for (const Terceiros &t : {Terceiros{"211", "Customer", "CustomerID", "CustomerTaxID", "ShipToAddress", true},
                               Terceiros{"221", "Supplier", "SupplierID", "SupplierTaxID", "ShipFromAddress", false}}) {
        db::Statement q(livros, kSqlTerceiros);
        q.bind("prefixo", t.prefixo);
        while (q.step()) {
            const QByteArrayView conta = q.asUtf8(1);
            if (!comecaPor(conta, t.prefixo))
                break;
            passo.advance();
            if (q.asUtf8(0) != "M")
                continue;
            ++r.itens;
            const QByteArrayView descricao = q.asUtf8(2);
            const QByteArrayView pais = q.asUtf8(3);
            const QByteArrayView contribuinte = q.asUtf8(4);
            const qint64 numGes = q.asInteger(5);
            xml.AbrirElemento(2, t.elemento);
            xml.EscreverElemento(3, t.id, conta);
            xml.EscreverElemento(3, "AccountID",
                                 numGes > 0 ? QByteArrayView(numero(numGes)) : QByteArrayView(kDesconhecido));
            // Without a tax number a customer is the final consumer; a
            // supplier's must not stay empty either, or the file is refused.
            xml.EscreverElemento(3, t.contribuinte,
                                 !vazio(contribuinte) ? contribuinte
                                 : t.cliente          ? QByteArrayView("999999990")
                                                      : QByteArrayView(kDesconhecido));
            xml.EscreverElemento(3, "CompanyName", vazio(descricao) ? QByteArrayView(contaEmFalta(conta)) : descricao);
            for (const char *morada : {"BillingAddress", t.envio}) {
                xml.AbrirElemento(3, morada);
                xml.EscreverElemento(4, "AddressDetail", kDesconhecido);
                xml.EscreverElemento(4, "City", kDesconhecido);
                xml.EscreverElemento(4, "PostalCode", kDesconhecido);
                xml.EscreverElemento(4, "Country", vazio(pais) ? QByteArrayView("PT") : pais);
                xml.FecharElemento(3, morada);
            }
            xml.EscreverElemento(3, "SelfBillingIndicator", QByteArrayView("0"));
            xml.FecharElemento(2, t.elemento);
        }
    }

    static const char *const regioes[] = {"PT", "PT-MA", "PT-AC"};
    struct Taxa {
        const char *codigo;
        const char *descricao;
        int percentagem;
    };
    xml.AbrirElemento(2, "TaxTable");
    for (const Taxa &t : {Taxa{"NOR", "Normal", o.taxaNormal}, Taxa{"INT", "Intermedia", o.taxaIntermedia},
                          Taxa{"RED", "Reduzida", o.taxaReduzida}, Taxa{"ISE", "Isenta", 0}}) {
        xml.AbrirElemento(3, "TaxTableEntry");
        xml.EscreverElemento(4, "TaxType", QByteArrayView("IVA"));
        xml.EscreverElemento(4, "TaxCountryRegion", QByteArrayView(regioes[qBound(0, o.regiaoIva, 2)]));
        xml.EscreverElemento(4, "TaxCode", QByteArrayView(t.codigo));
        xml.EscreverElemento(4, "Description", QByteArrayView(t.descricao));
        xml.EscreverElemento(4, "TaxPercentage", qint64(t.percentagem));
        xml.FecharElemento(3, "TaxTableEntry");
    }
    xml.FecharElemento(2, "TaxTable");
    xml.FecharElemento(1, "MasterFiles");

    Totais totais = somarDocumentos(livros, passo);
    xml.AbrirElemento(1, "GeneralLedgerEntries");
    xml.EscreverElemento(2, "NumberOfEntries", totais.transaccoes);
    xml.EscreverDinheiro(2, "TotalDebit", totais.debito);
    xml.EscreverDinheiro(2, "TotalCredit", totais.credito);
    {
        Escrita escrita(xml, m_diarios, o.ano);
        escrita.Escrever(livros, passo);
        r.itens += escrita.linhas;
    }
    r.desequilibrados = std::move(totais.desequilibrados);
    xml.FecharElemento(1, "GeneralLedgerEntries");
    xml.FecharFicheiroXml();

    saida.Concluir();
    passo.finish();
    r.substituidos = xml.Substituidos();
    return r;
}
