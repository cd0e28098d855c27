#include "reports/dialogs/recapitulativo.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "reports/runner/query_mapas.h"

#include <algorithm>

namespace
{

// Letters a to z in upper case, every other character as it is.
QString maiusculas(QString s)
{
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

QString semBrancosAFinal(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

bool noIntervalo(const QString &conta, const QString &ini, const QString &fim)
{
    return QString::compare(conta, ini) >= 0 && QString::compare(conta, fim) <= 0;
}

QStringList linhasDoMemo(const QString &memo)
{
    QString texto = memo;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = texto.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

IntervalosRecapitulativo IntervalosDoPlano(PaisPlano plano)
{
    QString clientes = QStringLiteral("211");
    QString fornecedores = QStringLiteral("221");
    switch (plano) {
    case PaisPlano::Angola:
        clientes = QStringLiteral("311");
        fornecedores = QStringLiteral("321");
        break;
    case PaisPlano::Mocambique:
        clientes = QStringLiteral("411");
        fornecedores = QStringLiteral("421");
        break;
    case PaisPlano::Portugal:
        break;
    }
    IntervalosRecapitulativo r;
    r.cliIni = clientes;
    r.cliFim = clientes + QStringLiteral("999");
    r.forIni = fornecedores;
    r.forFim = fornecedores + QStringLiteral("999");
    return r;
}

bool FiltrarDescritivo(const QStringList &lista, QChar lado, const QString &descritivo, bool debito)
{
    const QString d = maiusculas(semBrancosAFinal(descritivo)) + QString(20, u' ');
    for (const QString &entrada : lista) {
        QString e = maiusculas(semBrancosAFinal(entrada));
        if (e.isEmpty())
            continue;
        if (!e.startsWith(u'+')) {
            if (d.startsWith(e))
                return true;
            continue;
        }
        e.remove(0, 1);
        if (d.startsWith(e) && (lado == u'C' ? debito : !debito))
            return true;
    }
    return false;
}

std::vector<int> DiariosDaLista(const QStringList &lista, QChar lado)
{
    std::vector<int> diarios;
    for (const QString &entrada : lista) {
        const QString e = entrada.trimmed();
        if (e.isEmpty())
            continue;
        bool ok = false;
        const int n = e.toInt(&ok);
        if (!ok)
            throw ErroRecapitulativo(
                QStringLiteral("A lista de diários de %1 tem uma linha que não é um número: \"%2\".")
                    .arg(lado == u'C' ? QStringLiteral("clientes") : QStringLiteral("fornecedores"), entrada));
        if (n > 0)
            diarios.push_back(n);
    }
    return diarios;
}

std::vector<LinhaRecapitulativo> SeleccionarLinhasRecapitulativo(db::Database &firma, const IntervalosRecapitulativo &r,
                                                                 const FiltrosRecapitulativo &f)
{
    // The journal lists are read before the walk, so a bad entry stops
    // the print before anything is built.
    const std::vector<int> cliDiarios = f.cliDiariosTodos ? std::vector<int>() : DiariosDaLista(f.cliDiarios, u'C');
    const std::vector<int> forDiarios = f.forDiariosTodos ? std::vector<int>() : DiariosDaLista(f.forDiarios, u'F');
    auto filtrarDiario = [&](QChar lado, int diario) {
        if (lado == u'C' ? f.cliDiariosTodos : f.forDiariosTodos)
            return true;
        const std::vector<int> &lista = lado == u'C' ? cliDiarios : forDiarios;
        return std::find(lista.begin(), lista.end(), diario) != lista.end();
    };

    std::vector<LinhaRecapitulativo> out;
    db::Statement s(firma, QStringLiteral("SELECT MovCon, MovMes, MovDiario, MovNint, MovDes, MovDeb, MovValor "
                                          "FROM PLA_MOV ORDER BY rowid"));
    while (s.step()) {
        const QString conta = s.asString(0);
        const bool cliente = noIntervalo(conta, r.cliIni, r.cliFim);
        if (!(r.clientes && cliente) && !(r.fornecedores && noIntervalo(conta, r.forIni, r.forFim)))
            continue;
        // An account in both ranges is a customer's, whichever ranges print.
        const QChar lado = cliente ? u'C' : u'F';
        const bool debito = s.asBool(5);
        const Money valor = s.asMoney(6);
        const QString descritivo = s.asString(4);
        const int diario = int(s.asInteger(2));
        if (!FiltrarDescritivo(lado == u'C' ? f.cliDescritivos : f.forDescritivos, lado, descritivo, debito) ||
            !filtrarDiario(lado, diario))
            continue;
        LinhaRecapitulativo l;
        l.conta = conta;
        l.cliFor = lado;
        l.mes = int(s.asInteger(1));
        l.diario = diario;
        l.nint = s.asInteger(3);
        l.descritivo = descritivo;
        l.valor = (lado == u'C') == debito ? valor : -valor;
        out.push_back(std::move(l));
    }
    return out;
}

void CriarTabelaRecapitulativo(db::Database &firma, const std::vector<LinhaRecapitulativo> &linhas)
{
    TQueryMapas::ensureMemorySchema(firma);
    firma.exec(QStringLiteral("DROP TABLE IF EXISTS MEMORY.NewTable1"));
    firma.exec(QStringLiteral("CREATE TABLE MEMORY.NewTable1 (Conta VARCHAR(15), CliFor VARCHAR(1), \"Mês\" SMALLINT, "
                              "\"Diário\" SMALLINT, MovNint INTEGER, MovDes VARCHAR(30), Valor INTEGER DEFAULT 0)"));
    firma.exec(QStringLiteral("CREATE INDEX MEMORY.NewTable1_ixOrdem ON NewTable1 (Conta)"));
    db::Statement insert(firma, QStringLiteral("INSERT INTO MEMORY.NewTable1 VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const LinhaRecapitulativo &l : linhas) {
        insert.reset();
        insert.bind(1, l.conta).bind(2, QString(l.cliFor)).bind(3, l.mes).bind(4, l.diario);
        insert.bind(5, l.nint).bind(6, l.descritivo).bind(7, l.valor.raw());
        insert.exec();
    }
}

QString QueryRecapitulativo()
{
    // TotalConta: the account's lines on its side added up, for the
    // layout's annual threshold.
    return QStringLiteral("-- Moeda: Valor, TotalConta\n"
                          "SELECT   P1.PlaTip AS \"Tipo\",\n"
                          "         P1.PlaCon AS \"Conta\",\n"
                          "         P1.PlaDes AS \"Nome\",\n"
                          "         CASE WHEN IFNULL(P1.PlaPais, '') = '' THEN 'PT' ELSE P1.PlaPais END AS \"País\",\n"
                          "         P1.PlaContrib AS \"Contribuinte\",\n"
                          "         P2.CliFor, P2.\"Mês\", P2.\"Diário\", P2.MovNint, P2.MovDes, P2.Valor,\n"
                          "         SUM(P2.Valor) OVER (PARTITION BY P2.CliFor, P2.Conta) AS TotalConta\n"
                          "    FROM PLA_GER P1\n"
                          "   INNER JOIN MEMORY.NewTable1 P2\n"
                          "      ON (P1.PlaCon = P2.Conta)\n"
                          "ORDER BY P2.CliFor ASC, P1.PlaDes ASC, P2.Conta, P2.\"Mês\", P2.MovNint, P2.rowid");
}

FiltrosRecapitulativo LerFiltrosRecapitulativo(db::Database &comum)
{
    FiltrosRecapitulativo f;
    db::Statement s(comum, QStringLiteral("SELECT OP_CliDescritivos, OP_CliDiariosTodos, OP_CliDiarios, "
                                          "OP_ForDescritivos, OP_ForDiariosTodos, OP_ForDiarios "
                                          "FROM TabRecOeP ORDER BY rowid LIMIT 1"));
    if (!s.step())
        return f;
    f.cliDescritivos = linhasDoMemo(s.asString(0));
    f.cliDiariosTodos = s.asBool(1);
    f.cliDiarios = linhasDoMemo(s.asString(2));
    f.forDescritivos = linhasDoMemo(s.asString(3));
    f.forDiariosTodos = s.asBool(4);
    f.forDiarios = linhasDoMemo(s.asString(5));
    return f;
}
