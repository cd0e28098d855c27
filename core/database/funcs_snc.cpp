#include "core/database/funcs_snc.h"

#include "core/companies/anos_sem_registo.h"
#include "core/database/program_paths.h"
#include "core/database/structure_upgrade.h"
#include "core/database/tdm.h"
#include "core/database/wait_popup.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/mensagens.h"
#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace
{

TDM &dm()
{
    if (!DM)
        throw std::logic_error("database module not created");
    return *DM;
}

QString mensagemDe(const std::exception &e)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&e))
        return dbError->message();
    return QString::fromUtf8(e.what());
}

void avisarErroDeAbertura(const QString &qual, const DbConnection &connection, const std::exception &e,
                          const QString &caption)
{
    Mensagem(QStringLiteral("Não foi possível abrir a base de dados %1:\r\n\r\n%2\r\n\r\nMensagem de erro:\r\n\r\n%3")
                 .arg(qual, QDir::toNativeSeparators(connection.resolvedFileName()), mensagemDe(e)),
             ui::MessageType::Error, ui::Button::Ok, caption);
}

struct Carimbo {
    int build = 0;
    QString versao;
    bool indicesAntigos = false; // see IndicesComNomesDoPrograma

    bool porActualizar(int buildActual) const { return build < buildActual || indicesAntigos; }
};

// What tells the two kinds of file apart when they are opened.
struct TipoDeFicheiro {
    const char *qual; // in "Não foi possível abrir a base de dados ..."
    const char *caption;
    const char *campoBuild;
    const char *campoVersao;
    int build; // of the program's structure
    const char *versao;
};

constexpr TipoDeFicheiro kTipoComum{
    "comum", " Erro ao abrir os ficheiros comuns", "Build", "Version", CommonStructureBuild, CommonStructureVersion};
constexpr TipoDeFicheiro kTipoFirma{"da firma",          " Erro ao abrir a firma", "PlaCtrFileBuild",
                                    "PlaCtrFileVersion", CompanyStructureBuild,    CompanyStructureVersion};

// The stamp of the file the connection has open, through its one-row
// control table. Nothing, after a message and with the file closed again,
// when it cannot be read or a newer version of the program wrote the file:
// nothing of such a file is read further or written.
std::optional<Carimbo> lerCarimbo(DbConnection &ligacao, db::Cursor &control, const TipoDeFicheiro &tipo)
{
    Carimbo c;
    try {
        control.open();
        if (!control.isEmpty()) {
            c.build = int(control.asInteger(QLatin1String(tipo.campoBuild)));
            c.versao = control.asString(QLatin1String(tipo.campoVersao));
        }
        control.close();
        c.indicesAntigos = IndicesComNomesDoPrograma(ligacao.database());
    } catch (const db::Error &e) {
        avisarErroDeAbertura(QLatin1String(tipo.qual), ligacao, e, QLatin1String(tipo.caption));
        ligacao.Disconnect();
        return std::nullopt;
    }
    if (c.build > tipo.build) {
        Mensagem(TextoFicheiroMaisRecente(ligacao.resolvedFileName(), c.versao, c.build, QLatin1String(tipo.versao),
                                          tipo.build),
                 ui::MessageType::Error, ui::Button::Ok, QStringLiteral(" Ficheiro de uma versão mais recente"));
        ligacao.Disconnect();
        return std::nullopt;
    }
    return c;
}

// Connects the company connection in the asked mode and reads the file's
// stamp; nothing, after a message, when the file cannot be used.
std::optional<Carimbo> ligarFirma(bool exclusivo)
{
    TDM &m = dm();
    DbConnection &firma = m.DatabaseFirma;
    firma.Disconnect();
    firma.setExclusive(exclusivo);
    try {
        firma.Connect();
    } catch (const db::Error &e) {
        if (e.kind() == db::Error::Kind::ExclusiveRefused || e.kind() == db::Error::Kind::FileLocked)
            Mensagem(QString::fromUtf8(kTextoAcessoExclusivo), ui::MessageType::Error, ui::Button::Ok,
                     QString::fromUtf8(kCaptionAcessoExclusivo));
        else
            avisarErroDeAbertura(QLatin1String(kTipoFirma.qual), firma, e, QLatin1String(kTipoFirma.caption));
        return std::nullopt;
    }
    return lerCarimbo(firma, m.tbPlaCONTROL, kTipoFirma);
}

