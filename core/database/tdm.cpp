#include "core/database/tdm.h"

#include "core/database/program_paths.h"
#include "core/database/seed_files.h"
#include "core/helpers/debug_point.h"
#include "core/id/tid.h"
#include "platform/text/ini_file.h"

#include <QFileInfo>

TDM *DM = nullptr;

namespace
{

const QString kSeccaoSistema = QStringLiteral("Sistema e Interface");

} // namespace

TDM::TDM(QObject *parent) : QObject(parent)
{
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
    define(tbPlaGer, DatabaseFirma, "PLA_GER", {QStringLiteral("PlaCon")});
    define(tbPlaAna, DatabaseFirma, "PLA_ANA", {QStringLiteral("AnaCon")});
    define(tbPlaCus, DatabaseFirma, "PLA_CUS", {QStringLiteral("CusCon")});
    define(tbPlaMov, DatabaseFirma, "PLA_MOV", {QStringLiteral("MovMes"), QStringLiteral("MovNint")});
    define(tbSelPlaGer, DatabaseFirma, "PLA_GER", {QStringLiteral("PlaCon")});
    define(tbSelPlaAna, DatabaseFirma, "PLA_ANA", {QStringLiteral("AnaCon")});
    define(tbSelPlaCus, DatabaseFirma, "PLA_CUS", {QStringLiteral("CusCon")});
    define(tbPlaCONTROL, DatabaseFirma, "PLA_Control", {});
    tbFirCtr.setMaster(tbFirmas, {QStringLiteral("FirNumero")}, {QStringLiteral("FNumero")});

    DM = this;
    if (!DataModuleCreate()) {
        DM = nullptr;
        throw ArranqueInterrompido();
    }
}

TDM::~TDM()
{
    DataModuleDestroy();
    // Cursors go before their connections.
    for (DbConnection *connection : {&DatabaseComum, &DatabaseFirma, &DbNovoAno, &DatabaseUpdate})
        connection->Disconnect();
    if (DM == this)
        DM = nullptr;
}

bool TDM::DataModuleCreate()
{
    CompactarSilencioso = false;

    if (ID) {
        // A missing key gives its default; nothing is written back.
        const auto pasta = [](const QString &key, const QString &defaultValue) {
            const QString value = FicheiroConfiguracao
                                      ? FicheiroConfiguracao->readString(kSeccaoSistema, key, defaultValue)
                                      : defaultValue;
            return ResolverPastaDeDefinicao(value, ID->PastaPrograma);
        };
        ID->PastaFicheiros = pasta(QStringLiteral("Pasta de ficheiros.....(User)"), QStringLiteral("User"));
        ID->PastaDados = pasta(QStringLiteral("Pasta de dados.......(UserDB)"), QStringLiteral("UserDB"));
        ID->PastaSistema = pasta(QStringLiteral("Pasta do sistema.....(System)"), QStringLiteral("System"));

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
    if (!m_memory.isOpen()) {
        if (!m_memoryFolder || !m_memoryFolder->isValid())
            m_memoryFolder = std::make_unique<QTemporaryDir>();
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
    m_totais = computeDocumentTotals(DatabaseFirma.database(), mes, nint);
    ParMes = mes;
    ParNint = nint;
    return m_totais;
}
