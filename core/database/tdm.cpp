/*
 * Sets up and tears down the module that owns the program's database connections and the cursors
 * over them. The constructor gives the table cursors their table and order, records names, wires
 * the change notifications, publishes itself through DM and then reads the folder settings, which
 * can still stop the start-up. On destruction the notifications are dropped before the connections
 * close. The scratch database is made on first request and kept open. Errors from editing share
 * one routine, and document totals are stored beside the month and number they were read for, so a
 * caller can tell which document they belong to.
 */
#include "core/database/tdm.h"

#include "core/database/pastas_da_configuracao.h"
#include "core/database/seed_files.h"
#include "core/helpers/debug_point.h"
#include "core/id/tid.h"
#include "platform/files/files_error.h"
#include "platform/files/private_temp.h"

#include <QCoreApplication>
#include <QFileInfo>

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    // The connection passed here has to be the one whose handle the cursor was built with in the
    // class, otherwise the cursor would read one file and be attached to another. An empty order
    // list, as for tbCONTROL, names no index fields.
    const auto define = [](db::Cursor &cursor, DbConnection &connection, const char *table, QStringList order) {
        cursor.setTable(QLatin1String(table));
        cursor.setIndexFields(order);
        connection.attach(cursor);
    };
    define(tbFirmas, DatabaseComum, "Firmas", {QStringLiteral("FirNumero")});
    define(tbFirCtr, DatabaseComum, "FirmasControl", {QStringLiteral("FNumero"), QStringLiteral("FAno DESC")});
    define(tbUsers, DatabaseComum, "Utilizadores", {QStringLiteral("uNome COLLATE PTCI")});
    define(tbCONTROL, DatabaseComum, "CONTROL", {});
    define(tbSelTabLan, DatabaseComum, "Tab_Lanca", {QStringLiteral("LanCodigo")});
    define(tbTabPaises, DatabaseComum, "Tab_Paises", {QStringLiteral("PaisSigla COLLATE PTCI")});
    define(tbPlaGer, DatabaseFirma, "PLA_GER", {QStringLiteral("PlaCon")});
    define(tbPlaAna, DatabaseFirma, "PLA_ANA", {QStringLiteral("AnaCon")});
    define(tbPlaCus, DatabaseFirma, "PLA_CUS", {QStringLiteral("CusCon")});
    // Month first, then number: the lines of one document share both values, so they stand next to
    // each other in this order.
    define(tbPlaMov, DatabaseFirma, "PLA_MOV", {QStringLiteral("MovMes"), QStringLiteral("MovNint")});
    define(tbSelPlaGer, DatabaseFirma, "PLA_GER", {QStringLiteral("PlaCon")});
    define(tbSelPlaAna, DatabaseFirma, "PLA_ANA", {QStringLiteral("AnaCon")});
    define(tbSelPlaCus, DatabaseFirma, "PLA_CUS", {QStringLiteral("CusCon")});
    define(tbPlaCONTROL, DatabaseFirma, "PLA_Control", {});
    // Ties FNumero to the master's FirNumero: with tbFirmas on company 7, tbFirCtr holds just the
    // rows with FNumero 7, latest FAno first.
    tbFirCtr.setMaster(tbFirmas, {QStringLiteral("FirNumero")}, {QStringLiteral("FNumero")});

    define(tbTabLan, DatabaseComum, "Tab_Lanca", {QStringLiteral("LanCodigo")});
    define(tbTabDia, DatabaseComum, "Tab_Diarios", {QStringLiteral("DiaCod")});
    define(tbTabIvaMes, DatabaseComum, "TabIvaMes", {QStringLiteral("Q6_Codigo")});
    define(tbTabIvaAno, DatabaseComum, "TabIvaAno", {QStringLiteral("AL_Quadro"), QStringLiteral("AL_Codigo")});
    define(tbTabBalCon, DatabaseComum, "TabBalCon", {QStringLiteral("BC_Ordem")});
    define(tbTabFluxos, DatabaseComum, "TabFluxos", {QStringLiteral("FC_Ordem")});
    define(tbTabDemFun, DatabaseComum, "TabDemFun", {QStringLiteral("DF_Ordem")});
    define(tbTabDemNat, DatabaseComum, "TabDemNat", {QStringLiteral("DN_Ordem")});
    define(tbTabBalA04, DatabaseComum, "TabBalA04", {QStringLiteral("A4_Ordem")});
    define(tbTabDemA03, DatabaseComum, "TabDemA03", {QStringLiteral("A3_Ordem")});
    define(tbTabDemI05, DatabaseComum, "TabDemI05", {QStringLiteral("I5_Ordem")});
    define(tbTabAutoTit, DatabaseComum, "Tab_AutoTit", {QStringLiteral("AT_Codigo")});
    define(tbTabAutoDet, DatabaseComum, "Tab_AutoDet", {QStringLiteral("AD_Codigo")});
    define(tbTabRecOeP, DatabaseComum, "TabRecOeP", {});
    define(tbPlaGerAOouMZ, DatabaseFirma, "PLA_GER_AO", {QStringLiteral("PlaCon")});
    define(tbConverte, DatabaseFirma, "POC_Converte", {QStringLiteral("PlaConV7")});
    define(tbNovoPlaGer, DbNovoAno, "PLA_GER", {QStringLiteral("PlaCon")});
    define(tbNovoPlaAna, DbNovoAno, "PLA_ANA", {QStringLiteral("AnaCon")});
    define(tbNovoPlaCus, DbNovoAno, "PLA_CUS", {QStringLiteral("CusCon")});
    define(tbNovoPlaMov, DbNovoAno, "PLA_MOV", {QStringLiteral("MovMes"), QStringLiteral("MovNint")});

    // Names by which the error handlers choose their messages, and the
    // Tags by which the mirrors find their tables.
    const std::pair<db::CursorBase *, const char *> nomes[] = {
        {&tbFirmas, "tbFirmas"},         {&tbFirCtr, "tbFirCtr"},
        {&tbUsers, "tbUsers"},           {&tbCONTROL, "tbCONTROL"},
        {&tbSelTabLan, "tbSelTabLan"},   {&tbTabPaises, "tbTabPaises"},
        {&tbTabRecOeP, "tbTabRecOeP"},   {&tbPlaGer, "tbPlaGer"},
        {&tbPlaAna, "tbPlaAna"},         {&tbPlaCus, "tbPlaCus"},
        {&tbPlaMov, "tbPlaMov"},         {&tbSelPlaGer, "tbSelPlaGer"},
        {&tbSelPlaAna, "tbSelPlaAna"},   {&tbSelPlaCus, "tbSelPlaCus"},
        {&tbPlaCONTROL, "tbPlaCONTROL"}, {&tbPlaGerAOouMZ, "tbPlaGerAOouMZ"},
        {&tbConverte, "tbConverte"},     {&tbNovoPlaGer, "tbNovoPlaGer"},
        {&tbNovoPlaAna, "tbNovoPlaAna"}, {&tbNovoPlaCus, "tbNovoPlaCus"},
        {&tbNovoPlaMov, "tbNovoPlaMov"},
    };
    // These data sets get a name and Tag 0. The tables that have a mirror are left out of the list
    // because ligarNotificacoes registers them with their Tags.
    for (const auto &[dataSet, nome] : nomes)
        registar(*dataSet, QLatin1String(nome));
    ligarNotificacoes();

    // Set before DataModuleCreate, so code it calls can already reach the module through DM. C++
    // does not run the destructor of an object whose constructor throws, so the failure branch
    // below must clear the pointer itself or DM would dangle.
    DM = this;
    if (!DataModuleCreate()) {
        DM = nullptr;
        throw ArranqueInterrompido();
    }
}

