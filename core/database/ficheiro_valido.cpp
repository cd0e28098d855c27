#include "core/database/ficheiro_valido.h"

#include "core/database/structure_upgrade.h"
#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"
#include "platform/db/database.h"

namespace
{

// The tables each kind has had since the first structure; the upgrade at
// the next opening adds what an older file lacks.
constexpr const char *kTabelasDoComum[] = {"CONTROL", "Firmas", "FirmasControl", "Utilizadores"};
constexpr const char *kTabelasDaFirma[] = {"PLA_Control", "PLA_GER", "PLA_ANA", "PLA_CUS", "PLA_MOV"};

} // namespace

QString MotivoDeRecusaDoFicheiro(const QString &ficheiro, TipoFicheiroDados tipo)
{
    const bool comum = tipo == TipoFicheiroDados::Comum;
    try {
        db::Database copia;
        copia.open(ficheiro, db::OpenMode::ReadOnly);
        const auto faltaTabela = [&copia](const auto &tabelas) -> QString {
            for (const char *tabela : tabelas)
                if (!copia.tableExists(QLatin1String(tabela)))
                    return QLatin1String(tabela);
            return QString();
        };
        const QString falta = comum ? faltaTabela(kTabelasDoComum) : faltaTabela(kTabelasDaFirma);
        if (!falta.isEmpty())
            return (comum ? QStringLiteral("Não é um ficheiro comum do programa: falta a tabela %1.")
                          : QStringLiteral("Não é um ficheiro de firma do programa: falta a tabela %1."))
                .arg(falta);
        const QStringList problemas = copia.integrityCheck();
        if (!problemas.isEmpty())
            return QStringLiteral("O ficheiro está danificado: %1").arg(problemas.constFirst());
        if (comum) {
            const int build = BuildDaBaseComum(copia);
            if (build > CommonStructureBuild)
                return TextoFicheiroMaisRecente(
                    ficheiro, copia.scalar(QStringLiteral("SELECT Version FROM CONTROL LIMIT 1")).toString(), build,
                    QLatin1String(CommonStructureVersion), CommonStructureBuild);
        } else {
            const int build = BuildDaBaseFirma(copia);
            if (build > CompanyStructureBuild)
                return TextoFicheiroMaisRecente(
                    ficheiro,
                    copia.scalar(QStringLiteral("SELECT PlaCtrFileVersion FROM PLA_Control LIMIT 1")).toString(), build,
                    QLatin1String(CompanyStructureVersion), CompanyStructureBuild);
        }
    } catch (const db::Error &e) {
        return e.message();
    }
    return QString();
}
