#pragma once

#include "core/database/db_connection.h"
#include "core/database/document_totals.h"
#include "core/database/table_error_handlers.h"
#include "platform/db/cursor.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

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
    db::Cursor tbFirmas{DatabaseComum.handle()};  // Firmas by FirNumero
    db::Cursor tbFirCtr{DatabaseComum.handle()};  // the years of tbFirmas's company, newest first
    db::Cursor tbUsers{DatabaseComum.handle()};   // Utilizadores by uNome
    db::Cursor tbCONTROL{DatabaseComum.handle()}; // the structure stamp
    db::Cursor tbSelTabLan{DatabaseComum.handle()}; // Tab_Lanca by LanCodigo, for the account picker
    // Data sets of the company-year database.
    db::Cursor tbPlaGer{DatabaseFirma.handle()};    // PLA_GER by PlaCon, browsed and edited
    db::Cursor tbPlaAna{DatabaseFirma.handle()};    // PLA_ANA by AnaCon
    db::Cursor tbPlaCus{DatabaseFirma.handle()};    // PLA_CUS by CusCon
    db::Cursor tbPlaMov{DatabaseFirma.handle()};    // PLA_MOV in journal order
    db::Cursor tbSelPlaGer{DatabaseFirma.handle()}; // lookups that never move the browsed rows
    db::Cursor tbSelPlaAna{DatabaseFirma.handle()};
    db::Cursor tbSelPlaCus{DatabaseFirma.handle()};
    db::Cursor tbPlaCONTROL{DatabaseFirma.handle()}; // the structure stamp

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

private:
    DocumentTotals m_totais;
    std::unique_ptr<QTemporaryDir> m_memoryFolder;
    db::Database m_memory;
};

// The one database module; null outside its lifetime.
extern TDM *DM;
