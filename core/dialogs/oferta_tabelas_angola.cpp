#include "core/dialogs/oferta_tabelas_angola.h"

#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/ligacoes_externas.h"
#include "platform/db/database.h"

#include <QDialog>

namespace
{

QString textoOferta(TabelasMapas portuguesas, const QString &firma)
{
    const QString tabelas =
        portuguesas.balanco && portuguesas.demNat
            ? QStringLiteral("as tabelas do Balanço e da Demonstração de Resultados por Natureza são as de Portugal")
        : portuguesas.balanco ? QStringLiteral("a tabela do Balanço é a de Portugal")
                              : QStringLiteral("a tabela da Demonstração de Resultados por Natureza é a de Portugal");
    return firma + QStringLiteral(" tem o plano de contas de Angola, mas ") + tabelas +
           QStringLiteral(": os mapas sairiam com as rubricas e as contas do plano português.\r\n\r\n"
                          "Deseja copiar agora as tabelas específicas de Angola ?\r\n\r\n"
                          "(As tabelas dos mapas são comuns a todas as firmas.)");
}

} // namespace

OfertaTabelasAngola OferecerTabelasAngola(db::Database &comum, PaisPlano plano, TabelasMapas quais,
                                          const QString &firma)
{
    if (plano != PaisPlano::Angola)
        return OfertaTabelasAngola::NadaAOferecer;
    const TabelasMapas portuguesas = TabelasPortuguesas(comum, NaPastaDoPrograma(QLatin1String(kModeloComum)), quais);
    if (!portuguesas.alguma())
        return OfertaTabelasAngola::NadaAOferecer;
    if (MensagemBotaoDefeito(textoOferta(portuguesas, firma), ui::MessageType::Warning,
                             ui::Button::Yes | ui::Button::No, QStringLiteral(" ATENÇÃO"),
                             ui::Button::Yes) != ui::ModalResult::Yes ||
        !AcessoSupervisor())
        return OfertaTabelasAngola::Recusada;
    const std::optional<QVariant> feito =
        ExecutarOpcaoComValores(kOfertaCopiaTabelasAngola, {portuguesas.balanco, portuguesas.demNat});
    return feito && feito->toInt() != 0 ? OfertaTabelasAngola::Copiadas : OfertaTabelasAngola::Recusada;
}

OfertaTabelasAngola OferecerTabelasAngolaFirmaNova(const QString &ficheiroFirma)
{
    if (!DM || !DM->DatabaseComum.Connected())
        return OfertaTabelasAngola::NadaAOferecer;
    PaisPlano plano = PaisPlano::Portugal;
    {
        db::Database firma;
        firma.open(NaPastaDoPrograma(ficheiroFirma), db::OpenMode::ReadOnly);
        plano = PlanoDoFicheiro(firma);
    }
    return OferecerTabelasAngola(DM->DatabaseComum.database(), plano, {true, true}, QStringLiteral("A nova firma"));
}

bool ContinuarImpressaoComTabelas(db::Database *comum, db::Database *firma, TabelasMapas quais, QDialog *dialogo)
{
    if (!comum || !firma)
        return true;
    if (OferecerTabelasAngola(*comum, PlanoDoFicheiro(*firma), quais, QStringLiteral("Esta firma")) !=
        OfertaTabelasAngola::Copiadas)
        return true;
    if (dialogo)
        dialogo->reject();
    ReiniciarPrograma(dialogo);
    return false;
}
