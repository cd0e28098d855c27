#pragma once

#include "core/database/barra_progresso.h"
#include "core/database/calculated_fields.h"
#include "core/database/db_connection.h"
#include "core/database/document_totals.h"
#include "core/database/documento_corrente.h"
#include "core/database/mirror_queries.h"
#include "core/database/table_error_handlers.h"
#include "platform/db/cursor.h"
#include "platform/db/cursor_query.h"
#include "platform/types/money.h"

#include <QHash>
#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Thrown by the database module's creation when the program cannot start
// (a template of the installation is missing). The user has been told
// already: the start-up ends the program without a further message.
class ArranqueInterrompido : public std::runtime_error
{
public:
    ArranqueInterrompido() : std::runtime_error("arranque interrompido") {}
};

// The database module: the connections of the program, the shared error
// handlers of the editable tables and the document totals of the entry
// screen. Created by the start-up after the application module; lives for
// the whole run.
class TDM : public QObject
{
    Q_OBJECT

public:
    // Runs DataModuleCreate; throws ArranqueInterrompido when it fails.
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // The common database ("UserDB/SNC_DbFirmas.abs").
    DbConnection DatabaseComum{QStringLiteral("dbComum")};
    // The open company-year file.
    DbConnection DatabaseFirma{QStringLiteral("dbFirma")};
    // Another year's file of the open company.
    DbConnection DbNovoAno{QStringLiteral("DbNovoAno")};
    // The installation's template of the common database, only while the
    // common database is upgraded.
    DbConnection DatabaseUpdate{QStringLiteral("dbUpdate")};
    // The scratch database of the developer tools. SQLite's in-memory
    // databases cannot carry the presence lock of the data layer, so it is
    // a file of its own in a private temporary folder, made on first use
    // and removed with the module.
    db::Database &MEMORY();

    // Data sets of the common database.
    db::Cursor tbFirmas{DatabaseComum.handle()};    // Firmas by FirNumero
    db::Cursor tbFirCtr{DatabaseComum.handle()};    // the years of tbFirmas's company, newest first
    db::Cursor tbUsers{DatabaseComum.handle()};     // Utilizadores by uNome
    db::Cursor tbCONTROL{DatabaseComum.handle()};   // the structure stamp
    db::Cursor tbSelTabLan{DatabaseComum.handle()}; // Tab_Lanca by LanCodigo, for the account picker
    db::Cursor tbTabPaises{DatabaseComum.handle()}; // Tab_Paises by PaisSigla, case-insensitive
    // Reference and definition tables, edited by the tables frame; the
    // mirror queries below show them.
    db::Cursor tbTabLan{DatabaseComum.handle()};    // Tab_Lanca by LanCodigo
    db::Cursor tbTabDia{DatabaseComum.handle()};    // Tab_Diarios by DiaCod
    db::Cursor tbTabIvaMes{DatabaseComum.handle()}; // TabIvaMes by Q6_Codigo
    db::Cursor tbTabIvaAno{DatabaseComum.handle()}; // TabIvaAno by AL_Quadro, AL_Codigo
    db::Cursor tbTabBalCon{DatabaseComum.handle()}; // the definition tables by their order number
    db::Cursor tbTabFluxos{DatabaseComum.handle()};
    db::Cursor tbTabDemFun{DatabaseComum.handle()};
    db::Cursor tbTabDemNat{DatabaseComum.handle()};
    db::Cursor tbTabBalA04{DatabaseComum.handle()};
    db::Cursor tbTabDemA03{DatabaseComum.handle()};
    db::Cursor tbTabDemI05{DatabaseComum.handle()};
    db::Cursor tbTabAutoTit{DatabaseComum.handle()}; // Tab_AutoTit by AT_Codigo
    db::Cursor tbTabAutoDet{DatabaseComum.handle()}; // Tab_AutoDet by AD_Codigo
    db::Cursor tbTabRecOeP{DatabaseComum.handle()};  // one row
    // The read-only mirrors of the tables above (the fixed queries of
    // mirror_queries.h), kept in step with them by MEM_mdsDataChange and
    // MEM_tbAfterChanges.
    db::QueryCursor mQ_TabLan{DatabaseComum.handle()};
    db::QueryCursor mQ_TabDia{DatabaseComum.handle()};
    db::QueryCursor mQ_TabIvaMes{DatabaseComum.handle()};
    db::QueryCursor mQ_TabIvaAno{DatabaseComum.handle()};
    db::QueryCursor mQ_TabBalCon{DatabaseComum.handle()};
    db::QueryCursor mQ_TabFluxos{DatabaseComum.handle()};
    db::QueryCursor mQ_TabDemFun{DatabaseComum.handle()};
    db::QueryCursor mQ_TabDemNat{DatabaseComum.handle()};
    db::QueryCursor mQ_TabBalA04{DatabaseComum.handle()};
    db::QueryCursor mQ_TabDemA03{DatabaseComum.handle()};
    db::QueryCursor mQ_TabDemI05{DatabaseComum.handle()};
    db::QueryCursor mQ_TabAutoTit{DatabaseComum.handle()};
    db::QueryCursor mQ_TabAutoDet{DatabaseComum.handle()}; // the lines of one group: parameter P_Codigo
    // Data sets of the company-year database.
    db::Cursor tbPlaGer{DatabaseFirma.handle()};    // PLA_GER by PlaCon, browsed and edited
    db::Cursor tbPlaAna{DatabaseFirma.handle()};    // PLA_ANA by AnaCon
    db::Cursor tbPlaCus{DatabaseFirma.handle()};    // PLA_CUS by CusCon
    db::Cursor tbPlaMov{DatabaseFirma.handle()};    // PLA_MOV in journal order
    db::Cursor tbSelPlaGer{DatabaseFirma.handle()}; // lookups that never move the browsed rows
    db::Cursor tbSelPlaAna{DatabaseFirma.handle()};
    db::Cursor tbSelPlaCus{DatabaseFirma.handle()};
    db::Cursor tbPlaCONTROL{DatabaseFirma.handle()}; // the structure stamp
    // The national chart kept in a company file, for a new company: the
    // table is PLA_GER_AO unless the caller points it at PLA_GER_MZ.
    db::Cursor tbPlaGerAOouMZ{DatabaseFirma.handle()};
    db::Cursor tbConverte{DatabaseFirma.handle()}; // POC_Converte by PlaConV7
    // Another year's file of the company (DbNovoAno).
    db::Cursor tbNovoPlaGer{DbNovoAno.handle()}; // PLA_GER by PlaCon
    db::Cursor tbNovoPlaAna{DbNovoAno.handle()}; // PLA_ANA by AnaCon
    db::Cursor tbNovoPlaCus{DbNovoAno.handle()}; // PLA_CUS by CusCon
    db::Cursor tbNovoPlaMov{DbNovoAno.handle()}; // PLA_MOV in journal order

