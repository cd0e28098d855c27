#include "exchange/vendas/importacao_vendas.h"

#include "core/helpers/numbers.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/gravador_movimentos.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/dbf/dbf_reader.h"
#include "platform/ui/progress.h"

#include <QHash>

#include <array>

namespace
{

// A customer of the customer table.
struct Cliente {
    QString nome;
    QString contribuinte;
    QString pais;
};

// The customer table by customer number.
QHash<qint64, Cliente> lerClientes(const QString &caminho)
{
    const dbf::Reader t(caminho);
    t.requireRecordCount();
    const int cnum = t.requireField(QStringLiteral("CNUM"));
    const int cnom = t.requireField(QStringLiteral("CNOM"));
    const int ccontrib = t.requireField(QStringLiteral("CCONTRIB"));
    const int cpais = t.requireField(QStringLiteral("CPAIS"));
    QHash<qint64, Cliente> clientes;
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.isDeleted(r))
            continue;
        const auto numero = t.integer(r, cnum);
        if (!numero)
            t.fail(r, cnum, QStringLiteral("falta o número do cliente"));
        // The first of a number is the one found, as a search would.
        if (!clientes.contains(*numero))
            clientes.insert(*numero, Cliente{t.text(r, cnom), t.text(r, ccontrib), t.text(r, cpais)});
    }
    return clientes;
}

// The fields of the history table, found once.
struct CamposHistorico {
    explicit CamposHistorico(const dbf::Reader &t)
        : tip(t.requireField(QStringLiteral("SicTip"))), cli(t.requireField(QStringLiteral("SicCli"))),
          doc(t.requireField(QStringLiteral("SicDoc"))), val(t.requireField(QStringLiteral("SicVal"))),
          dat(t.requireField(QStringLiteral("SicDat"))), inc{t.requireField(QStringLiteral("SicInc0")),
                                                             t.requireField(QStringLiteral("SicInc1")),
                                                             t.requireField(QStringLiteral("SicInc2")),
                                                             t.requireField(QStringLiteral("SicInc3"))},
          iva{-1, t.requireField(QStringLiteral("SicIva1")), t.requireField(QStringLiteral("SicIva2")),
              t.requireField(QStringLiteral("SicIva3"))},
          preco(t.requireField(QStringLiteral("SicPreco")))
    {
    }
    int tip, cli, doc, val, dat;
    std::array<int, 4> inc;
    std::array<int, 4> iva;
    int preco;
};

// One document being written.
class Documento
{
public:
    Documento(GravadorMovimentos &gravador, const DefinicoesVendas &c, const ParametrosImportacaoVendas &p,
              qint64 numero, QDate data, const dbf::Reader &historico, int registo)
        : m_gravador(gravador), m_contas(c), m_parametros(p), m_numero(numero), m_data(data), m_historico(historico),
          m_registo(registo)
    {
    }

    QString descricao;

    void Lancar(bool debito, const QString &conta, Money valor)
    {
        LinhaFicheiroMov l;
        l.MovCon = conta;
        l.MovMes = m_data.month();
        l.MovDia = m_data.day();
        l.MovDiario = m_parametros.diario;
        l.MovNint = m_numero;
        l.MovDes = descricao.left(30);
        l.MovDeb = debito;
        l.MovValor = valor;
        l.MovTipo = QStringLiteral("I");
        l.MovDataLan = m_parametros.dataTrabalho;
        try {
            m_gravador.Inserir(l, AutoOpenedDescription);
        } catch (const SaldoForaDoLimite &e) {
            m_historico.fail(m_registo, -1, e.razao());
        }
    }

