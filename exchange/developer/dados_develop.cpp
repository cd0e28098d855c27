#include "exchange/developer/dados_develop.h"

#include "core/database/tdm.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <algorithm>

namespace
{

const QString kQuerys = QStringLiteral(" Querys ");
const QString kComum = QStringLiteral(" DB Comum ");
const QString kFirma = QStringLiteral(" DB Firma ");

bool ehQueryMapas(const QString &nome)
{
    return nome == QLatin1String("QueryMapas");
}

} // namespace

const std::vector<DataSetDevelop> &DataSetsDevelop()
{
    static const std::vector<DataSetDevelop> lista = [] {
        std::vector<DataSetDevelop> l;
        for (const char *n : {"QueryLanca", "QueryFirmas", "QueryMapas", "QueryStatus"})
            l.push_back({QString::fromLatin1(n), kQuerys, false});
        for (const char *n :
             {"tbUsers", "tbFirmas", "tbFirCtr", "tbTabLan", "tbTabDia", "tbTabPaises", "tbTabIvaMes", "tbTabIvaAno"})
            l.push_back({QString::fromLatin1(n), kComum, true});
        for (const char *n :
             {"tbPlaMov", "tbPlaGer", "tbPlaAna", "tbPlaCus", "tbConverte", "tbSelPlaGer", "tbSelPlaAna", "tbSelPlaCus",
              "tbPlaCusLanca", "tbPlaAnaLanca", "tbPlaGerLanca", "tbSelTabLan"})
            l.push_back({QString::fromLatin1(n), kFirma, true});
        return l;
    }();
    return lista;
}

const QStringList &OrdemAbrirFechar()
{
    static const QStringList ordem = {
        QStringLiteral("QueryLanca"),    QStringLiteral("QueryFirmas"),   QStringLiteral("QueryMapas"),
        QStringLiteral("QueryStatus"),   QStringLiteral("tbUsers"),       QStringLiteral("tbFirmas"),
        QStringLiteral("tbFirCtr"),      QStringLiteral("tbTabLan"),      QStringLiteral("tbTabDia"),
        QStringLiteral("tbTabIvaAno"),   QStringLiteral("tbTabIvaMes"),   QStringLiteral("tbTabPaises"),
        QStringLiteral("tbPlaMov"),      QStringLiteral("tbPlaGer"),      QStringLiteral("tbPlaAna"),
        QStringLiteral("tbPlaCus"),      QStringLiteral("tbConverte"),    QStringLiteral("tbSelPlaGer"),
        QStringLiteral("tbSelPlaAna"),   QStringLiteral("tbSelPlaCus"),   QStringLiteral("tbSelTabLan"),
        QStringLiteral("tbPlaGerLanca"), QStringLiteral("tbPlaAnaLanca"), QStringLiteral("tbPlaCusLanca"),
    };
    return ordem;
}

db::CursorBase *CursorDevelop(const QString &nome)
{
    if (!DM)
        return nullptr;
    const std::pair<const char *, db::CursorBase *> cursores[] = {
        {"tbUsers", &DM->tbUsers},         {"tbFirmas", &DM->tbFirmas},       {"tbFirCtr", &DM->tbFirCtr},
        {"tbTabLan", &DM->tbTabLan},       {"tbTabDia", &DM->tbTabDia},       {"tbTabPaises", &DM->tbTabPaises},
        {"tbTabIvaMes", &DM->tbTabIvaMes}, {"tbTabIvaAno", &DM->tbTabIvaAno}, {"tbPlaMov", &DM->tbPlaMov},
        {"tbPlaGer", &DM->tbPlaGer},       {"tbPlaAna", &DM->tbPlaAna},       {"tbPlaCus", &DM->tbPlaCus},
        {"tbConverte", &DM->tbConverte},   {"tbSelPlaGer", &DM->tbSelPlaGer}, {"tbSelPlaAna", &DM->tbSelPlaAna},
        {"tbSelPlaCus", &DM->tbSelPlaCus}, {"tbSelTabLan", &DM->tbSelTabLan}, {"TbPlaCONTROL", &DM->tbPlaCONTROL},
    };
    for (const auto &[n, c] : cursores)
        if (nome == QLatin1String(n))
            return c;
    return nullptr;
}

