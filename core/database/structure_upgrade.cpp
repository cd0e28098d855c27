#include "core/database/structure_upgrade.h"

#include "core/charts/verificar_planos.h"
#include "core/helpers/debug_trace.h"
#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/text_functions.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace
{

using db::Error;

// Rewrites the text of the first row (in `orderBy` order) whose field
// holds `from`.
void rewriteFirst(db::Database &db, const char *table, const char *field, const char *orderBy, const QString &from,
                  const QString &to)
{
    const QString t = db::quoteIdentifier(QLatin1String(table));
    const QString f = db::quoteIdentifier(QLatin1String(field));
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :to WHERE rowid = (SELECT rowid FROM %1 WHERE %2 = :from ORDER BY %3 "
                           "LIMIT 1)")
                .arg(t, f, db::quoteIdentifier(QLatin1String(orderBy))),
            {{QStringLiteral(":to"), to}, {QStringLiteral(":from"), from}});
}

// The declared field or index of a table of the current structure.
const db::TableDef &declared(const QList<db::TableDef> &tables, const char *table)
{
    const db::TableDef *def = findTable(tables, QLatin1String(table));
    if (!def)
        throw Error(Error::Kind::Other, QStringLiteral("Tabela não declarada: %1").arg(QLatin1String(table)));
    return *def;
}

// Creates the declared index `indexName` of `table` when the file lacks it.
void ensureIndex(db::Database &db, const db::TableDef &table, const QString &indexName)
{
    for (const db::IndexDef &index : table.indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        if (db.indexNames(table.name).contains(index.name, Qt::CaseInsensitive))
            return;
        db::TableDef only = table;
        only.indexes = {index};
        db.exec(db::createIndexSql(only).constFirst());
        return;
    }
    throw Error(Error::Kind::Other, QStringLiteral("Índice não declarado: %1").arg(indexName));
}

