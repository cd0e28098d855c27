/*
 * Works out which national chart a company file was made with, and maps that country to its name,
 * its code and its account prefixes. The country is read from which chart tables the file has, not
 * from a stored setting. Each mapping ends in the Portuguese values after the switch.
 */
#include "core/charts/plano_nacional.h"

#include "platform/db/database.h"

PaisPlano PlanoDoFicheiro(db::Database &firma)
{
    if (!firma.tableExists(QStringLiteral("PLA_GER_PT")))
        return PaisPlano::Portugal;
    if (!firma.tableExists(QStringLiteral("PLA_GER_AO")))
        return PaisPlano::Angola;
    if (!firma.tableExists(QStringLiteral("PLA_GER_MZ")))
        return PaisPlano::Mocambique;
    // With all three tables present, none was renamed to PLA_GER, so the file counts as
    // Portuguese.
    return PaisPlano::Portugal;
}

QString NomeDoPais(PaisPlano pais)
{
    switch (pais) {
    case PaisPlano::Angola:
        return QStringLiteral("Angola");
    case PaisPlano::Mocambique:
        return QStringLiteral("Moçambique");
    case PaisPlano::Portugal:
        break;
    }
    return QStringLiteral("Portugal");
}

QString SiglaDoPais(PaisPlano pais)
{
    switch (pais) {
    case PaisPlano::Angola:
        return QStringLiteral("AO");
    case PaisPlano::Mocambique:
        return QStringLiteral("MZ");
    case PaisPlano::Portugal:
        break;
    }
    return QStringLiteral("PT");
}

bool ContasComContribuinte::contem(const QString &conta) const
{
    // A prefix test: with "2111", account 21110001 matches and 2112 does not. An empty prefix
    // would match every account.
    return conta.startsWith(clientes) || conta.startsWith(fornecedores);
}

ContasComContribuinte ContasClientesFornecedores(PaisPlano pais)
{
    // The national customers and suppliers outside the group: 31.1.2.1 and
    // 32.1.2.1 of the Angolan chart, 2111 and 2211 of the SNC. The
    // Mozambican chart does not split its current accounts: 411 and 421.
    switch (pais) {
    case PaisPlano::Angola:
        return {QStringLiteral("31121"), QStringLiteral("32121")};
    case PaisPlano::Mocambique:
        return {QStringLiteral("411"), QStringLiteral("421")};
    case PaisPlano::Portugal:
        break;
    }
    return {QStringLiteral("2111"), QStringLiteral("2211")};
}