bool DataSetAberto(const QString &nome)
{
    if (ehQueryMapas(nome))
        return QueryMapas().Active();
    const db::CursorBase *c = CursorDevelop(nome);
    return c && c->isOpen();
}

bool ControlosDesactivados(const QString &nome)
{
    const db::CursorBase *c = CursorDevelop(nome);
    return c && c->controlsDisabled();
}

void AbrirFecharDataSet(const QString &nome, bool abrir, const ContextoMapa &contexto)
{
    if (DataSetAberto(nome) == abrir)
        return;
    if (ehQueryMapas(nome)) {
        if (abrir)
            AbrirQueryComProgresso(QueryMapas(), contexto);
        else
            QueryMapas().Close();
        return;
    }
    db::CursorBase *c = CursorDevelop(nome);
    if (!c)
        return;
    if (abrir)
        c->open();
    else
        c->close();
}

bool PlaMovForaDoIndice()
{
    if (!DM)
        return false;
    QStringList campos = DM->tbPlaMov.indexFields();
    for (QString &c : campos)
        c = c.section(QLatin1Char(' '), 0, 0);
    return campos != QStringList{QStringLiteral("MovMes"), QStringLiteral("MovNint")};
}

QStringList LinhasQuerys()
{
    QStringList linhas;
    for (const char *n : {"QueryLanca", "QueryMapas", "QueryFirmas"})
        if (DataSetAberto(QString::fromLatin1(n)))
            linhas << QStringLiteral("- ") + QString::fromLatin1(n) + QStringLiteral(".Active");
    return linhas;
}

QStringList LinhasOpenTables()
{
    QStringList linhas{LinhaSeparadora()};
    const std::pair<const char *, const char *> abertos[] = {
        {"tbPlaGer", "+ tbPlaGer      Active"},      {"tbPlaAna", "+ tbPlaAna      Active"},
        {"tbPlaCus", "+ tbPlaCus      Active"},      {"tbPlaMov", "+ tbPlaMov      Active"},
        {"tbPlaGerLanca", "+ tbPlaGerLanca Active"}, {"tbPlaAnaLanca", "+ tbPlaAnaLanca Active"},
        {"tbPlaCusLanca", "+ tbPlaCusLanca Active"}, {"tbSelPlaGer", "+ tbSelPlaGer   Active"},
        {"tbSelPlaAna", "+ tbSelPlaAna   Active"},   {"tbSelPlaCus", "+ tbSelPlaCus   Active"},
        {"QueryLanca", "- QueryLanca    Active"},    {"QueryMapas", "- QueryMapas    Active"},
        {"QueryFirmas", "- QueryFirmas   Active"},
    };
    for (const auto &[n, linha] : abertos)
        if (DataSetAberto(QString::fromLatin1(n)))
            linhas << QString::fromLatin1(linha);
    const std::pair<const char *, const char *> desactivados[] = {
        {"TbPlaCONTROL", "TbPlaCONTROL.ControlsDisabled"}, {"tbPlaGer", "tbPlaGer    ControlsDisabled"},
        {"tbPlaAna", "tbPlaAna    ControlsDisabled"},      {"tbPlaCus", "tbPlaCus    ControlsDisabled"},
        {"tbPlaMov", "tbPlaMov    ControlsDisabled"},      {"tbSelPlaGer", "tbSelPlaGer ControlsDisabled"},
        {"tbSelPlaAna", "tbSelPlaAna ControlsDisabled"},   {"tbSelPlaCus", "tbSelPlaCus ControlsDisabled"},
    };
    for (const auto &[n, linha] : desactivados)
        if (ControlosDesactivados(QString::fromLatin1(n)))
            linhas << QString::fromLatin1(linha);
    return linhas;
}

QString LinhaSeparadora()
{
    return QString(25, QLatin1Char('-'));
}

int LarguraDevelop(int larguraDesktop, int larguraPrincipal)
{
    return std::min(larguraDesktop - larguraPrincipal - 15, 300);
}