// SQLite cannot change a column's declared type, and needs not: its
// INTEGER holds 64 bits and its TEXT any width (the declared width is
// kept by the data layer on writing). What the old change of type asked
// for holds when the column is there with that storage.
void requireColumnOfType(db::Database &db, const char *table, const char *column, const char *sqlType)
{
    const QVariant type =
        db.scalar(QStringLiteral("SELECT type FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                  {{QStringLiteral(":t"), QLatin1String(table)}, {QStringLiteral(":c"), QLatin1String(column)}});
    if (type.isNull())
        throw Error(Error::Kind::Other,
                    QStringLiteral("Falta o campo %1 na tabela %2.").arg(QLatin1String(column), QLatin1String(table)));
    if (type.toString().compare(QLatin1String(sqlType), Qt::CaseInsensitive) != 0)
        throw Error(Error::Kind::Other,
                    QStringLiteral("O campo %1 da tabela %2 é do tipo %3 em vez de %4.")
                        .arg(QLatin1String(column), QLatin1String(table), type.toString(), QLatin1String(sqlType)));
}

// The installation's script is read from System/ by name: the start-up
// refuses to run when anyone but the installation's owner and root can
// write the program's folder or System/, so nobody else can put a link or
// a FIFO there.
QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::NotFound,
                    QStringLiteral("Não foi possível ler o ficheiro \"%1\": %2").arg(path, file.errorString()), path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(Error::Kind::Other,
                    QStringLiteral("Não foi possível ler o ficheiro \"%1\": %2").arg(path, file.errorString()), path);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw Error(Error::Kind::Other, QStringLiteral("O ficheiro \"%1\" não está em UTF-8.").arg(path), path);
    return text;
}

struct Quadro06A {
    int codigo;
    const char *descritivo;
};

constexpr Quadro06A kQuadro06A[] = {
    {97, "Operações em Portugal por entidades da CEE"},
    {98, "Operações em Portugal por entidades de terceiros"},
    {99, "Op. por inversão do sujeito passivo - Ouro"},
    {100, "Op. por inversão do sujeito passivo - Imóveis"},
    {101, "Op. por inversão do sujeito passivo - Sucatas"},
    {102, "Op. por inversão do sujeito passivo - Const.Civil"},
    {103, "Op. F e G Nº 3 do Art. 3º e A e B Nº 2 do Art. 4º"},
    {104, "Op. Alíneas A, B e C do Artigo 42º do CIVA"},
};

void commonStep(db::Database &comum, db::Database &modelo, int step)
{
    switch (step) {
    case 20091210:
        for (const char *table : {"TabBalA04", "TabDemA03", "TabDemI05", "TabRecOeP"})
            if (!comum.tableExists(QLatin1String(table)))
                comum.copyTableFrom(modelo, QLatin1String(table));
        break;
    case 20100312:
        rewriteFirst(comum, "TabDemFun", "DF_Descritivo", "DF_Ordem",
                     QStringLiteral("Custo das mercadorias vendidas e das matérias consumidas"),
                     QStringLiteral("Custo das vendas e dos serviços prestados"));
        break;
    case 20100508:
        rewriteFirst(comum, "TabIvaMes", "Q6_Descritivo", "Q6_Codigo",
                     QStringLiteral("Aquisições CEE - mposto pelo declarante (Imposto)"),
                     QStringLiteral("Aquisições CEE - Imposto pelo declarante (Imposto)"));
        comum.exec(QStringLiteral(
                       "UPDATE TabIvaMes SET Q6_ContasD = :vazio WHERE Q6_Codigo = :codigo AND Q6_ContasD = :contas"),
                   {{QStringLiteral(":vazio"), QString(QLatin1String(""))},
                    {QStringLiteral(":codigo"), 40},
                    {QStringLiteral(":contas"), QStringLiteral("24341")}});
        break;
    case 20100801:
        DebugTrace(QStringLiteral("*** Acrescenta o Quadro 06-A ***"));
        // A row already there (an earlier run, or a file that had it) is
        // kept as it is.
        for (const Quadro06A &row : kQuadro06A)
            comum.exec(
                QStringLiteral("INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo, Q6_Tipo, Q6_CONTA, Q6_ContasD, "
                               "Q6_ContasC, Q6_ContasMenosD, Q6_ContasMenosC) SELECT :codigo, :descritivo, NULL, "
                               "NULL, NULL, NULL, NULL, NULL WHERE NOT EXISTS (SELECT 1 FROM TabIvaMes WHERE "
                               "Q6_Codigo = :codigo)"),
                {{QStringLiteral(":codigo"), row.codigo},
                 {QStringLiteral(":descritivo"), QString::fromUtf8(row.descritivo)}});
        break;
    case 20110405:
        rewriteFirst(comum, "TabBalA04", "A4_Descritivo", "A4_Ordem", QStringLiteral("Reservas estatuárias"),
                     QStringLiteral("Reservas estatutárias"));
        break;
    case 20141209:
        // The company's tax number in 64 bits.
        requireColumnOfType(comum, "Firmas", "FirContrib", "INTEGER");
        break;
    }
}

void companyStep(db::Database &firma, int step, ui::Progress *progress)
{
    switch (step) {
    case 20091215:
        DebugTrace(QStringLiteral("*** Cria o novo index para o SAF-T PT ***"));
        ensureIndex(firma, declared(companyTables(), "PLA_MOV"), QStringLiteral("ixMovDiarioDataNint"));
        break;
    case 20100220:
        // The partner's tax number as text of 12.
        DebugTrace(QStringLiteral("*** Nº de Contribuinte para STRING 12 ***"));
        requireColumnOfType(firma, "PLA_GER", "PlaContrib", "TEXT");
        break;
    case 20100315: {
        DebugTrace(QStringLiteral("*** Novo campo e novo index ***"));
        const db::TableDef &chart = declared(companyTables(), "PLA_GER");
        if (!firma.columnExists(chart.name, QStringLiteral("PlaNumGes")))
            firma.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(db::quoteIdentifier(chart.name), db::quoteIdentifier(QStringLiteral("PlaNumGes")),
                                db::sqlType(chart.field(QStringLiteral("PlaNumGes"))->type)));
        ensureIndex(firma, chart, QStringLiteral("PLA_GER_ixPlaNumGes"));
        break;
    }
    case 20100508:
        VerificarPlanos(firma, progress);
        break;
    }
}

// A pattern that finds any of the program's SQL names as a word.
const QRegularExpression &nomesDoPrograma()
{
    static const QRegularExpression names(
        QStringLiteral("\\b(%1)\\b").arg(db::programSqlNames().join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption);
    return names;
}

// Rebuilds every index that declares the program's collation with
// SQLite's NOCASE in its place: the same keys, folded as every SQLite tool
// folds them, while the program keeps ordering with its own collation.
void indicesSemNomesDoPrograma(db::Database &db)
{
    static const QRegularExpression collate(
        QStringLiteral("COLLATE\\s+[\"'\\[`]?%1[\"'\\]`]?").arg(QLatin1String(db::CaseInsensitiveCollation)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QVariantMap &index :
         db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))) {
        const QString sql = index.value(QStringLiteral("sql")).toString();
        if (!sql.contains(nomesDoPrograma()))
            continue;
        QString rewritten = sql;
        rewritten.replace(collate, QStringLiteral("COLLATE ") + QLatin1String(db::StoredCaseInsensitiveCollation));
        if (rewritten.contains(nomesDoPrograma()))
            throw Error(Error::Kind::Other,
                        QStringLiteral("O índice %1 usa uma função do programa: %2")
                            .arg(index.value(QStringLiteral("name")).toString(), sql),
                        db.fileName());
        db.exec(QStringLiteral("DROP INDEX ") + db::quoteIdentifier(index.value(QStringLiteral("name")).toString()));
        db.exec(rewritten);
    }
}

