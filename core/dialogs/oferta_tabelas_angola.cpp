/*
 * Keeps the statement tables shared by all firms in step with a firm's chart of accounts.
 * OferecerTabelasAngola finds the Portuguese tables, asks, requires supervisor access and runs the
 * registered copy. One caller feeds it a newly created firm's file; the other runs before printing
 * and has ConfirmarTabelaDoPlano ask about each table still on another chart.
 */
#include "core/dialogs/oferta_tabelas_angola.h"

#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/ligacoes_externas.h"
#include "platform/db/database.h"

#include <QDialog>
#include <QStringList>

namespace
{

// At least one table must be marked, since the plural branch takes the last name; the caller
// returns earlier when none is. One name gives "a tabela A é", three give "as tabelas A, B e C
// são".
QString textoOferta(TabelasMapas portuguesas, const QString &firma)
{
    QStringList nomes;
    for (const TabelaEscolhida &t : kTabelasComVersaoDeAngola)
        if (portuguesas.*t.escolhida)
            nomes << QString::fromUtf8(t.tabela->nome);
    const QString tabelas =
        nomes.size() == 1 ? QStringLiteral("a tabela ") + nomes.first() + QStringLiteral(" é a de Portugal")
                          : QStringLiteral("as tabelas ") + nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) +
                                QStringLiteral(" e ") + nomes.last() + QStringLiteral(" são as de Portugal");
    return firma + QStringLiteral(" tem o plano de contas de Angola, mas ") + tabelas +
           QStringLiteral(": os mapas sairiam com as rubricas e as contas do plano português.\r\n\r\n"
                          "Deseja copiar agora as tabelas específicas de Angola ?\r\n\r\n"
                          "(As tabelas dos mapas são comuns a todas as firmas.)");
}

QString modeloComum()
{
    return NaPastaDoPrograma(QLatin1String(kModeloComum));
}

} // namespace

OfertaTabelasAngola OferecerTabelasAngola(db::Database &comum, PaisPlano plano, TabelasMapas quais,
                                          const QString &firma)
{
    if (plano != PaisPlano::Angola)
        return OfertaTabelasAngola::NadaAOferecer;
    // Only the requested tables found to be Portuguese go on from here, so the question names, and
    // the copy receives, just those.
    const TabelasMapas portuguesas = TabelasPortuguesas(comum, modeloComum(), quais);
    if (!portuguesas.alguma())
        return OfertaTabelasAngola::NadaAOferecer;
    // The supervisor check comes second in the condition, so it is asked for only after a Yes;
    // failing either one counts as a refusal.
    if (MensagemBotaoDefeito(textoOferta(portuguesas, firma), ui::MessageType::Warning,
                             ui::Button::Yes | ui::Button::No, QStringLiteral(" ATENÇÃO"),
                             ui::Button::Yes) != ui::ModalResult::Yes ||
        !AcessoSupervisor())
        return OfertaTabelasAngola::Recusada;
    // The values are passed by position, so their order must stay the one the registered option
    // reads. No result and a result of 0 both count as refused; any other number means copied.
    const std::optional<QVariant> feito = ExecutarOpcaoComValores(
        kOfertaCopiaTabelasAngola, {portuguesas.balanco, portuguesas.demNat, portuguesas.fluxos});
    return feito && feito->toInt() != 0 ? OfertaTabelasAngola::Copiadas : OfertaTabelasAngola::Recusada;
}

OfertaTabelasAngola OferecerTabelasAngolaFirmaNova(const QString &ficheiroFirma)
{
    if (!DM || !DM->DatabaseComum.Connected())
        return OfertaTabelasAngola::NadaAOferecer;
    PaisPlano plano = PaisPlano::Portugal;
    {
        // The inner block ends the life of this read-only database before the user is asked
        // anything.
        db::Database firma;
        firma.open(NaPastaDoPrograma(ficheiroFirma), db::OpenMode::ReadOnly);
        plano = PlanoDoFicheiro(firma);
    }
    return OferecerTabelasAngola(DM->DatabaseComum.database(), plano, {true, true, true},
                                 QStringLiteral("A nova firma"));
}

bool ConfirmarTabelaDoPlano(db::Database &comum, PaisPlano plano, const TabelaDoMapa &tabela)
{
    // A table whose country cannot be told raises no question and passes as matching.
    const std::optional<PaisPlano> daTabela = PlanoDaTabela(comum, modeloComum(), tabela);
    if (!daTabela || *daTabela == plano)
        return true;
    const QString texto = QStringLiteral("A tabela ") + QString::fromUtf8(tabela.nome) +
                          QStringLiteral(" é a do plano de contas de ") + NomeDoPais(*daTabela) +
                          QStringLiteral(" e esta firma tem o plano de contas de ") + NomeDoPais(plano) +
                          QStringLiteral(": o mapa sairia com as rubricas e as contas desse plano.\r\n\r\n"
                                         "Deseja continuar mesmo assim ?");
    // The default here is No, unlike the copy offer: going on prints a statement with the wrong
    // chart's headings.
    return MensagemBotaoDefeito(texto, ui::MessageType::Warning, ui::Button::Yes | ui::Button::No,
                                QStringLiteral(" ATENÇÃO"), ui::Button::No) == ui::ModalResult::Yes;
}

bool ContinuarImpressaoComTabelas(db::Database *comum, db::Database *firma, TabelasMapas quais, QDialog *dialogo)
{
    // Without both databases there is nothing to compare, and printing goes on.
    if (!comum || !firma)
        return true;
    const PaisPlano plano = PlanoDoFicheiro(*firma);
    switch (OferecerTabelasAngola(*comum, plano, quais, QStringLiteral("Esta firma"))) {
    case OfertaTabelasAngola::Copiadas:
        // The dialog is dismissed before the restart is requested, and false keeps the caller from
        // printing in the meantime.
        if (dialogo)
            dialogo->reject();
        ReiniciarPrograma(dialogo);
        return false;
    case OfertaTabelasAngola::Recusada:
        // Declined or cancelled, the tables are still the other chart's:
        // the same question as for any statement printed on them.
    case OfertaTabelasAngola::NadaAOferecer:
        break;
    }
    // This also catches the opposite case, a firm on the Portuguese chart with Angolan tables, for
    // which no copy is offered. The first No stops the printing and the remaining tables are not
    // asked about.
    for (const TabelaEscolhida &t : kTabelasComVersaoDeAngola)
        if (quais.*t.escolhida && !ConfirmarTabelaDoPlano(*comum, plano, *t.tabela))
            return false;
    return true;
}
