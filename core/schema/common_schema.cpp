#include "core/schema/common_schema.h"

#include "core/schema/schema_tables.h"

using db::IndexDef;
using db::TableDef;
using namespace schema_builders;

namespace
{

// The four account lists of a definition line, with the given prefix and
// suffix ("BC_ContasSD_1").
void addLists(TableDef &t, const QString &prefix, const char *suffix = "")
{
    for (const char *name : {"ContasSD", "ContasSC", "ContasMenosSD", "ContasMenosSC"})
        t.fields << memo((prefix + QLatin1String(name) + QLatin1String(suffix)).toUtf8().constData());
}

// Lists of the current year, a flag, and the previous year's own lists.
void addListsWithPreviousYear(TableDef &t, const QString &prefix)
{
    addLists(t, prefix);
    t.fields << boolean((prefix + QLatin1String("Diferente_1")).toUtf8().constData());
    addLists(t, prefix, "_1");
}

QList<TableDef> buildCommonTables()
{
    QList<TableDef> tables;

    tables << TableDef{"CONTROL", {text("Version", 6), int32("Build")}, {}};

    tables << TableDef{"Firmas",
                       {int16("FirNumero"), int16("FirAnoCorr"), int16("FirMesCorr"), text("FirNome", 50),
                        text("FirMorada", 50), text("FirCodPostal", 8), text("FirLocal", 50), text("FirPais", 2),
                        int64("FirContrib"), text("FirContacto", 30), text("FirTelefone", 20), text("FirTelemovel", 20),
                        text("FirCrcLoc", 30), text("FirCrcNum", 10), memo("FirComent")},
                       {primaryIndex("ixFirNumero", {"FirNumero"}), index("ixFirNome", {"FirNome"}, true)}};

    {
        // FContrib holds the company's tax number, copied from FirContrib,
        // which is 64-bit: a ten-digit number must not wrap here.
        TableDef t{"FirmasControl",
                   {int16("FNumero"), int64("FContrib"), int16("FAno"), int16("FMes"), int16("FAnoFiscal"),
                    boolean("FApagada"), boolean("FImportada"), boolean("FConvertida"), memo("FComent")},
                   {primaryIndex("ixFNumero", {"FNumero", "FAno DESC"})}};
        for (int p = 0; p <= 14; ++p)
            t.fields << boolean(QStringLiteral("FBL%1").arg(p, 2, 10, QLatin1Char('0')).toUtf8().constData());
        t.fields << boolean("FBLANO") << text("FINILEN", 8) << date("FUltMov") << date("FUltBak") << date("FUltInd")
                 << date("FUltInt") << date("FUltErr");
        tables << t;
    }

    // User names differ in more than letter case ("José" and "JOSÉ" are
    // the same user). The access key is kept as an Argon2id hash string,
    // hence the width.
    tables << TableDef{"Utilizadores",
                       {text("uNome", 20), text("uChave", 128), int16("uNivel"), text("uPosto", 8), text("uAcessos", 50),
                        boolean("uIsSupervisor")},
                       {primaryIndex("ixUNome", {"uNome"}, true)}};

    tables << TableDef{"Tab_Diarios",
                       {int16("DiaCod"), text("DiaDes", 30)},
                       {primaryIndex("ixDiaCod", {"DiaCod"}), index("ixDiaDes", {"DiaDes"})}};

    tables << TableDef{"Tab_Lanca",
                       {int16("LanCodigo"), text("LanDescri", 30), text("LanComent", 30), boolean("LanAuto"),
                        boolean("LanMulti"), text("LanConta1", 15), int16("LanPerIva1"), text("LanContaIva1", 15),
                        boolean("LanIva50"), text("LanConta2", 15), int16("LanPerIva2"), text("LanContaIva2", 15),
                        text("LanConta3", 15), int16("LanPerIva3"), text("LanContaIva3", 15), text("LanConta4", 15)},
                       {primaryIndex("ixLanCodigo", {"LanCodigo"}), index("ixLanDescri", {"LanDescri"}, true)}};

    // The group code is the key the entry templates are found by.
    tables << TableDef{"Tab_AutoTit",
                       {int16("AT_Codigo"), text("AT_Descricao", 60), int16("AT_SoFirmaX"), boolean("AT_OrdemConOri")},
                       {primaryIndex("ixAT_Codigo", {"AT_Codigo"})}};

    tables << TableDef{"Tab_AutoDet",
                       {int16("AD_Codigo"), text("AD_ContaD", 15), text("AD_ContaC", 15), boolean("AD_Saldar"),
                        boolean("AD_NoAuto"), text("AD_Descricao", 30), money("AD_Valor")},
                       {index("ixAD_Codigo", {"AD_Codigo"})}};

    tables << TableDef{"Tab_Paises",
                       {text("PaisSigla", 2), text("PaisSigla3", 3), text("PaisCodigo", 3), text("PaisNome", 40),
                        boolean("PaisIsCEE"), boolean("PaisNaoUsado")},
                       {primaryIndex("ixSigla", {"PaisSigla"}, true), index("ixNome", {"PaisNome"}, true),
                        index("ixCodigo", {"PaisCodigo"}, true)}};

    tables << TableDef{"TabIvaMes",
                       {int16("Q6_Codigo"), text("Q6_Descritivo", 50), text("Q6_Tipo", 1), text("Q6_CONTA", 15),
                        memo("Q6_ContasD"), memo("Q6_ContasC"), memo("Q6_ContasMenosD"), memo("Q6_ContasMenosC")},
                       {primaryIndex("ixQ6_Codigo", {"Q6_Codigo"})}};

    tables << TableDef{
        "TabIvaAno",
        {text("AL_Codigo", 3), text("AL_Quadro", 2), text("AL_Descritivo", 50), text("AL_Tipo", 2), memo("AL_ContasD"),
         memo("AL_ContasC"), memo("AL_ContasMenosD"), memo("AL_ContasMenosC")},
        {primaryIndex("ixAL_Codigo", {"AL_Codigo"}), index("icAL_Quadro", {"AL_Quadro", "AL_Codigo"}, false, true)}};

    {
        TableDef t{"TabBalCon",
                   {int16("BC_Ordem"), text("BC_AouP", 1), text("BC_NivelA", 1), text("BC_NivelB", 1),
                    text("BC_Total", 1), text("BC_Tipo", 2), text("BC_Grupo", 30), text("BC_Descritivo", 70)},
                   {primaryIndex("TabBalCon_ixOrdem", {"BC_Ordem"})}};
        addListsWithPreviousYear(t, QStringLiteral("BC_"));
        tables << t;
    }
    {
        TableDef t{"TabFluxos",
                   {int16("FC_Ordem"), text("FC_Total", 1), text("FC_NivelA", 1), text("FC_NivelB", 1),
                    text("FC_Tipo", 7), text("FC_Grupo", 50), text("FC_Descritivo", 80)},
                   {primaryIndex("TabFluxos_ixOrdem", {"FC_Ordem"})}};
        addListsWithPreviousYear(t, QStringLiteral("FC_"));
        tables << t;
    }
    {
        TableDef t{"TabDemFun",
                   {int16("DF_Ordem"), text("DF_Total", 1), text("DF_Nivel", 1), text("DF_Tipo", 7),
                    text("DF_Descritivo", 80)},
                   {primaryIndex("TabDemFun_ixOrdem", {"DF_Ordem"})}};
        addListsWithPreviousYear(t, QStringLiteral("DF_"));
        tables << t;
    }
    {
        TableDef t{"TabDemNat",
                   {int16("DN_Ordem"), text("DN_Total", 1), text("DN_Nivel", 1), text("DN_Tipo", 7),
                    text("DN_Descritivo", 80)},
                   {primaryIndex("TabDemNat_ixOrdem", {"DN_Ordem"})}};
        addListsWithPreviousYear(t, QStringLiteral("DN_"));
        tables << t;
    }

    tables << TableDef{"TabBalA04",
                       {int16("A4_Ordem"), text("A4_Quadro", 5), text("A4_Total", 1), text("A4_NivelA", 1),
                        text("A4_NivelB", 1), text("A4_Tipo", 2), text("A4_AouP", 1), text("A4_Grupo", 40),
                        text("A4_Descritivo", 60), text("A4_ContasAB_V7", 128), text("A4_ContasAA_V7", 128),
                        boolean("A4_PedeAB"), boolean("A4_PedeAA"), memo("A4_contasSD_AB"), memo("A4_contasSC_AB"),
                        memo("A4_contasSD_AA"), memo("A4_contasSC_AA")},
                       {primaryIndex("TabBalA04_ixOrdem", {"A4_Ordem"})}};

    {
        TableDef t{"TabDemA03",
                   {int32("A3_Ordem"), text("A3_Quadro", 5), text("A3_Total", 1), text("A3_Soma", 1),
                    text("A3_Tipo", 2), text("A3_Descritivo", 60), text("A3_ContasV7", 128)},
                   {primaryIndex("TabDemA03_ixOrdem", {"A3_Ordem"})}};
        addLists(t, QStringLiteral("A3_"));
        tables << t;
    }
    {
        // Lines are found and ordered by their order number, as in the
        // other definition tables.
        TableDef t{"TabDemI05",
                   {int32("I5_Ordem"), text("I5_Quadro", 4), text("I5_Total", 1), text("I5_Nivel", 1),
                    text("I5_Descricao", 60), text("I5_Tipo", 2), text("I5_ContasV7", 128)},
                   {primaryIndex("TabDemI05_ixOrdem", {"I5_Ordem"})}};
        addLists(t, QStringLiteral("I5_"));
        tables << t;
    }

    tables << TableDef{"TabRecOeP",
                       {memo("OP_CliDescritivos"), boolean("OP_CliDiariosTodos"), memo("OP_CliDiarios"),
                        memo("OP_ForDescritivos"), boolean("OP_ForDiariosTodos"), memo("OP_ForDiarios")},
                       {}};
    return tables;
}

} // namespace

const QList<TableDef> &commonTables()
{
    static const QList<TableDef> tables = buildCommonTables();
    return tables;
}

const QList<TableDef> &commonTemplateTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> t = commonTables();
        t << renamedTable(*findTable(commonTables(), QStringLiteral("TabBalCon")), QStringLiteral("AO_TabBalCon"));
        t << renamedTable(*findTable(commonTables(), QStringLiteral("TabDemNat")), QStringLiteral("AO_TabDemNat"));
        t << renamedTable(*findTable(commonTables(), QStringLiteral("TabFluxos")), QStringLiteral("AO_TabFluxos"));
        return t;
    }();
    return tables;
}