    // While set, the compaction progress of the company file goes to the
    // two-job progress dialog.
    bool CompactarSilencioso = false;
    // A file connection was already connected when the module was created.
    bool BasesLigadasNoArranque = false;

    // Creation: folders from the settings, the data folder of a first
    // run. False when the program must stop (the user has been told).
    bool DataModuleCreate();
    void DataModuleDestroy();

    // The shared error handlers of the editable tables; `dataSet` is the
    // data set's name ("tbPlaGer", "tbUsers", ...).
    DataAction TableDeleteError(const db::Error &error, const QString &dataSet);
    DataAction TableEditError(const db::Error &error, const QString &dataSet);
    DataAction TablePostError(const db::Error &error, const QString &dataSet);

    // Reads again the totals of the document (mes, nint) of the open
    // company file and keeps them, with the parameters they were read
    // for (ParMes, ParNint), for the entry screen's labels.
    const DocumentTotals &CalcularTotaisDocumento(int mes, qint64 nint);
    const DocumentTotals &TotaisDocumento() const { return m_totais; }
    int ParMes = -1;
    qint64 ParNint = -1;

    // --- names and Tags of the data sets ------------------------------------
    // The name a data set has in the module ("tbTabDia"); empty for one
    // that is not the module's.
    QString NomeDoDataSet(const db::CursorBase &dataSet) const;
    // The Tag of an editable table (2011 ... 2092) or of a mirror's data
    // source (1011 ... 1092); 0 when it has none.
    int Tag(const db::CursorBase &dataSet) const;
    db::QueryCursor *EspelhoDoTag(int tagFonte);
    db::Cursor *TabelaDoTag(int tagTabela);

    // --- editing through the shared error handlers ----------------------------
    // Edit, post and delete a row of one of the module's tables; errors
    // are told to the user through the handlers above and retried or
    // cancelled as the user answers. False when the operation did not
    // happen. After a post or a delete the mirror of the table follows it
    // (MEM_tbAfterChanges).
    bool Editar(db::Cursor &table);
    bool Gravar(db::Cursor &table);
    bool Apagar(db::Cursor &table);

    // --- mirrors ------------------------------------------------------------------
    // A mirror's current row changed: the editable table is put on the
    // same row.
    void MEM_mdsDataChange(int tagFonte);
    // After a post or delete on a table with Tag 2011-2014, 2091 or 2092:
    // its mirror is read again and put on the row the table stands on.
    void MEM_tbAfterChanges(int tagTabela);
    // The automated-entry groups' mirror moved: the group table follows,
    // the lines' mirror is opened on the group, and the header of the
    // lines is rebuilt.
    void mdsTabAutoTitDataChange();
    // "  Detalhes do lançamento Nº ...  ::  ...  ::", the header the tables
    // frame shows above the group's lines.
    QString CabecalhoDetalhesAuto;