TDM::~TDM()
{
    DataModuleDestroy();
    // Closing the data sets below must not reach handlers of a module
    // that is going away.
    m_subscriptions.clear();
    // Cursors go before their connections.
    for (DbConnection *connection : {&DatabaseComum, &DatabaseFirma, &DbNovoAno, &DatabaseUpdate})
        connection->Disconnect();
    // Clears the pointer only if it still refers to this object, so a module created later keeps
    // its own registration.
    if (DM == this)
        DM = nullptr;
}

bool TDM::DataModuleCreate()
{
    CompactarSilencioso = false;

    // Without ID there is nowhere to put the folders, so the settings are not read and creation
    // goes on to succeed.
    if (ID) {
        // A missing key gives the program's own folder; nothing is written
        // back.
        const PastasDaConfiguracao pastas =
            LerPastasDaConfiguracao(FicheiroConfiguracao, ID->PastaPrograma, QCoreApplication::applicationFilePath());
        if (!pastas.erro.isEmpty()) {
            AvisarArranqueImpossivel(QStringLiteral("Erro nas Pastas do Ficheiro de Configuração"), pastas.erro);
            return false;
        }
        // Assigned after the error check: when the settings cannot be read, ID keeps the folders
        // it had.
        ID->PastaFicheiros = pastas.ficheiros;
        ID->PastaDados = pastas.dados;
        ID->PastaSistema = pastas.sistema;

        // The data folder is prepared for this program code alone; for another code the second
        // test is not evaluated and start-up continues.
        if (ID->CodigoPrograma == QLatin1String("PelkoSNC") && !PrepararPastaDeDados(ID->PastaPrograma))
            return false;
    }

    // TODO(report layer): the report data sets, the designer lock outside
    // developer mode and the export folders, once the report runner has
    // its report component.

    BasesLigadasNoArranque =
        DatabaseComum.Connected() || DatabaseFirma.Connected() || DatabaseUpdate.Connected() || DbNovoAno.Connected();
    return true;
}