// Nothing of a file from a newer version is ever written.
void recusarMaisRecente(db::Database &db, const char *table, const char *versionField, int build, int current,
                        const char *currentVersion)
{
    if (build <= current)
        return;
    const QString versao =
        db.scalar(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                      .arg(db::quoteIdentifier(QLatin1String(versionField)), db::quoteIdentifier(QLatin1String(table))))
            .toString();
    throw Error(Error::Kind::Other,
                TextoFicheiroMaisRecente(db.fileName(), versao, build, QLatin1String(currentVersion), current),
                db.fileName());
}

constexpr int kCommonSteps[] = {20091210, 20100312, 20100508, 20100801, 20110405, 20141209};
constexpr int kCompanySteps[] = {20091215, 20100220, 20100315, 20100508};

} // namespace

bool IndicesComNomesDoPrograma(db::Database &db)
{
    for (const QVariantMap &index :
         db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
        if (index.value(QStringLiteral("sql")).toString().contains(nomesDoPrograma()))
            return true;
    return false;
}

int BuildDaBaseComum(db::Database &comum)
{
    return comum.scalar(QStringLiteral("SELECT Build FROM CONTROL LIMIT 1")).toInt();
}

int BuildDaBaseFirma(db::Database &firma)
{
    return firma.scalar(QStringLiteral("SELECT PlaCtrFileBuild FROM PLA_Control LIMIT 1")).toInt();
}

QString TextoFicheiroMaisRecente(const QString &ficheiro, const QString &versaoDoFicheiro, int buildDoFicheiro,
                                 const QString &versaoDoPrograma, int buildDoPrograma)
{
    return QStringLiteral("O ficheiro\r\n\r\n%1\r\n\r\nfoi gravado por uma versão mais recente do programa "
                          "(estrutura %2, build %3).\r\nEsta versão do programa usa a estrutura %4, build %5, e "
                          "não o pode abrir.\r\n\r\nO ficheiro não foi alterado. Actualize o programa para "
                          "trabalhar com ele.")
        .arg(QDir::toNativeSeparators(ficheiro), versaoDoFicheiro)
        .arg(buildDoFicheiro)
        .arg(versaoDoPrograma)
        .arg(buildDoPrograma);
}

QList<int> ActualizarBaseComum(db::Database &comum, db::Database &modelo, const QString &scriptPath)
{
    QList<int> run;
    db::Transaction transaction(comum);
    const int build = BuildDaBaseComum(comum);
    recusarMaisRecente(comum, "CONTROL", "Version", build, CommonStructureBuild, CommonStructureVersion);
    const bool indices = IndicesComNomesDoPrograma(comum);
    if (build >= CommonStructureBuild && !indices)
        return run;
    if (build < CommonStructureBuild) {
        DebugTrace(QStringLiteral("*** Actualização da estrutura ***"));
        for (const int step : kCommonSteps) {
            if (build < step) {
                commonStep(comum, modelo, step);
                run << step;
            }
        }
        // The installation's script brings the rest of the structure up to
        // date; it runs on every upgrade, whatever the file's build.
        comum.execScript(readScript(scriptPath));

        const QVariantMap stamp{{QStringLiteral(":build"), CommonStructureBuild},
                                {QStringLiteral(":version"), QString::fromLatin1(CommonStructureVersion)}};
        if (comum.exec(QStringLiteral("UPDATE CONTROL SET Build = :build, Version = :version"), stamp) == 0)
            comum.exec(QStringLiteral("INSERT INTO CONTROL (Version, Build) VALUES (:version, :build)"), stamp);
    }
    indicesSemNomesDoPrograma(comum);
    transaction.commit();
    return run;
}

QList<int> ActualizarBaseFirma(db::Database &firma, ui::Progress *progress)
{
    QList<int> run;
    db::Transaction transaction(firma);
    const int build = BuildDaBaseFirma(firma);
    recusarMaisRecente(firma, "PLA_Control", "PlaCtrFileVersion", build, CompanyStructureBuild,
                       CompanyStructureVersion);
    const bool indices = IndicesComNomesDoPrograma(firma);
    if (build >= CompanyStructureBuild && !indices)
        return run;
    if (build < CompanyStructureBuild) {
        ui::NoProgress noProgress;
        for (const int step : kCompanySteps) {
            if (build < step) {
                companyStep(firma, step, progress ? progress : &noProgress);
                run << step;
            }
        }
        const QVariantMap stamp{{QStringLiteral(":build"), CompanyStructureBuild},
                                {QStringLiteral(":version"), QString::fromLatin1(CompanyStructureVersion)}};
        if (firma.exec(QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = :build, PlaCtrFileVersion = :version"),
                       stamp) == 0)
            firma.exec(QStringLiteral(
                           "INSERT INTO PLA_Control (PlaCtrFileVersion, PlaCtrFileBuild) VALUES (:version, :build)"),
                       stamp);
    }
    indicesSemNomesDoPrograma(firma);
    transaction.commit();
    return run;
}