    // --- calculated fields ----------------------------------------------------------
    // TotalDebitos and TotalCreditos of the current row of tbPlaGer or
    // tbPlaGerAOouMZ.
    TotaisDaConta tbPlaGerCalcFields(const db::CursorBase &chart) const;

    // --- companies and journal ------------------------------------------------------
    void dsFirmasDataChange();
    void dsFirCtrDataChange();
    // The journal's current row changed; `linhasMudaram` when rows were
    // written or deleted rather than only scrolled.
    void dsPlaMovDataChange(bool linhasMudaram = false);
    // The totals of the document under tbPlaMov's current row, with its
    // journal and date (see DocumentoCorrente).
    const DocumentTotals &CalcularTotaisDocumento();
    // Re-reads the totals when the journal stands on another document
    // (or always, with `forcar`), then the account descriptions of the
    // current line.
    void ActualizarDocumentoCorrente(bool forcar = false);
    const DocumentoCorrente &DocumentoActual() const { return m_documento; }
    // The journal of the open company-year was written beside tbPlaMov
    // (an import, a year-end transfer, a maintenance run): tbPlaMov reads
    // its lines again, on the line it stood on, and its views and the
    // document panel follow as after any other change of its rows. Every
    // road of the program that writes the journal without tbPlaMov has it
    // read again as it ends: through this, a refresh of its own, or the
    // file opened again.
    void LerDiarioDeNovo();
    // The same when another connection (another workstation, another
    // program) wrote the file since tbPlaMov read it: a screen coming back
    // to the journal shows what others posted meanwhile. Reading a year of
    // a million lines again takes a moment: it is not done for nothing.
    void LerDiarioSeOutrosEscreveram();
    // Whether the main window shows the journal entries page: false until
    // the main window sets it when it is created. Tests set their own.
    std::function<bool()> PaginaDeLancamentosVisivel;

    // --- progress of repair and compaction ----------------------------------------------
    // Each takes the engine's progress and moves its bar; never cancels.
    // Pass them as db::Progress: [](qint64 d, qint64 t) { return
    // DM->DatabaseFirmaRepairProgress(d, t); }.
    bool DatabaseComumRepairProgress(qint64 done, qint64 total);
    bool DatabaseComumCompactProgress(qint64 done, qint64 total);
    bool DatabaseFirmaRepairProgress(qint64 done, qint64 total);
    bool DatabaseFirmaCompactProgress(qint64 done, qint64 total);

signals:
    // For the companies frame's period radio group (never negative), and
    // to close its status query.
    void PeriodoDaFirma(int mes);
    void FecharQueryStatus();
    // The tables frame's editing controls of a definition table, after its
    // mirror moved (Tags 1015-1020).
    void ControlosDeDefinicao(const ControlosDefinicao &controlos);
    void CabecalhoDetalhesAutoMudou(const QString &texto);
    // The entry screen's document panel: totals (with journal and date)
    // read again, and the account descriptions of the current line.
    void TotaisDocumentoCalculados();
    void DescricoesDocumentoActualizadas();
    // The bars of the maintenance dialog and the two-job progress dialog.
    void ProgressoDeManutencao(BarraDeProgresso barra, int percentagem);

private:
    struct DataSetInfo {
        QString name;
        int tag = 0;
    };
    void registar(db::CursorBase &dataSet, const QString &name, int tag = 0);
    void ligarNotificacoes();
    bool mostraLancamentos() const;
    // The document panel read again: the totals when `totais` or when the
    // journal stands on another document; the journal's name with them
    // when `nomeDoDiario`, for another document, or for another journal.
    void actualizarDocumento(bool totais, bool nomeDoDiario);
    const DocumentTotals &calcularTotaisDocumento(bool nomeDoDiario);

    QHash<const db::CursorBase *, DataSetInfo> m_dataSets;
    // The journal's changes not yet read into the current document: a
    // move, and whether lines changed too.
    bool m_diarioPorLer = false;
    bool m_diarioMudou = false;
    DocumentoCorrente m_documento;
    DocumentTotals m_totais;
    // The journal whose name m_documento holds, and the opening of the
    // common file it was read from.
    struct DiarioLido {
        qint64 codigo = 0;
        quint64 abertura = 0;
        bool operator==(const DiarioLido &) const = default;
    };
    std::optional<DiarioLido> m_diarioLido;
    std::unique_ptr<QTemporaryDir> m_memoryFolder;
    db::Database m_memory;
    // Last: they go before the data sets they watch.
    std::vector<db::CursorBase::Subscription> m_subscriptions;
};

// The one database module; null outside its lifetime.
extern TDM *DM;
