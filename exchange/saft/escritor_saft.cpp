#include "exchange/saft/escritor_saft.h"

#include "core/charts/step_progress.h"
#include "core/helpers/text.h"
#include "exchange/ficheiro_saida.h"
#include "exchange/fraccoes_centimo.h"
#include "exchange/saft/escritor_xml.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/progress.h"

#include <algorithm>
#include <charconv>

namespace
{

// The rows of the general chart and of the journal, read in the order of
// their indexes (code; journal, period, day, document), with the row id
// last so that equal keys always come in the order they were written.
const QString kSqlPlano =
    QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, PLADEB0, PLACRE0 FROM PLA_GER ORDER BY PlaCon");
const QString kSqlTerceiros = QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib, PlaNumGes "
                                             "FROM PLA_GER WHERE PlaCon >= :prefixo ORDER BY PlaCon");
const QString kSqlMovimentos =
    QStringLiteral("SELECT MovDiario, MovMes, MovDia, MovNint, MovCon, MovDes, MovDeb, MovValor FROM PLA_MOV "
                   "ORDER BY MovDiario, MovMes, MovDia, MovNint, rowid");

const QByteArray kHora("T10:00:00.00");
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

// One journal line as both passes read it. The texts are views into the
// statement's current row, valid until the next row is read.
struct Movimento {
    int diario = 0;
    int mes = 0;
    int dia = 0;
    qint64 nint = 0;
    QByteArrayView conta;
    QByteArrayView descricao;
    bool debito = false;
    Money valor;

    // Lines of the opening period and lines without an account are not
    // in the file.
    bool contada() const { return mes > 0 && !vazio(conta); }
};

class LeitorMovimentos
{
public:
    LeitorMovimentos(db::Database &firma, StepProgress &progresso)
        : m_query(firma, kSqlMovimentos), m_progresso(progresso)
    {
    }

    bool Proxima()
    {
        if (!m_query.step())
            return false;
        m_progresso.advance();
        m_linha.diario = int(m_query.asInteger(0));
        m_linha.mes = int(m_query.asInteger(1));
        m_linha.dia = int(m_query.asInteger(2));
        m_linha.nint = m_query.asInteger(3);
        m_linha.conta = m_query.asUtf8(4);
        m_linha.descricao = m_query.asUtf8(5);
        m_linha.debito = m_query.asBool(6);
        m_linha.valor = m_query.asMoney(7);
        return true;
    }
    const Movimento &Linha() const { return m_linha; }

private:
    db::Statement m_query;
    StepProgress &m_progresso;
    Movimento m_linha;
};

// The grouping of the journal lines, the one both passes follow so that
// the count written before the transactions is the count of what follows.
// A journal runs while the journal code stays the same; a transaction
// starts at a counted line and takes the lines that follow while the
// period and the document number stay those of its first line (the
// journal is not compared there); lines that do not count are passed over.
template <class Visitante> void PercorrerMovimentos(LeitorMovimentos &leitor, Visitante &v)
{
    bool ha = leitor.Proxima();
    const Movimento &l = leitor.Linha();
    while (ha) {
        if (!l.contada()) {
            ha = leitor.Proxima();
            continue;
        }
        const int diario = l.diario;
        v.AbrirDiario(l);
        while (ha && l.diario == diario) {
            if (!l.contada()) {
                ha = leitor.Proxima();
                continue;
            }
            const int mes = l.mes;
            const qint64 nint = l.nint;
            v.AbrirTransaccao(l);
            int ordinal = 0;
            while (ha && l.mes == mes && l.nint == nint) {
                if (l.contada())
                    v.Linha(l, ++ordinal);
                ha = leitor.Proxima();
            }
            v.FecharTransaccao();
        }
        v.FecharDiario();
    }
}

// Pass 1: the totals and the number of transactions.
struct Totais {
    qint64 transaccoes = 0;
    Money debito;
    Money credito;

    void AbrirDiario(const Movimento &) {}
    void AbrirTransaccao(const Movimento &) { ++transaccoes; }
    void Linha(const Movimento &m, int) { (m.debito ? debito : credito) += m.valor; }
    void FecharTransaccao() {}
    void FecharDiario() {}
};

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

    void FecharTransaccao() { m_xml.FecharElemento(3, "Transaction"); }
    void FecharDiario() { m_xml.FecharElemento(2, "Journal"); }

private:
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
    RecusarFraccoesDeCentimo(m_firma);
    const qint64 contas = m_firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toLongLong();
    const qint64 movimentos = m_firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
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
    xml.EscreverElemento(2, "CompanyID",
                         EstaVazio(f.FirCrcNum) ? QString::number(f.FirContrib)
                                                : Aparar(f.FirCrcLoc) + QLatin1Char(' ') + Aparar(f.FirCrcNum));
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
        db::Statement q(m_firma, kSqlPlano);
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
        db::Statement q(m_firma, kSqlTerceiros);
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

    Totais totais;
    {
        LeitorMovimentos leitor(m_firma, passo);
        PercorrerMovimentos(leitor, totais);
    }
    xml.AbrirElemento(1, "GeneralLedgerEntries");
    xml.EscreverElemento(2, "NumberOfEntries", totais.transaccoes);
    xml.EscreverDinheiro(2, "TotalDebit", totais.debito);
    xml.EscreverDinheiro(2, "TotalCredit", totais.credito);
    {
        LeitorMovimentos leitor(m_firma, passo);
        Escrita escrita(xml, m_diarios, o.ano);
        PercorrerMovimentos(leitor, escrita);
        r.itens += escrita.linhas;
    }
    xml.FecharElemento(1, "GeneralLedgerEntries");
    xml.FecharFicheiroXml();

    saida.Concluir();
    passo.finish();
    r.substituidos = xml.Substituidos();
    return r;
}
