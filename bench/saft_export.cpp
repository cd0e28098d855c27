// The SAF-T (PT) export of a company-year of 1,000,000 journal lines
// (and of 100,000, to show that memory does not grow with the lines):
// through EscritorSaft, and through a plain loop with the bare C API that
// runs the same queries and writes the same bytes. Both files are compared
// once. Each run reports the process's peak resident memory during the
// export (VmHWM after resetting it), in MiB.
#include "exchange/saft/escritor_saft.h"
#include "platform/db/database.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace
{

struct Ano {
    QTemporaryDir dir;
    QString firma;
};

// A company-year from the installation's empty company template (the
// Portuguese chart) with `linhas` lines in documents of four lines.
const Ano &ano(int linhas)
{
    static std::map<int, std::unique_ptr<Ano>> anos;
    auto &a = anos[linhas];
    if (a)
        return *a;
    a = std::make_unique<Ano>();
    a->firma = a->dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    QFile::copy(QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"), a->firma);
    QFile(a->firma).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    sqlite3_open(a->firma.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO PLA_MOV (MovDiario, MovMes, MovDia, MovNint, MovCon, MovDes, MovDeb, MovValor, "
                       "MovTipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    const char *const contas[] = {"2111", "2211", "6221", "711", "2432", "11", "1211", "6222"};
    const char *const descricoes[] = {"Fatura n.º %d de fornecedor", "Venda a dinheiro %d", "Pagamento & recibo %d",
                                      "Depósito bancário %d"};
    std::mt19937 g(101);
    char texto[64];
    for (int i = 0; i < linhas; ++i) {
        const int doc = i / 4;
        const int mes = 1 + (doc % 12);
        std::snprintf(texto, sizeof texto, descricoes[doc % 4], doc);
        sqlite3_bind_int(ins, 1, 1 + doc % 7);
        sqlite3_bind_int(ins, 2, mes);
        sqlite3_bind_int(ins, 3, 1 + (doc * 7) % 28);
        sqlite3_bind_int64(ins, 4, doc / 12 + 1);
        sqlite3_bind_text(ins, 5, contas[g() % 8], -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 6, texto, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 7, i % 2 == 0);
        sqlite3_bind_int64(ins, 8, qint64(1 + g() % 1000000) * 100);
        sqlite3_bind_text(ins, 9, i % 2 == 0 ? "1" : "2", -1, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return *a;
}

OpcoesSaft opcoes()
{
    OpcoesSaft o;
    o.firma = {QStringLiteral("Sapataria Central, Lda"),
               QStringLiteral("Rua Direita, 10"),
               QStringLiteral("Évora"),
               QStringLiteral("7000-001"),
               501234567,
               QString(),
               QString()};
    o.ano = 2024;
    o.dataTrabalho = QDate(2024, 12, 31);
    o.versao = QStringLiteral("8.1.11");
    o.contribuinteProdutor = QStringLiteral("509999999");
    o.emailProdutor = QStringLiteral("saft@tremonvalde.pt");
    return o;
}

const DescricoesDiarios kDiarios = {{1, QStringLiteral("Operações Diversas")},
                                    {2, QStringLiteral("Vendas")},
                                    {3, QStringLiteral("Compras")},
                                    {4, QStringLiteral("Caixa")},
                                    {5, QStringLiteral("Bancos")},
                                    {6, QStringLiteral("Salários")},
                                    {7, QStringLiteral("Regularizações")}};

// Peak resident memory: reset before the work, read after it.
void reiniciarPico()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
double picoMiB()
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmHWM:", 0) == 0)
            return std::stod(linha.substr(6)) / 1024.0;
    return 0;
}

// ---- the plain loop -----------------------------------------------------

struct Plano {
    std::string b;
    FILE *f;
    void despejar(bool fim = false)
    {
        if (b.size() >= 256 * 1024 || fim) {
            std::fwrite(b.data(), 1, b.size(), f);
            b.clear();
        }
    }
    void ind(int n) { b.append(size_t(2 * n), ' '); }
    void abre(int n, const char *e)
    {
        ind(n);
        b += '<';
        b += e;
        b += ">\r\n";
    }
    void fecha(int n, const char *e)
    {
        ind(n);
        b += "</";
        b += e;
        b += ">\r\n";
        despejar();
    }
    // Trimmed, "&<>" replaced, UTF-8 to windows-1252 for the Latin-1 range.
    void valor(const unsigned char *s, int n)
    {
        int i = 0;
        while (n > 0 && s[n - 1] <= ' ')
            --n;
        while (i < n && s[i] <= ' ')
            ++i;
        for (; i < n; ++i) {
            unsigned char c = s[i];
            if (c == '&')
                b += 'e';
            else if (c == '<')
                b += char(0xAB);
            else if (c == '>')
                b += char(0xBB);
            else if (c < ' ')
                b += ' ';
            else if (c < 0x80)
                b += char(c);
            else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
                b += char(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
                ++i;
            } else
                b += '?';
        }
    }
    void folha(int n, const char *e, const unsigned char *s, int len)
    {
        ind(n);
        b += '<';
        b += e;
        b += '>';
        valor(s, len);
        b += "</";
        b += e;
        b += ">\r\n";
        despejar();
    }
    void folha(int n, const char *e, const std::string &s)
    {
        folha(n, e, reinterpret_cast<const unsigned char *>(s.data()), int(s.size()));
    }
    static std::string dinheiro(sqlite3_int64 raw)
    {
        const sqlite3_int64 c = raw / 100;
        char t[32];
        std::snprintf(t, sizeof t, "%s%lld.%02lld", c < 0 ? "-" : "", (long long)(c < 0 ? -c : c) / 100,
                      (long long)(c < 0 ? -c : c) % 100);
        return t;
    }
};

const unsigned char *txt(sqlite3_stmt *s, int c)
{
    const unsigned char *t = sqlite3_column_text(s, c);
    return t ? t : reinterpret_cast<const unsigned char *>("");
}
bool vazio(sqlite3_stmt *s, int c)
{
    const unsigned char *t = txt(s, c);
    for (int i = 0, n = sqlite3_column_bytes(s, c); i < n; ++i)
        if (t[i] > ' ')
            return false;
    return true;
}

void cicloSimples(const QString &firma, const QString &saida)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(firma.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The page cache the program's connections use, so that memory compares.
    sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    Plano p{{}, std::fopen(saida.toUtf8().constData(), "wb")};
    const OpcoesSaft o = opcoes();
    p.b += "<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n<AuditFile "
           "xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.01_01\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n";
    const auto u = [](const QString &s) { return s.toUtf8().toStdString(); };
    p.abre(1, "Header");
    p.folha(2, "AuditFileVersion", "1.01_01");
    p.folha(2, "CompanyID", std::to_string(o.firma.FirContrib));
    p.folha(2, "TaxRegistrationNumber", std::to_string(o.firma.FirContrib));
    p.folha(2, "TaxAccountingBasis", "C");
    p.folha(2, "CompanyName", u(o.firma.FirNome));
    p.abre(2, "CompanyAddress");
    p.folha(3, "AddressDetail", u(o.firma.FirMorada));
    p.folha(3, "City", u(o.firma.FirLocal));
    p.folha(3, "PostalCode", u(o.firma.FirCodPostal));
    p.folha(3, "Country", "PT");
    p.fecha(2, "CompanyAddress");
    p.folha(2, "FiscalYear", "2024");
    p.folha(2, "StartDate", "2024-01-01");
    p.folha(2, "EndDate", "2024-12-31");
    p.folha(2, "CurrencyCode", "EUR");
    p.folha(2, "DateCreated", "2024-12-31");
    p.folha(2, "TaxEntity", "Sede");
    p.folha(2, "ProductCompanyTaxID", u(o.contribuinteProdutor));
    p.folha(2, "SoftwareCertificateNumber", "0");
    p.folha(2, "ProductID", "PelkoSNC/Tremonvalde Lda");
    p.folha(2, "ProductVersion", u(o.versao));
    p.folha(2, "Email", u(o.emailProdutor));
    p.fecha(1, "Header");
    p.abre(1, "MasterFiles");
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT PlaTip, PlaCon, PlaDes, PLADEB0, PLACRE0 FROM PLA_GER ORDER BY PlaCon", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (vazio(s, 2) && std::string(reinterpret_cast<const char *>(txt(s, 0))) == "I")
            continue;
        p.abre(2, "GeneralLedger");
        p.folha(3, "AccountID", txt(s, 1), sqlite3_column_bytes(s, 1));
        if (vazio(s, 2))
            p.folha(3, "AccountDescription",
                    "* Conta N\xC2\xBA " + std::string(reinterpret_cast<const char *>(txt(s, 1))) + " *");
        else
            p.folha(3, "AccountDescription", txt(s, 2), sqlite3_column_bytes(s, 2));
        p.folha(3, "OpeningDebitBalance", Plano::dinheiro(sqlite3_column_int64(s, 3)));
        p.folha(3, "OpeningCreditBalance", Plano::dinheiro(sqlite3_column_int64(s, 4)));
        p.fecha(2, "GeneralLedger");
    }
    sqlite3_finalize(s);
    for (const bool cliente : {true, false}) {
        sqlite3_prepare_v2(db,
                           "SELECT PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib, PlaNumGes FROM PLA_GER "
                           "WHERE PlaCon >= ? ORDER BY PlaCon",
                           -1, &s, nullptr);
        const char *prefixo = cliente ? "211" : "221";
        sqlite3_bind_text(s, 1, prefixo, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char *>(txt(s, 1))).rfind(prefixo, 0) == 0) {
            if (std::string(reinterpret_cast<const char *>(txt(s, 0))) != "M")
                continue;
            const char *el = cliente ? "Customer" : "Supplier";
            p.abre(2, el);
            p.folha(3, cliente ? "CustomerID" : "SupplierID", txt(s, 1), sqlite3_column_bytes(s, 1));
            const sqlite3_int64 ng = sqlite3_column_int64(s, 5);
            p.folha(3, "AccountID", ng > 0 ? std::to_string(ng) : std::string("Desconhecido"));
            if (vazio(s, 4))
                p.folha(3, cliente ? "CustomerTaxID" : "SupplierTaxID", cliente ? "999999990" : "Desconhecido");
            else
                p.folha(3, cliente ? "CustomerTaxID" : "SupplierTaxID", txt(s, 4), sqlite3_column_bytes(s, 4));
            p.folha(3, "CompanyName", txt(s, 2), sqlite3_column_bytes(s, 2));
            for (const char *m : {"BillingAddress", cliente ? "ShipToAddress" : "ShipFromAddress"}) {
                p.abre(3, m);
                p.folha(4, "AddressDetail", "Desconhecido");
                p.folha(4, "City", "Desconhecido");
                p.folha(4, "PostalCode", "Desconhecido");
                if (vazio(s, 3))
                    p.folha(4, "Country", "PT");
                else
                    p.folha(4, "Country", txt(s, 3), sqlite3_column_bytes(s, 3));
                p.fecha(3, m);
            }
            p.folha(3, "SelfBillingIndicator", "0");
            p.fecha(2, el);
        }
        sqlite3_finalize(s);
    }
    p.abre(2, "TaxTable");
    const char *const taxas[][3] = {
        {"NOR", "Normal", "23"}, {"INT", "Intermedia", "13"}, {"RED", "Reduzida", "6"}, {"ISE", "Isenta", "0"}};
    for (const auto &t : taxas) {
        p.abre(3, "TaxTableEntry");
        p.folha(4, "TaxType", "IVA");
        p.folha(4, "TaxCountryRegion", "PT");
        p.folha(4, "TaxCode", t[0]);
        p.folha(4, "Description", t[1]);
        p.folha(4, "TaxPercentage", t[2]);
        p.fecha(3, "TaxTableEntry");
    }
    p.fecha(2, "TaxTable");
    p.fecha(1, "MasterFiles");

    // The same queries as the writer: the check for fractions of a cent,
    // the documents in (period, number) order, the walk in the index's
    // order and each document read whole at its first line.
    const std::string contadas =
        " FROM PLA_MOV WHERE MovMes > 0 AND TRIM(COALESCE(MovCon, ''), char(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
        "13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32)) <> ''";
    sqlite3_prepare_v2(db,
                       "SELECT MovMes, MovNint, MovCon, MovValor FROM PLA_MOV WHERE typeof(MovValor) = 'real' OR "
                       "MovValor % 100 <> 0 ORDER BY MovMes, MovNint, rowid",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
    // Pass 1: totals and transactions.
    sqlite3_prepare_v2(db,
                       ("SELECT MovMes, MovNint, MovDeb, MovValor" + contadas + " ORDER BY MovMes, MovNint").c_str(),
                       -1, &s, nullptr);
    sqlite3_int64 deb = 0, cre = 0, n = 0;
    int mes = -1, diario = -1;
    sqlite3_int64 nint = -1;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int m = sqlite3_column_int(s, 0);
        const sqlite3_int64 k = sqlite3_column_int64(s, 1);
        if (m != mes || k != nint) {
            ++n;
            mes = m;
            nint = k;
        }
        (sqlite3_column_int(s, 2) ? deb : cre) += sqlite3_column_int64(s, 3);
    }
    sqlite3_finalize(s);
    p.abre(1, "GeneralLedgerEntries");
    p.folha(2, "NumberOfEntries", std::to_string(n));
    p.folha(2, "TotalDebit", Plano::dinheiro(deb));
    p.folha(2, "TotalCredit", Plano::dinheiro(cre));
    // Pass 2.
    sqlite3_prepare_v2(
        db, ("SELECT MovMes, MovNint" + contadas + " ORDER BY MovDiario, MovMes, MovDia, MovNint, rowid").c_str(), -1,
        &s, nullptr);
    sqlite3_stmt *doc = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT MovDiario, MovMes, MovDia, MovNint, MovCon, MovDes, MovDeb, MovValor" + contadas +
                        " AND MovMes = ? AND MovNint = ? ORDER BY MovDiario, MovDia, rowid")
                           .c_str(),
                       -1, &doc, nullptr);
    std::map<std::pair<int, sqlite3_int64>, sqlite3_int64> adiante;
    bool transaccao = false;
    std::string data;
    char t[96];
    bool ha = sqlite3_step(s) == SQLITE_ROW;
    while (ha) {
        mes = sqlite3_column_int(s, 0);
        nint = sqlite3_column_int64(s, 1);
        if (const auto it = adiante.find({mes, nint}); it != adiante.end()) {
            if (--it->second == 0)
                adiante.erase(it);
            ha = sqlite3_step(s) == SQLITE_ROW;
            continue;
        }
        sqlite3_reset(doc);
        sqlite3_bind_int(doc, 1, mes);
        sqlite3_bind_int64(doc, 2, nint);
        int ordinal = 0;
        while (sqlite3_step(doc) == SQLITE_ROW) {
            if (ordinal == 0) {
                const int d = sqlite3_column_int(doc, 0), dia = sqlite3_column_int(doc, 2);
                if (transaccao)
                    p.fecha(3, "Transaction");
                if (d != diario) {
                    if (diario >= 0)
                        p.fecha(2, "Journal");
                    p.abre(2, "Journal");
                    p.folha(3, "JournalID", std::to_string(d));
                    p.folha(3, "Description", u(kDiarios.at(d)));
                    diario = d;
                }
                transaccao = true;
                std::snprintf(t, sizeof t, "2024-%02d-%02d", mes, dia);
                data = t;
                p.abre(3, "Transaction");
                std::snprintf(t, sizeof t, "2024-%02d-%02d %d %lld", mes, dia, d, (long long)nint);
                p.folha(4, "TransactionID", t);
                p.folha(4, "Period", std::to_string(mes));
                p.folha(4, "TransactionDate", data);
                p.folha(4, "Description", txt(doc, 5), sqlite3_column_bytes(doc, 5));
                p.folha(4, "DocArchivalNumber", std::to_string(nint));
                p.folha(4, "TransactionType", "N");
                p.folha(4, "GLPostingDate", data + "T10:00:00.00");
                const std::string conta(reinterpret_cast<const char *>(txt(doc, 4)));
                if (conta.rfind("211", 0) == 0)
                    p.folha(4, "CustomerID", conta);
                else if (conta.rfind("221", 0) == 0)
                    p.folha(4, "SupplierID", conta);
            }
            p.abre(4, "Line");
            std::string registo = std::to_string(nint) + std::to_string(++ordinal);
            if (registo.size() > 10)
                registo = registo.substr(registo.size() - 10);
            p.folha(5, "RecordID", registo);
            p.folha(5, "AccountID", txt(doc, 4), sqlite3_column_bytes(doc, 4));
            p.folha(5, "SystemEntryDate", data + "T10:00:00.00");
            p.folha(5, "Description", txt(doc, 5), sqlite3_column_bytes(doc, 5));
            const bool debito = sqlite3_column_int(doc, 6);
            p.folha(5, debito ? "DebitAmount" : "CreditAmount", Plano::dinheiro(sqlite3_column_int64(doc, 7)));
            p.fecha(4, "Line");
        }
        int juntas = 0;
        do {
            ++juntas;
            ha = sqlite3_step(s) == SQLITE_ROW;
        } while (ha && sqlite3_column_int(s, 0) == mes && sqlite3_column_int64(s, 1) == nint);
        if (juntas < ordinal)
            adiante.emplace(std::make_pair(mes, nint), ordinal - juntas);
    }
    sqlite3_finalize(doc);
    sqlite3_finalize(s);
    if (transaccao) {
        p.fecha(3, "Transaction");
        p.fecha(2, "Journal");
    }
    p.fecha(1, "GeneralLedgerEntries");
    p.fecha(0, "AuditFile");
    p.despejar(true);
    std::fclose(p.f);
    sqlite3_close(db);
}

QByteArray conteudo(const QString &ficheiro)
{
    QFile f(ficheiro);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escritorSaft(benchmark::State &state)
{
    const Ano &a = ano(int(state.range(0)));
    db::Database firma;
    firma.open(a.firma, db::OpenMode::ReadOnly);
    const QString saida = a.dir.filePath(QStringLiteral("escritor.xml"));
    reiniciarPico();
    for (auto _ : state)
        EscritorSaft(firma, kDiarios, opcoes()).ExportarAuditFile(saida);
    state.counters["pico_MiB"] = picoMiB();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void cicloSimplesBench(benchmark::State &state)
{
    const Ano &a = ano(int(state.range(0)));
    const QString saida = a.dir.filePath(QStringLiteral("ciclo.xml"));
    reiniciarPico();
    for (auto _ : state)
        cicloSimples(a.firma, saida);
    state.counters["pico_MiB"] = picoMiB();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The plain loop is a fair yardstick only while it writes the same file.
    const QString escritor = a.dir.filePath(QStringLiteral("escritor.xml"));
    if (QFile::exists(escritor) && conteudo(escritor) != conteudo(saida))
        state.SkipWithError("the plain loop and EscritorSaft wrote different files");
}

} // namespace

BENCHMARK(escritorSaft)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cicloSimplesBench)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
