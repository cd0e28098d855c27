#pragma once

class QComboBox;
namespace db
{
class Database;
}

// Fills the journal choice of the imports with the descriptions of
// Tab_Diarios (their codes as the items' data) and selects the journal of
// code 5 described "Vendas", else the first.
void PreencherDiariosImportacao(QComboBox &combo, db::Database &comum);
