#include "core/schema/company_schema.h"

#include "core/schema/schema_tables.h"

using db::FieldDef;
using db::TableDef;
using namespace schema_builders;

namespace
{

// The 16 debit and 16 credit columns of a chart, stored in pairs
// (PLADEB0, PLACRE0, PLADEB1, ...). New accounts start at zero, and a
// NULL would otherwise have to be read as zero in every sum.
void addPeriodColumns(TableDef &t, const QString &debit, const QString &credit)
{
    for (int p = 0; p < ChartPeriodCount; ++p) {
        for (const QString &prefix : {debit, credit}) {
            FieldDef f = money((prefix + QString::number(p)).toUtf8().constData());
            f.defaultSql = QStringLiteral("0");
            t.fields << f;
        }
    }
}

// An account's code identifies it: a row without one could never be
// found again.
FieldDef required(FieldDef f)
{
    f.notNull = true;
    return f;
}

TableDef buildGeneralChart()
{
    TableDef t{"PLA_GER",
               {text("PlaTip", 1), required(text("PlaCon", 15)), text("PlaAna", 15), text("PlaCus", 15),
                text("PlaDes", 50), text("PlaPais", 2), text("PlaContrib", 12), int64("PlaNumGes"), text("PlaDAI", 5)},
               {index("PLA_GER_ixPlaCon", {"PlaCon"}, false, true), index("PLA_GER_ixPlaAna", {"PlaAna"}),
                index("PLA_GER_ixPlaCus", {"PlaCus"}), index("PLA_GER_ixPlaDes", {"PlaDes"}, true),
                index("PLA_GER_ixPlaTip", {"PlaTip"}, true), index("PLA_GER_ixPlaDAI", {"PlaDAI"}, true),
                index("PLA_GER_ixPlaContrib", {"PlaContrib"}), index("PLA_GER_ixPlaNumGes", {"PlaNumGes"})}};
    addPeriodColumns(t, QStringLiteral("PLADEB"), QStringLiteral("PLACRE"));
    return t;
}

QList<TableDef> buildCompanyTables()
{
    QList<TableDef> tables;
    tables << buildGeneralChart();

    {
        TableDef t{"PLA_ANA",
                   {text("AnaTip", 1), required(text("AnaCon", 15)), text("AnaGer", 15), text("AnaDes", 50)},
                   {index("ixAnaCon", {"AnaCon"}, false, true), index("ixAnaGer", {"AnaGer"}),
                    index("ixAnaDes", {"AnaDes"}), index("ixAnaTip", {"AnaTip"}, true)}};
        addPeriodColumns(t, QStringLiteral("ANADEB"), QStringLiteral("ANACRE"));
        tables << t;
    }
    {
        TableDef t{"PLA_CUS",
                   {text("CusTip", 1), text("CusCon", 15), text("CusDes", 50)},
                   {primaryIndex("ixCusCon", {"CusCon"}), index("ixCusDes", {"CusDes"}, true),
                    index("ixCusTip", {"CusTip"}, true)}};
        addPeriodColumns(t, QStringLiteral("CUSDEB"), QStringLiteral("CUSCRE"));
        tables << t;
    }

    tables << TableDef{"PLA_MOV",
                       {text("MovCon", 15), text("MovAna", 15), text("MovCus", 15), int16("MovMes"), int16("MovDia"),
                        int16("MovDiario"), int64("MovNint"), text("MovDes", 30), int16("MovDesCod"), boolean("MovDeb"),
                        money("MovValor"), text("MovTipo", 1), boolean("MovErro"), date("MovDataLan"),
                        text("MovSysDate", 22), boolean("MovConvertedV7"), boolean("MovBanConciliado"),
                        date("MovBanDataCon"), date("MovBanDataVal")},
                       {index("ixMovCon", {"MovCon"}), index("ixMovAna", {"MovAna"}), index("ixMovCus", {"MovCus"}),
                        index("ixMovNint", {"MovNint"}), index("ixMovMesNint", {"MovMes", "MovNint"}),
                        index("ixMovDiario", {"MovDiario"}), index("ixMovMes", {"MovMes"}),
                        index("ixConciliado", {"MovBanConciliado"}),
                        index("ixMovDiarioDataNint", {"MovDiario", "MovMes", "MovDia", "MovNint"})}};

    tables << TableDef{"PLA_Control",
                       {int16("PlaCtrFirNum"), int16("PlaCtrFirAno"), int32("PlaCtrContrib"),
                        text("PlaCtrFileVersion", 6), int32("PlaCtrFileBuild"), boolean("PlaCtrIsBackup"),
                        date("PlaCtrBackupDate"), date("PlaCtrRestoreDate")},
                       {index("ixFNumero", {"PlaCtrFirNum", "PlaCtrFirAno DESC"})}};

    {
        TableDef t{"POC_Converte",
                   {text("PlaTip", 1), text("PlaConV7", 12), text("PlaAnaV7", 12), text("PlaCusV7", 15),
                    text("PlaDesV7", 25), text("PlaCon", 15), text("PlaDes", 50), text("PlaDAI", 5), text("PlaPais", 3),
                    int32("PlaContrib"), int32("PlaStatus"), money("PlaTotDeb"), money("PlaTotCre"),
                    boolean("PlaTemValor"), boolean("PlaImportar")},
                   {index("POC_Converte_ixPlaCon", {"PlaCon"}), index("ixPlaConV7", {"PlaConV7"}, false, true),
                    index("ixPlaConV8V7", {"PlaCon", "PlaConV7"})}};
        tables << t;
    }
    return tables;
}

} // namespace

db::TableDef generalChartTable(const QString &name)
{
    return renamedTable(*findTable(companyTables(), QStringLiteral("PLA_GER")), name);
}

const QList<TableDef> &companyTables()
{
    static const QList<TableDef> tables = buildCompanyTables();
    return tables;
}

const QList<TableDef> &companyTemplateTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> t = companyTables();
        t << generalChartTable(QStringLiteral("PLA_GER_AO")) << generalChartTable(QStringLiteral("PLA_GER_MZ"));
        return t;
    }();
    return tables;
}

const QList<TableDef> &angolanCompanyTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> t = companyTables();
        t << generalChartTable(QStringLiteral("PLA_GER_PT")) << generalChartTable(QStringLiteral("PLA_GER_MZ"));
        return t;
    }();
    return tables;
}