void abrirEActivar(std::initializer_list<db::Cursor *> dataSets)
{
    for (db::Cursor *dataSet : dataSets) {
        if (!dataSet->isOpen())
            dataSet->open();
        dataSet->enableControls();
    }
}

bool actualizarComum(DbConnection &comum)
{
    TDM &m = dm();
    bool ok = false;
    {
        WaitPopupGuard popup(400, QStringLiteral("A actualizar os ficheiros comuns"));
        try {
            comum.Disconnect();
            comum.setExclusive(true);
            comum.Connect();
            // The template is only a source of tables: read only, so that
            // an installation folder without write access serves too.
            m.DatabaseUpdate.Disconnect();
            m.DatabaseUpdate.setDatabaseFileName(QLatin1String(kModeloComum));
            m.DatabaseUpdate.setMode(db::OpenMode::Template);
            m.DatabaseUpdate.Connect();
            ActualizarBaseComum(comum.database(), m.DatabaseUpdate.database(),
                                NaPastaDoPrograma(QLatin1String(kScriptActualizacaoComum)));
            ok = true;
        } catch (const std::exception &e) {
            Mensagem(TextoErroActualizacaoComum(mensagemDe(e)), ui::MessageType::Error, ui::Button::Ok);
        }
        m.DatabaseUpdate.Disconnect();
        comum.Disconnect();
        comum.setExclusive(false);
    }
    return ok;
}

// The progress of a company-file upgrade: the only step that reports any
// is the check of the charts, which opens the two-job progress dialog the
// first time it does.
class ProgressoDaActualizacao final : public ui::Progress
{
public:
    void setRange(qint64 minimo, qint64 maximo) override { janela().setRange(minimo, maximo); }
    void setPosition(qint64 posicao) override { janela().setPosition(posicao); }
    void note(const QString &) override {}
    void processEvents() override
    {
        if (m_janela)
            m_janela->processEvents();
    }

private:
    ui::Progress &janela()
    {
        if (!m_janela)
            m_janela = abrirJanelaProgresso(QStringLiteral("A verificar os planos de contas"));
        return *m_janela;
    }
    std::unique_ptr<ui::Progress> m_janela;
};

} // namespace

QString TextoErroActualizacaoComum(const QString &mensagemDeErro)
{
    return QStringLiteral("Não foi possível actualizar a base de dados comum\r\n\r\nMensagem de erro:\r\n\r\n") +
           mensagemDeErro;
}

QString TextoErroActualizacaoFirma(const QString &mensagemDeErro)
{
    return QStringLiteral("Não foi possível actualizar a base de dados da firma\r\n\r\nMensagem de erro:\r\n\r\n") +
           mensagemDeErro;
}

bool OpenComunTables(int firmaActual)
{
    TDM &m = dm();
    DbConnection &comum = m.DatabaseComum;
    // Several programs may share the file: SQLite's rollback journal (the
    // data layer never uses WAL) serves every mode, so the network
    // setting needs nothing more here.
    const auto ligar = [&comum] {
        try {
            comum.Connect();
            return true;
        } catch (const db::Error &e) {
            avisarErroDeAbertura(QStringLiteral("comum"), comum, e,
                                 QStringLiteral(" Erro ao abrir os ficheiros comuns"));
            return false;
        }
    };
    if (!ligar())
        return false;

    const std::optional<Carimbo> stamp = lerCarimbo(comum, m.tbCONTROL, kTipoComum);
    if (!stamp)
        return false;
    if (stamp->porActualizar(CommonStructureBuild)) {
        if (!actualizarComum(comum))
            return false;
        if (!ligar())
            return false;
    }

    // A new year whose opening stopped after its file took its name is
    // registered before the list is read, so that the list offers it. The
    // list opens all the same when that cannot be written.
    try {
        RegistarAnosSemRegisto(comum.database());
    } catch (const db::Error &e) {
        Mensagem(QStringLiteral("Não foi possível registar na lista de firmas um ano cujo ficheiro existe sem "
                                "registo:\r\n\r\n") +
                     e.message(),
                 ui::MessageType::Warning, ui::Button::Ok);
    }
    try {
        abrirEActivar({&m.tbFirmas, &m.tbFirCtr, &m.tbUsers, &m.tbTabLan, &m.tbTabDia, &m.tbTabIvaAno, &m.tbTabIvaMes,
                       &m.tbTabPaises});
        m.tbFirmas.first();
        if (firmaActual >= 0 && m.tbFirmas.findKey({firmaActual}))
            m.tbFirCtr.findKey({firmaActual, m.tbFirmas.asInteger(QStringLiteral("FirAnoCorr"))});
    } catch (const db::Error &e) {
        avisarErroDeAbertura(QStringLiteral("comum"), comum, e, QStringLiteral(" Erro ao abrir os ficheiros comuns"));
        comum.Disconnect();
        return false;
    }
    DebugTrace(QStringLiteral("OpenComunTables"));
    return true;
}

