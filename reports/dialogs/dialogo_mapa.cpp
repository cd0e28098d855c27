/*
 * Gathers the program's global objects into one report context and runs the report routines with
 * it. Each wrapper builds a fresh context and passes it to the overload that takes one, so a
 * change of company, period or option between two calls is seen by the second.
 */
#include "reports/dialogs/dialogo_mapa.h"

#include "platform/report/report_progress.h"

#include "core/app_module/tapp.h"
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "ledger/banks/frame_bancos.h"
#include "reports/dialogs/impressao_bancos.h"
#include "reports/runner/report_runner.h"

#include <QAction>

// Each global object may be null; its fields then keep the defaults of ContextoMapa. Texts and
// settings are read at the time of the call, but the tables are pointers into DM, which must
// outlive the context's use.
ContextoMapa ContextoMapaDoPrograma()
{
    ContextoMapa c;
    if (Form1) {
        c.firma = Form1->FirmaActual;
        c.nomeFirma = Form1->NomeFirma;
        c.contribuinteFirma = Form1->ContribuinteFirma;
        c.ano = Form1->AnoActual;
        c.mes = Form1->MesActual;
    }
    if (ID) {
        c.utilizador = ID->NomeUtilizador;
        c.pastaPrograma = ID->PastaPrograma;
        c.pastaDados = ID->PastaDados;
        c.pastaSistema = ID->PastaSistema;
        c.dataTrabalho = ID->DataTrabalho;
        c.estiloMapas = ID->EstiloMapas;
        c.modoDevelop = ID->ModoDevelop;
        c.janela = ID->JanelaPrincipal.data();
    }
    c.margens = MargensDefinidas();
    c.editarMapa = ModoEditarMapa();
    c.mostrarResultados = ModoMostrarResultados();
    // Captures the window alone, since `c` is a local about to be returned. The popup is handed
    // over together with its row callback, so that whoever holds the result keeps the popup alive.
    c.progressoConsulta = [janela = c.janela](int aposMs) {
        auto progresso =
            std::make_shared<report::ReportProgress>(QStringLiteral("A obter os dados do mapa"), janela, aposMs);
        return ContextoMapa::ProgressoConsulta{progresso, progresso->rowsCallback()};
    };
    if (DM) {
        c.firmaLigada = DM->DatabaseFirma.Connected();
        c.tbPlaGer = &DM->tbPlaGer;
        c.tbPlaAna = &DM->tbPlaAna;
        c.tbPlaCus = &DM->tbPlaCus;
        c.tbSelPlaGer = &DM->tbSelPlaGer;
        c.tbSelPlaAna = &DM->tbSelPlaAna;
        c.tbSelPlaCus = &DM->tbSelPlaCus;
    }
    return c;
}

bool ModoEditarMapa()
{
    return APP && APP->PopupEditarMapa1 && APP->PopupEditarMapa1->isChecked();
}

bool ModoMostrarResultados()
{
    return APP && APP->PopupMostarResultados1 && APP->PopupMostarResultados1->isChecked();
}

bool PrepareReport(const QString &templateFile, bool doublePass, bool applyMargins)
{
    return PrepareReport(ContextoMapaDoPrograma(), templateFile, doublePass, applyMargins);
}

bool ShowReport(bool prepare)
{
    return ShowReport(ContextoMapaDoPrograma(), prepare);
}

void MapasOnClose()
{
    MapasOnClose(ContextoMapaDoPrograma());
}

void DropMapasTables()
{
    DropMapasTables(ContextoMapaDoPrograma());
}

bool ImprimirMapaConsulta(const PedidoMapa &pedido, QWidget *owner)
{
    return ImprimirMapaConsulta(pedido, ContextoMapaDoPrograma(), owner);
}

void RegistarImpressaoBancos()
{
    // The context is built at each print, not at registration. A window named in the request
    // replaces the main one.
    TFrameBancos::ImprimirConciliacao = [](const ImpressaoBanco &impressao) {
        ContextoMapa contexto = ContextoMapaDoPrograma();
        if (impressao.janela)
            contexto.janela = impressao.janela;
        ImprimirBancosDetalhe(contexto, impressao);
    };
}