    // The bases and VAT of the document on one side: the sales credits, or
    // with `devolucao` the returns debits.
    void LancarVendas(const std::array<Money, 4> &inc, const std::array<Money, 4> &iva, qint64 preco, bool devolucao)
    {
        const DefinicoesVendas &c = m_contas;
        const QString vendas[4] = {devolucao ? c.devIse : c.venIse, devolucao ? c.devRed : c.venRed,
                                   devolucao ? c.devInt : c.venInt, devolucao ? c.devNor : c.venNor};
        const QString contasIva[4] = {QString(), devolucao ? c.ivaDev : c.ivaRed, devolucao ? c.ivaDev : c.ivaInt,
                                      devolucao ? c.ivaDev : c.ivaNor};
        if (inc[0] > Money())
            Lancar(devolucao, vendas[0], inc[0]);
        for (int n = 1; n <= 3; ++n) {
            if (inc[n] > Money() && iva[n] > Money()) {
                // From price mode 5 on, the bases include their VAT.
                Lancar(devolucao, vendas[n], preco < 5 ? inc[n] : inc[n] - iva[n]);
                Lancar(devolucao, contasIva[n], iva[n]);
            }
        }
    }

private:
    GravadorMovimentos &m_gravador;
    const DefinicoesVendas &m_contas;
    const ParametrosImportacaoVendas &m_parametros;
    qint64 m_numero;
    QDate m_data;
    const dbf::Reader &m_historico; // the document's record names it in messages
    int m_registo;
};

// Opens the customer's account from the customer table, or completes its
// tax number when it has none.
class ContasClientes
{
public:
    ContasClientes(db::Database &firma, QHash<qint64, Cliente> clientes, ui::Progress &notas)
        : m_clientes(std::move(clientes)), m_notas(notas),
          m_ler(firma, QStringLiteral("SELECT COALESCE(PlaContrib, '') FROM PLA_GER WHERE PlaCon = :c")),
          m_completar(firma, QStringLiteral("UPDATE PLA_GER SET PlaPais = :pais, PlaContrib = :contrib "
                                            "WHERE PlaCon = :c")),
          m_criar(firma, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib) "
                                        "VALUES ('M', :c, :des, :pais, :contrib)"))
    {
    }

    qint64 novas = 0;
    qint64 completadas = 0;

    void AbrirContaCliente(const QString &conta, qint64 cliente)
    {
        m_ler.bind(":c", conta);
        const bool existe = m_ler.step();
        const QString contribuinte = existe ? m_ler.asString(0) : QString();
        m_ler.reset();
        if (existe && !contribuinte.trimmed().isEmpty())
            return;
        const auto c = m_clientes.constFind(cliente);
        // Not in the customer table: the balance engine opens the account
        // and says so.
        if (c == m_clientes.constEnd())
            return;
        const QString pais = c->pais.trimmed().isEmpty() ? QStringLiteral("PT") : c->pais.trimmed().toUpper();
        const QString nif =
            c->contribuinte.trimmed().isEmpty() ? QString() : QString::number(DigitosParaInteiro(c->contribuinte));
        if (existe) {
            if (nif.isEmpty())
                return;
            m_completar.bind(":c", conta).bind(":pais", pais).bind(":contrib", nif).exec();
            ++completadas;
            m_notas.note(QStringLiteral(" - Contrib. Actualizado: ") + conta + QLatin1Char(' ') + c->nome);
        } else {
            m_criar.bind(":c", conta).bind(":des", c->nome.left(50)).bind(":pais", pais.left(2)).bind(":contrib", nif);
            m_criar.exec();
            ++novas;
            m_notas.note(QStringLiteral(" - Nova conta: ") + conta + QLatin1Char(' ') + c->nome);
        }
    }

private:
    QHash<qint64, Cliente> m_clientes;
    ui::Progress &m_notas;
    db::Statement m_ler;
    db::Statement m_completar;
    db::Statement m_criar;
};

} // namespace

QString NomeTabelaVendas(const QString &contribuinte, int ano, int periodo, bool dataIncluida, const QString &tabela)
{
    QString nome = QStringLiteral("SNC_%1").arg(DigitosParaInteiro(contribuinte));
    if (dataIncluida)
        nome += QStringLiteral("_%1-%2").arg(ano, 4, 10, QLatin1Char('0')).arg(periodo, 2, 10, QLatin1Char('0'));
    return nome + QLatin1Char('_') + tabela + QStringLiteral(".dbf");
}

QString ContaCliente(const QString &prefixo, qint64 cliente, int digitos)
{
    const QString numero = QString::number(cliente);
    if (digitos < 1)
        return prefixo + numero;
    return prefixo + (QStringLiteral("000000000") + numero).right(digitos);
}