bool OpenFirmaDatabase(bool exclusivo)
{
    return ligarFirma(exclusivo).has_value();
}

bool OpenFirmaTables(bool exclusivo)
{
    const std::optional<Carimbo> stamp = ligarFirma(exclusivo);
    if (!stamp)
        return false;
    TDM &m = dm();
    DbConnection &firma = m.DatabaseFirma;

    if (stamp->porActualizar(CompanyStructureBuild)) {
        WaitPopupGuard popup(400, QStringLiteral("A actualizar os ficheiros da firma"));
        // The upgrade needs the file for itself.
        if (!exclusivo && !OpenFirmaDatabase(true)) {
            firma.setExclusive(exclusivo);
            return false;
        }
        try {
            ProgressoDaActualizacao progress;
            ActualizarBaseFirma(firma.database(), &progress);
        } catch (const std::exception &e) {
            Mensagem(TextoErroActualizacaoFirma(mensagemDe(e)), ui::MessageType::Error, ui::Button::Ok);
            firma.Disconnect();
            firma.setExclusive(exclusivo);
            return false;
        }
        if (!exclusivo && !OpenFirmaDatabase(false))
            return false;
    }

    try {
        // TODO: the balance engine's posting cursors tbPlaGerLanca,
        // tbPlaAnaLanca and tbPlaCusLanca join these with the engine.
        abrirEActivar(
            {&m.tbPlaGer, &m.tbPlaAna, &m.tbPlaCus, &m.tbPlaMov, &m.tbSelPlaGer, &m.tbSelPlaAna, &m.tbSelPlaCus});
    } catch (const db::Error &e) {
        avisarErroDeAbertura(QStringLiteral("da firma"), firma, e, QStringLiteral(" Erro ao abrir a firma"));
        firma.Disconnect();
        return false;
    }
    DebugTrace(QStringLiteral("OpenFirmaTables"));
    return true;
}

bool OpenAllTables(int firmaActual)
{
    if (!OpenComunTables(firmaActual))
        return false;
    return OpenFirmaTables(false);
}

void CloseAllTables()
{
    TDM &m = dm();
    m.DatabaseComum.Disconnect();
    m.DatabaseFirma.Disconnect();
    DebugTrace(QStringLiteral("CloseAllTables"));
}

void TablesEnableControls(bool on)
{
    TDM &m = dm();
    for (db::Cursor *dataSet : {&m.tbFirmas, &m.tbFirCtr, &m.tbUsers, &m.tbTabLan, &m.tbTabDia, &m.tbTabIvaAno,
                                &m.tbTabIvaMes, &m.tbTabPaises, &m.tbPlaGer, &m.tbPlaAna, &m.tbPlaCus, &m.tbPlaMov,
                                &m.tbSelPlaGer, &m.tbSelPlaAna, &m.tbSelPlaCus}) {
        if (on)
            dataSet->enableControls();
        else
            dataSet->disableControls();
    }
    DebugTrace(QString());
}

bool OpenAnoAnterior(int firmaActual, int anoActual)
{
    DbConnection &novoAno = dm().DbNovoAno;
    const QString ficheiro = FicheiroFirmaAno(firmaActual, anoActual - 1);
    if (!QFileInfo(NaPastaDoPrograma(ficheiro)).isFile())
        return false;
    novoAno.Disconnect();
    novoAno.setDatabaseFileName(ficheiro);
    novoAno.setMode(db::OpenMode::Shared);
    try {
        novoAno.Connect();
        // Proves the file is a company file, and not one of a newer version.
        if (BuildDaBaseFirma(novoAno.database()) > CompanyStructureBuild) {
            novoAno.Disconnect();
            return false;
        }
        dm().tbNovoPlaGer.open();
    } catch (const db::Error &) {
        // The report dialogs that asked decide what to tell the user.
        novoAno.Disconnect();
        return false;
    }
    return true;
}
