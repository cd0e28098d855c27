#include "exchange/conversao/linhas_conversao.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

QList<LinhaConversao> LerLinhasConversao(db::Database &firma)
{
    QList<LinhaConversao> linhas;
    db::Statement q(firma, QStringLiteral("SELECT rowid, PlaTip, PlaConV7, PlaDesV7, PlaCon, PlaDes, PlaContrib, "
                                          "PlaStatus, PlaImportar FROM POC_Converte ORDER BY PlaConV7, rowid"));
    while (q.step()) {
        LinhaConversao l;
        l.rowId = q.asInteger(0);
        l.PlaTip = q.asString(1);
        l.PlaConV7 = q.asString(2);
        l.PlaDesV7 = q.asString(3);
        l.PlaCon = q.asString(4);
        l.PlaDes = q.asString(5);
        l.PlaContrib = q.asInteger(6);
        l.PlaStatus = int(q.asInteger(7));
        l.PlaImportar = q.asBool(8);
        linhas << l;
    }
    return linhas;
}

ChartSnc::ChartSnc(db::Database &firma) : m_firma(firma)
{
    db::Statement q(firma, QStringLiteral("SELECT PlaCon, PlaTip, PlaDes FROM PLA_GER"));
    while (q.step())
        m_contas.insert(q.asString(0), ContaSnc{q.asString(1), q.asString(2)});
}

std::optional<ContaSnc> ChartSnc::conta(const QString &codigo) const
{
    const auto it = m_contas.constFind(codigo);
    if (it == m_contas.constEnd())
        return std::nullopt;
    return *it;
}

void ChartSnc::mudarTipo(const QString &codigo, const QString &tipo)
{
    MudarTipoContaSnc(m_firma, codigo, tipo);
    const auto it = m_contas.find(codigo);
    if (it != m_contas.end())
        it->tipo = tipo;
}

void ChartSnc::inserir(const QString &codigo, const QString &tipo, const QString &descricao,
                       const QString &contribuinte)
{
    if (m_contas.contains(codigo))
        return;
    m_firma.insert(QStringLiteral("PLA_GER"), {{QStringLiteral("PlaTip"), tipo},
                                               {QStringLiteral("PlaCon"), codigo},
                                               {QStringLiteral("PlaDes"), descricao},
                                               {QStringLiteral("PlaContrib"), contribuinte}});
    m_contas.insert(codigo, ContaSnc{tipo, descricao});
}

QString SemBrancosAEsquerda(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    return texto.mid(i);
}
