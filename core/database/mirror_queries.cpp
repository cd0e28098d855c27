#include "core/database/mirror_queries.h"

namespace
{

QVariantMap tipos(std::initializer_list<const char *> valores)
{
    QVariantMap params;
    int i = 1;
    for (const char *v : valores)
        params.insert(QStringLiteral(":Tipo%1").arg(i++), QString::fromLatin1(v));
    return params;
}

QList<DefinicaoEspelho> construir()
{
    const auto s = [](const char *sql) { return QString::fromLatin1(sql); };
    QList<DefinicaoEspelho> d;
    d << DefinicaoEspelho{QStringLiteral("mQ_TabLan"),
                          1011,
                          QStringLiteral("tbTabLan"),
                          2011,
                          s("SELECT LanCodigo, LanComent, LanDescri, LanAuto, LanConta1, LanPerIva1, LanContaIva1, "
                            "LanIva50 FROM Tab_Lanca ORDER BY LanCodigo"),
                          {},
                          {QStringLiteral("LanCodigo")},
                          true};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabDia"),
                          1012,
                          QStringLiteral("tbTabDia"),
                          2012,
                          s("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"),
                          {},
                          {QStringLiteral("DiaCod")},
                          true};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabIvaMes"),
                          1013,
                          QStringLiteral("tbTabIvaMes"),
                          2013,
                          s("SELECT Q6_Codigo, Q6_Descritivo, Q6_Tipo FROM TabIvaMes ORDER BY Q6_Codigo"),
                          {},
                          {QStringLiteral("Q6_Codigo")},
                          true};
    // The box and the code together: the code alone need not name one row.
    d << DefinicaoEspelho{QStringLiteral("mQ_TabIvaAno"),
                          1014,
                          QStringLiteral("tbTabIvaAno"),
                          2014,
                          s("SELECT AL_Quadro, AL_Codigo, AL_Descritivo, AL_Tipo FROM TabIvaAno "
                            "ORDER BY AL_Quadro, AL_Codigo"),
                          {},
                          {QStringLiteral("AL_Quadro"), QStringLiteral("AL_Codigo")},
                          true};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabBalCon"),
                          1015,
                          QStringLiteral("tbTabBalCon"),
                          2015,
                          s("SELECT BC_Ordem, BC_AouP, BC_NivelA, BC_NivelB, BC_Total, BC_Tipo, BC_Descritivo "
                            "FROM TabBalCon WHERE BC_Total IN (:Tipo1, :Tipo2) ORDER BY BC_Ordem"),
                          tipos({"C", "T"}),
                          {QStringLiteral("BC_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabFluxos"),
                          1016,
                          QStringLiteral("tbTabFluxos"),
                          2016,
                          // With the rows of the cash at the start of the year ("A") and of
                          // the year's flows ("F").
                          s("SELECT FC_Ordem, FC_Total, FC_Descritivo, FC_Tipo FROM TabFluxos "
                            "WHERE FC_Total IN (:Tipo1, :Tipo2, :Tipo3, :Tipo4) ORDER BY FC_Ordem"),
                          tipos({"C", "T", "A", "F"}),
                          {QStringLiteral("FC_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabDemFun"),
                          1017,
                          QStringLiteral("tbTabDemFun"),
                          2017,
                          s("SELECT DF_Ordem, DF_Descritivo, DF_Tipo, DF_Total FROM TabDemFun "
                            "WHERE DF_Total IN (:Tipo1, :Tipo2) ORDER BY DF_Ordem"),
                          tipos({"C", "A"}),
                          {QStringLiteral("DF_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabDemNat"),
                          1018,
                          QStringLiteral("tbTabDemNat"),
                          2018,
                          s("SELECT DN_Ordem, DN_Total, DN_Descritivo, DN_Tipo FROM TabDemNat "
                            "WHERE DN_Total = :Tipo1 ORDER BY DN_Ordem"),
                          tipos({"C"}),
                          {QStringLiteral("DN_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabBalA04"),
                          1019,
                          QStringLiteral("tbTabBalA04"),
                          2019,
                          s("SELECT A4_Ordem, A4_Quadro, A4_Total, A4_NivelA, A4_NivelB, A4_Tipo, A4_AouP, "
                            "A4_Descritivo, A4_PedeAB, A4_PedeAA FROM TabBalA04 WHERE A4_Total IN (:Tipo1, :Tipo2) "
                            "ORDER BY A4_Ordem"),
                          tipos({"C", "T"}),
                          {QStringLiteral("A4_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabDemA03"),
                          1020,
                          QStringLiteral("tbTabDemA03"),
                          2020,
                          s("SELECT A3_Ordem, A3_Quadro, A3_Total, A3_Soma, A3_Tipo, A3_Descritivo FROM TabDemA03 "
                            "ORDER BY A3_Ordem"),
                          {},
                          {QStringLiteral("A3_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabDemI05"),
                          1021,
                          QStringLiteral("tbTabDemI05"),
                          2021,
                          s("SELECT I5_Ordem, I5_Quadro, I5_Total, I5_Nivel, I5_Descricao, I5_Tipo FROM TabDemI05 "
                            "ORDER BY I5_Ordem"),
                          {},
                          {QStringLiteral("I5_Ordem")},
                          false};
    d << DefinicaoEspelho{QStringLiteral("mQ_TabAutoTit"),
                          1091,
                          QStringLiteral("tbTabAutoTit"),
                          2091,
                          s("SELECT AT_Codigo, AT_Descricao, AT_SoFirmaX FROM Tab_AutoTit ORDER BY AT_Codigo"),
                          {},
                          {QStringLiteral("AT_Codigo")},
                          true};
    // The lines of a group in the order they were written.
    d << DefinicaoEspelho{QStringLiteral("mQ_TabAutoDet"),
                          1092,
                          QStringLiteral("tbTabAutoDet"),
                          2092,
                          s("SELECT AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_Descricao, AD_Valor, "
                            "rowid AS AD_RowId FROM Tab_AutoDet WHERE AD_Codigo = :P_Codigo ORDER BY AD_Codigo, rowid"),
                          {{QLatin1String(kParametroCodigoAuto), 0}},
                          {QLatin1String(kCampoLinhaAuto)},
                          true};
    return d;
}

} // namespace

const QList<DefinicaoEspelho> &DefinicoesEspelhos()
{
    static const QList<DefinicaoEspelho> definicoes = construir();
    return definicoes;
}

const DefinicaoEspelho *EspelhoPorTagFonte(int tagFonte)
{
    for (const DefinicaoEspelho &d : DefinicoesEspelhos())
        if (d.tagFonte == tagFonte)
            return &d;
    return nullptr;
}

const DefinicaoEspelho *EspelhoPorTagTabela(int tagTabela)
{
    for (const DefinicaoEspelho &d : DefinicoesEspelhos())
        if (d.tagTabela == tagTabela)
            return &d;
    return nullptr;
}

ControlosDefinicao ControlosParaLinha(int tagFonte, const QString &tipoTotal, bool diferenteAnoAnterior, bool pedeAB,
                                      bool pedeAA, const QString &quadro)
{
    ControlosDefinicao c;
    c.tag = tagFonte;
    switch (tagFonte) {
    case 1015:
    case 1016:
    case 1017:
    case 1018:
        // The cash flows' opening ("A") and flow ("F") rows have lists too.
        c.listas = tipoTotal == QLatin1String("C") ||
                   (tagFonte == 1016 && (tipoTotal == QLatin1String("A") || tipoTotal == QLatin1String("F")));
        c.painelAnoAnterior = c.listas && diferenteAnoAnterior;
        break;
    case 1019:
        c.listasAB = pedeAB;
        c.listasAA = pedeAA;
        break;
    case 1020:
        c.listas = !quadro.isEmpty() && quadro != QLatin1String("A0122");
        break;
    default:
        break;
    }
    return c;
}

QString TextoCabecalhoDetalhesAuto(const QString &codigo, const QString &descricao)
{
    return QStringLiteral("  Detalhes do lançamento Nº ") + codigo + QStringLiteral("  ::  ") + descricao +
           QStringLiteral("  ::");
}
