#pragma once

#include "ledger/journal/verificar_documento.h"
#include "platform/types/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// The identification of the company in the header.
struct DadosFirmaSaft {
    QString FirNome;
    QString FirMorada;
    QString FirLocal;
    QString FirCodPostal;
    qint64 FirContrib = 0;
    QString FirCrcLoc;
    QString FirCrcNum;
};

// What the export writes besides the books: the company, the year, the
// working date, the program's version, the producer, and the VAT region
// and rates chosen on the dialog.
struct OpcoesSaft {
    DadosFirmaSaft firma;
    int ano = 0;
    QDate dataTrabalho;
    QString versao;
    QString contribuinteProdutor;
    QString emailProdutor;
    int regiaoIva = 0; // 0 "PT", 1 "PT-MA", 2 "PT-AC"
    int taxaNormal = 23;
    int taxaIntermedia = 13;
    int taxaReduzida = 6;
};

struct ResultadoSaft {
    // The count of the success message: chart rows visited by the general
    // ledger scan (left out ones too), customers, suppliers and lines.
    qint64 itens = 0;
    // Characters that windows-1252 cannot hold, written as "?".
    int substituidos = 0;
    // The documents written whose debits and credits differ in the books,
    // in period and number order: the tax authority refuses a transaction
    // that does not balance.
    std::vector<PosicaoDocumento> desequilibrados;
};

// The company's identification from its row of Firmas (common file);
// empty values when there is no such company.
DadosFirmaSaft LerDadosFirmaSaft(db::Database &comum, int numero);

// The journals' descriptions by code (Tab_Diarios of the common file).
using DescricoesDiarios = std::map<int, QString>;
DescricoesDiarios LerDiarios(db::Database &comum);

// The header's CompanyID: the commercial registry's place and number
// ("Setubal 12345", the place's accents taken off and the place cut so
// that the whole fits the schema), or the tax number when there is no
// registry number or the result still does not match the schema.
QString IdentificacaoEmpresaSaft(const DadosFirmaSaft &firma);

// What in the company's identification makes the tax authority refuse
// the file (a tax number that is not nine digits with a valid check
// digit, a postal code not of the form 0000-000), one sentence each;
// empty when nothing does.
QStringList ProblemasIdentificacaoSaft(const DadosFirmaSaft &firma);

// The warning shown before such a file is written, asking whether to
// write it anyway.
QString AvisoIdentificacaoSaft(const QStringList &problemas);

// The part of the closing message that names the documents written that
// do not balance; empty when there are none.
QString TextoDocumentosDesequilibrados(const std::vector<PosicaoDocumento> &documentos);

// True when the name ends in ".xml", in any case.
bool NomeFicheiroSaftValido(const QString &nome);

// The accounting audit file SAF-T (PT) 1.01_01 of a company-year: the
// header, the general chart with its opening balances, the customers
// (211) and suppliers (221), the VAT table, and the journal lines of
// periods 1 to 14, one transaction per document under the journal of its
// first line. Reads the company file and writes the file; changes nothing
// in the databases. All that the file holds is read from one state of the
// books (InstantaneoDosLivros), whatever other workstations write
// meanwhile.
class EscritorSaft
{
public:
    EscritorSaft(db::Database &firma, DescricoesDiarios diarios, OpcoesSaft opcoes);

    // Writes the whole file to `caminho` through a temporary file that
    // replaces it only at the end. Throws (db::Error, ErroExportacao) on
    // any failure, leaving an existing file as it was; a company-year
    // holding amounts in fractions of a cent is refused with the list of
    // their lines before anything is written.
    ResultadoSaft ExportarAuditFile(const QString &caminho, ui::Progress *progresso = nullptr);

private:
    db::Database &m_firma;
    DescricoesDiarios m_diarios;
    OpcoesSaft m_opcoes;
};
