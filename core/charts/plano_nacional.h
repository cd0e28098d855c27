#pragma once

#include <QString>

namespace db
{
class Database;
}

// The national general charts of the company template ("Portugal" is the
// template's own PLA_GER).
enum class PaisPlano { Portugal = 0, Angola = 1, Mocambique = 2 };

// The national chart a company-year file keeps in PLA_GER. A file made
// with the Angolan or the Mozambican chart keeps the Portuguese one as
// PLA_GER_PT and lacks the national table it took PLA_GER from; any other
// file (made with the Portuguese chart, or holding no national table at
// all) is Portuguese.
PaisPlano PlanoDoFicheiro(db::Database &firma);

// "Portugal", "Angola", "Moçambique".
QString NomeDoPais(PaisPlano pais);
// The country's code in the countries table: "PT", "AO", "MZ".
QString SiglaDoPais(PaisPlano pais);

// The customer and supplier accounts whose tax number the entry screen
// asks for when it is empty: the codes beginning with one of these.
struct ContasComContribuinte {
    QString clientes;
    QString fornecedores;

    bool contem(const QString &conta) const;
};
ContasComContribuinte ContasClientesFornecedores(PaisPlano pais);
