/*
 * Opens a company-year, or changes the period of the open one, from the rows on which the company
 * and year lists stand. AbrirFirmaAno gathers the new context, switches the company connection to
 * the year's file, stores the choice, tells the registered listeners and places the journal.
 * Screens and optional services plug in through the Registar functions, whose functions are kept
 * in this file's static objects. A failure before the choice is stored ends the opening with the
 * caller's context untouched.
 */
#include "core/companies/abertura_firma.h"

#include "core/companies/periodos_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/id/tid.h"
#include "platform/db/transaction.h"
#include "platform/text/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace
{

// A local static is built on first use, so registering during program start-up works in whatever
// order the files are initialised. The map is sorted by name: listeners run in name order, and a
// second registration under a name replaces the first.
QMap<QString, OuvintePeriodo> &ouvintes()
{
    static QMap<QString, OuvintePeriodo> lista;
    return lista;
}

ImportacaoAnoAntigo &importacaoAnoAntigo()
{
    static ImportacaoAnoAntigo importacao;
    return importacao;
}

AvisoFicheiroEmFalta &avisoFicheiroEmFalta()
{
    static AvisoFicheiroEmFalta aviso;
    return aviso;
}

const QString kSistema = QString::fromUtf8(kSeccaoPastaUserV7);
const QString kChavePastaUser = QString::fromUtf8(kChavePastaUserV7);

bool existeFicheiro(const QString &relativo)
{
    return QFileInfo(NaPastaDoPrograma(relativo)).isFile();
}

// Stores the period and year chosen on the company's and the year's rows,
// writing only what changed.
void GuardarEscolha(TDM &m, int firma, int ano, int periodo)
{
    db::Cursor &firmas = m.tbFirmas;
    db::Cursor &anos = m.tbFirCtr;
    try {
        // The null test makes an empty period be written even when its integer reading equals the
        // chosen period, such as 0.
        if (firmas.asInteger(QStringLiteral("FirMesCorr")) != periodo ||
            firmas.asInteger(QStringLiteral("FirAnoCorr")) != ano || firmas.isNull(QStringLiteral("FirMesCorr"))) {
            firmas.edit();
            firmas.setInteger(QStringLiteral("FirMesCorr"), periodo);
            firmas.setInteger(QStringLiteral("FirAnoCorr"), ano);
            firmas.post();
        }
        // The years follow the company: make sure they stand on the year chosen.
        if (anos.isEmpty() || anos.asInteger(QStringLiteral("FAno")) != ano)
            anos.findKey({firma, ano});
        // Tested again because the search may not have found the year. Another year's row must not
        // receive this period.
        if (!anos.isEmpty() && anos.asInteger(QStringLiteral("FAno")) == ano &&
            (anos.asInteger(QStringLiteral("FMes")) != periodo || anos.isNull(QStringLiteral("FMes")))) {
            anos.edit();
            anos.setInteger(QStringLiteral("FMes"), periodo);
            anos.post();
        }
    } catch (const db::Error &e) {
        // The year is open all the same; only the remembered choice is lost.
        if (firmas.state() != db::CursorState::Browse)
            firmas.cancel();
        if (anos.state() != db::CursorState::Browse)
            anos.cancel();
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
}

void OferecerConversao()
{
    ui::MessageRequest pedido;
    pedido.owner = ui::activeWindow();
    pedido.text = TextoConversaoContas();
    pedido.type = ui::MessageType::Warning;
    pedido.buttons = ui::Button::Ok | ui::Button::Cancel;
    pedido.caption = QString::fromUtf8(kCaptionConversaoContas);
    pedido.system = true;
    // Anything but Ok leaves the accounts unconverted and the year open.
    if (ui::interaction().message(pedido) == ui::ModalResult::Ok)
        ExecutarOpcaoRegistada(QStringLiteral("TFormManutencaoConversaoDeContas"));
}

// A year whose file is missing: say so, and offer to take it off the list.
void RecusarAnoSemFicheiro(TDM &m, const QString &ficheiro, bool apagado)
{
    // A year marked as deleted is expected to have no file, so nothing is offered for removal.
    if (apagado) {
        Mensagem(TextoAnoApagado(), ui::MessageType::Warning, ui::Button::Ok);
        return;
    }
    // The file may only be out of reach (a folder not mounted): the full
    // path tells where it was looked for, and No is the safe default.
    const QString caminho = QDir::toNativeSeparators(QFileInfo(NaPastaDoPrograma(ficheiro)).absoluteFilePath());
    // With no user object the user is treated as having no supervisor rights.
    if (!ID || !ID->Supervisor) {
        if (avisoFicheiroEmFalta())
            avisoFicheiroEmFalta()(caminho);
        else
            Mensagem(TextoFicheiroEmFaltaSemDireitos(caminho).join(QStringLiteral("\r\n\r\n")), ui::MessageType::Error,
                     ui::Button::Ok);
        return;
    }
    if (MensagemBotaoDefeito(TextoFicheiroEmFalta(caminho), ui::MessageType::Error, ui::Button::Yes | ui::Button::No,
                             QString(), ui::Button::No) != ui::ModalResult::Yes)
        return;
    // The year and, when it was the last, the company go together or not
    // at all: a company row without years would stay on the list.
    try {
        db::atomically(m.tbFirCtr.database(), [&] {
            if (!m.tbFirCtr.isEmpty())
                m.tbFirCtr.remove();
            // The year list is read again before it is tested, so the company row goes only when
            // no year is left in it.
            m.tbFirCtr.refresh();
            if (m.tbFirCtr.isEmpty())
                m.tbFirmas.remove();
        });
    } catch (const db::Error &e) {
        // Rolled back: the cursors show the rows as they are stored again.
        m.tbFirmas.refresh();
        m.tbFirCtr.refresh();
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
}

// Points the company connection at `ficheiro` and opens it; on failure it
// goes back to the file it had, open again when it was open.
bool LigarFicheiroFirma(TDM &m, const QString &ficheiro)
{
    DbConnection &firma = m.DatabaseFirma;
    const QString anterior = firma.DatabaseFileName();
    const bool estavaLigada = firma.Connected();
    // The connection is closed before its file name changes, both here and on the way back.
    firma.Disconnect();
    firma.setDatabaseFileName(ficheiro);
    if (OpenFirmaTables(false))
        return true;
    firma.Disconnect();
    firma.setDatabaseFileName(anterior);
    firma.setExclusive(false);
    // When the previous file is the one that has just failed, it is not tried a second time and
    // the connection stays closed.
    if (estavaLigada && anterior != ficheiro)
        OpenFirmaTables(false);
    return false;
}

} // namespace

void RegistarOuvintePeriodo(const QString &nome, OuvintePeriodo ouvinte)
{
    if (ouvinte)
        ouvintes().insert(nome, std::move(ouvinte));
    else
        ouvintes().remove(nome);
}

void RegistarImportacaoAnoAntigo(ImportacaoAnoAntigo importacao)
{
    importacaoAnoAntigo() = std::move(importacao);
}

void RegistarAvisoFicheiroEmFalta(AvisoFicheiroEmFalta aviso)
{
    avisoFicheiroEmFalta() = std::move(aviso);
}

QString PastaAnoAntigo(const QString &pastaUser, int firma, int ano)
{
    // Company 7 and year 2008 below "C:\V7\User" give "C:/V7/User/007/2008/". The numbers are
    // padded with zeros to three and four digits.
    QString pasta = pastaUser + QLatin1Char('\\') + QStringLiteral("%1").arg(firma, 3, 10, QLatin1Char('0')) +
                    QLatin1Char('\\') + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0')) + QLatin1Char('\\');
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Doubled separators are made single, except a leading pair (a network path).
    const bool rede = pasta.startsWith(QLatin1String("//"));
    // One pass can leave pairs behind: four separators become two, so the replacement repeats
    // until none is left.
    while (pasta.contains(QLatin1String("//")))
        pasta.replace(QLatin1String("//"), QLatin1String("/"));
    // The loop has also cut the leading pair of a network path to one separator, so one is put
    // back: "\\srv\User" starts as "//srv/User".
    return rede ? QLatin1Char('/') + pasta : pasta;
}

PreparacaoPeriodo PrepararPeriodo(const ContextoFirma &contexto, bool bloqueado, bool ficheiroAberto)
{
    PreparacaoPeriodo p;
    p.contexto = contexto;
    p.bloqueado = bloqueado;
    // Period 3 of 2024 gives "/03/2024", with no day in front.
    p.dataLancamento =
        QStringLiteral("/%1/%2").arg(contexto.MesActual, 2, 10, QLatin1Char('0')).arg(contexto.AnoActual);
    p.dia = DiasPeriodosNaoBissexto(contexto.MesActual);
    p.diaMaximo = DiasPeriodos(contexto.MesActual);
    p.ficheiroAberto = ficheiroAberto;
    return p;
}

QString TextoAnoApagado()
{
    return QStringLiteral("Esse ano foi apagado pelo utilizador.\r\n\r\nEscolha outro ano ou outra firma.");
}

QString TextoFicheiroEmFalta(const QString &caminhoCompleto)
{
    return QStringLiteral("Não foi possível encontar a Base de Dados:\r\n   ") + caminhoCompleto +
           QStringLiteral("\r\n\r\nDeseja apagar esta firma (ano) da lista ?");
}

// The paragraphs stay separate so that the caller decides how to lay them out.
// RecusarAnoSemFicheiro joins them with blank lines when no warning is registered.
QStringList TextoFicheiroEmFaltaSemDireitos(const QString &caminhoCompleto)
{
    return {QStringLiteral("Não foi possível encontrar a Base de Dados desta firma (ano):"), caminhoCompleto,
            QStringLiteral("A pasta pode não estar disponível neste momento (por exemplo, uma pasta da rede). "
                           "Retirar a firma (ano) da lista está reservado a utilizadores com Direitos de "
                           "Supervisor."),
            QStringLiteral("Peça ao Supervisor do sistema que verifique o ficheiro, que reponha uma cópia de "
                           "segurança ou que retire a firma (ano) da lista.")};
}

QString TextoConversaoContas()
{
    return QStringLiteral(
        "Antes de continuar, é necessário converter as contas do POC para as novas contas do SNC. Na janela seguinte "
        "poderá verificar e actualizar a tabela de conversão de contas.\r\n\r\nSe não terminar a conversão, poderá "
        "mais tarde voltar a ela seleccionando de novo a firma e o ano em \"Ficheiros > Gestão de Firmas\" (F2): "
        "enquanto as contas não estiverem convertidas, a conversão é proposta sempre que o ano é aberto.");
}

void PosicionarDiario(db::Cursor &diario, int periodo)
{
    if (!diario.isOpen() || diario.isEmpty())
        return;
    // Looks for the start of the following periods and then steps back one line. With lines in
    // periods 1, 3 and 6, asking for 4 searches from 5, lands on the first line of 6 and steps
    // back to the last line of 3.
    diario.findNearest({periodo + 1});
    if (diario.eof()) {
        diario.last();
        return;
    }
    // On record 1 there is no earlier line to go to, so the journal stays on the first line of the
    // later period.
    if (diario.asInteger(QStringLiteral("MovMes")) > periodo && diario.recNo() > 1)
        diario.prior();
}

int AbrirFirmaAno(int periodo, int modo, ContextoFirma &contexto)
{
    if (!DM)
        return 0;
    TDM &m = *DM;
    // Both lists must be open and have a row, since the company and the year are read from their
    // current rows.
    if (!m.tbFirmas.isOpen() || m.tbFirmas.isEmpty() || !m.tbFirCtr.isOpen() || m.tbFirCtr.isEmpty())
        return 0;

    // The context is built in a local copy, so that each early return below leaves the caller's
    // context as it was.
    ContextoFirma novo;
    novo.FirmaActual = int(m.tbFirmas.asInteger(QStringLiteral("FirNumero")));
    novo.NomeFirma = m.tbFirmas.asString(QStringLiteral("FirNome"));
    // As typed: a tax number is a code, never printed with thousands dots.
    novo.ContribuinteFirma = m.tbFirmas.isNull(QStringLiteral("FirContrib"))
                                 ? QString()
                                 : QString::number(m.tbFirmas.asInteger(QStringLiteral("FirContrib")));
    novo.AnoActual = int(m.tbFirCtr.asInteger(QStringLiteral("FAno")));
    novo.MesActual = periodo;

    if (modo == 0) {
        const QString ficheiro = FicheiroFirmaAno(novo.FirmaActual, novo.AnoActual);
        // The import is tried only when the year has no file yet, an import is registered and the
        // old user folder is in the settings.
        if (!existeFicheiro(ficheiro) && importacaoAnoAntigo() && FicheiroConfiguracao &&
            FicheiroConfiguracao->keyExists(kSistema, kChavePastaUser)) {
            const QString pasta = PastaAnoAntigo(FicheiroConfiguracao->readString(kSistema, kChavePastaUser),
                                                 novo.FirmaActual, novo.AnoActual);
            // In any letter case, as the import reads the old program's tables.
            if (!QDir(pasta).entryList({QStringLiteral("POC_PLA.DBF")}, QDir::Files).isEmpty() &&
                !importacaoAnoAntigo()(pasta, ficheiro))
                return 0;
        }
        // Tested again because the import may just have made the file. A refused or failed import
        // has already returned without a missing-file message, while a year with no old table to
        // import arrives here and gets one.
        if (!existeFicheiro(ficheiro)) {
            RecusarAnoSemFicheiro(m, ficheiro, m.tbFirCtr.asBool(QStringLiteral("FApagada")));
            return 0;
        }
        if (!LigarFicheiroFirma(m, ficheiro))
            return 0;
    }

    // Errors in storing the choice are shown inside and do not stop the opening. The file is
    // already connected at this point, so a year that failed to open is never remembered as the
    // choice.
    GuardarEscolha(m, novo.FirmaActual, novo.AnoActual, periodo);
    contexto = novo;
    const bool bloqueado = PeriodoBloqueado(LerBloqueios(m.tbFirCtr), periodo);
    const PreparacaoPeriodo preparacao = PrepararPeriodo(contexto, bloqueado, modo == 0);
    for (const OuvintePeriodo &ouvinte : ouvintes())
        ouvinte(preparacao);
    // A change of period ends here: the conversion offer and the placing of the journal belong to
    // opening the file.
    if (modo != 0)
        return 1;

    // The offer comes after the listeners have the new context. Whatever the answer, the opening
    // still returns 1.
    if (m.tbFirCtr.asBool(QStringLiteral("FImportada")) && !m.tbFirCtr.asBool(QStringLiteral("FConvertida")))
        OferecerConversao();
    PosicionarDiario(m.tbPlaMov, periodo);
    return 1;
}