void TDM::DataModuleDestroy()
{
    PontoDepuracao(0);
}

db::Database &TDM::MEMORY()
{
    // Folder, file and connection are each made only if absent, so later calls return the same
    // open database, and a call after a failure resumes at the step that is still missing.
    if (!m_memory.isOpen()) {
        if (!m_memoryFolder || !m_memoryFolder->isValid()) {
            QString pasta;
            try {
                pasta = files::privateTempPath();
            } catch (const files::Error &e) {
                // Callers of MEMORY then have one error type to handle, whether the folder or the
                // database failed.
                throw db::Error(db::Error::Kind::Other, e.message());
            }
            // QTemporaryDir replaces the X's with random characters and deletes the folder when it
            // is destroyed. It is declared before m_memory in the class, so the database object
            // goes first and its file is not in use by then.
            m_memoryFolder = std::make_unique<QTemporaryDir>(pasta + QStringLiteral("/memoria-XXXXXX"));
        }
        if (!m_memoryFolder->isValid())
            throw db::Error(db::Error::Kind::Other,
                            QStringLiteral("Não foi possível criar a pasta temporária da base de dados em memória."));
        const QString path = m_memoryFolder->filePath(QStringLiteral("MEMORY.db"));
        if (!QFileInfo::exists(path))
            db::Database::create(path);
        m_memory.open(path, db::OpenMode::Exclusive);
    }
    return m_memory;
}

DataAction TDM::TableDeleteError(const db::Error &error, const QString &dataSet)
{
    return TratarErroDeDados(DataSetOperation::Delete, error, dataSet);
}

DataAction TDM::TableEditError(const db::Error &error, const QString &dataSet)
{
    return TratarErroDeDados(DataSetOperation::Edit, error, dataSet);
}

DataAction TDM::TablePostError(const db::Error &error, const QString &dataSet)
{
    return TratarErroDeDados(DataSetOperation::Post, error, dataSet);
}

const DocumentTotals &TDM::CalcularTotaisDocumento(int mes, qint64 nint)
{
    // The totals are computed before the parameters are stored: if the computation throws, ParMes
    // and ParNint still describe the old totals. The returned reference is to the member, so the
    // next call changes what it shows.
    m_totais = computeDocumentTotals(DatabaseFirma.database(), mes, nint);
    ParMes = mes;
    ParNint = nint;
    return m_totais;
}