ResultadoImportacaoVendas ImportarVendas(db::Database &firma, const QString &cliHis, const QString &cliMes,
                                         const DefinicoesVendas &c, const ParametrosImportacaoVendas &p,
                                         ui::Progress &notas)
{
    notas.note(InicioImportacaoMov);
    const dbf::Reader historico(cliHis);
    historico.requireRecordCount();
    const CamposHistorico f(historico);
    notas.setRange(0, historico.recordCount());

    db::Transaction transaccao(firma);
    ContasClientes clientes(firma, lerClientes(cliMes), notas);
    GravadorMovimentos gravador(firma, p.limiteIntermedias, notas, p.bloqueios);
    ResultadoImportacaoVendas r;
    qint64 numero = p.primeiroNumero;
    for (int i = 0; i < historico.recordCount(); ++i) {
        notas.setPosition(i);
        if (i % 256 == 0)
            notas.processEvents();
        if (historico.isDeleted(i))
            continue;
        const qint64 tipo = historico.integer(i, f.tip).value_or(0);
        if (tipo != 11 && tipo != 12 && tipo != 16 && tipo != 13 && tipo != 15 && tipo != 31 && tipo != 40)
            continue;
        const QDate data = historico.date(i, f.dat);
        if (!data.isValid())
            historico.fail(i, f.dat, QStringLiteral("falta a data do documento"));
        const qint64 cliente = historico.integer(i, f.cli).value_or(0);
        const Money valor = historico.money(i, f.val);
        std::array<Money, 4> inc, iva;
        for (int n = 0; n <= 3; ++n) {
            inc[n] = historico.money(i, f.inc[n]);
            if (n > 0)
                iva[n] = historico.money(i, f.iva[n]);
        }
        const qint64 preco = historico.integer(i, f.preco).value_or(0);
        const QString documento = historico.text(i, f.doc);

        Documento d(gravador, c, p, numero, data, historico, i);
        auto descricao = [&](const QString &tipoDocumento) {
            d.descricao = tipoDocumento + QLatin1Char(' ') + documento;
        };
        auto cliente_ = [&](const QString &prefixo) {
            const QString k = ContaCliente(prefixo, cliente, c.padLeft);
            clientes.AbrirContaCliente(k, cliente);
            return k;
        };
        switch (tipo) {
        case 11: { // invoice
            descricao(c.desFat);
            const QString k = cliente_(c.preFat);
            d.Lancar(true, k, valor);
            d.LancarVendas(inc, iva, preco, false);
            break;
        }
        case 12:
        case 16: // cash sale
            descricao(c.desVD);
            if (cliente < 1) {
                d.Lancar(true, c.genVD, valor);
                d.LancarVendas(inc, iva, preco, false);
            } else {
                const QString k = cliente_(c.preVD);
                d.Lancar(true, k, valor);
                d.LancarVendas(inc, iva, preco, false);
                d.Lancar(true, c.genVD, valor);
                d.Lancar(false, k, valor);
            }
            break;
        case 13:
        case 15: // counter sale
            descricao(c.desVB);
            d.Lancar(true, c.genVB, valor);
            d.LancarVendas(inc, iva, preco, false);
            break;
        case 31: { // receipt
            descricao(c.desRec);
            const QString k = cliente_(c.preRec);
            d.Lancar(false, k, valor);
            d.Lancar(true, c.genRec, valor);
            break;
        }
        case 40: // credit note
            descricao(c.desNC);
            if (cliente < 1)
                d.Lancar(false, c.genVD, valor);
            else
                d.Lancar(false, cliente_(c.preNC), valor);
            d.LancarVendas(inc, iva, preco, true);
            break;
        }
        ++numero;
        ++r.documentos;
    }
    gravador.ExigirPeriodosLivres();
    transaccao.commit();
    notas.setPosition(historico.recordCount());
    gravador.Concluir();
    r.importadas = gravador.importadas();
    r.contasNovas = clientes.novas;
    r.contasCompletadas = clientes.completadas;
    return r;
}
