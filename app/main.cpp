#include "core/app_module/tapp.h"
#include "core/companies/form_firma_nova.h"
#include "core/companies/frame_firmas.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/dialogs/form_a_processar.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/dialogs/form_mapas_margens_lib.h"
#include "core/helpers/ui_helpers.h"
#include "core/login/frame_login.h"
#include "core/main_window/form1.h"
#include "core/startup/ambiente_programa.h"
#include "core/startup/program_block.h"
#include "core/support/acesso_remoto.h"
#include "core/support/form_about.h"
#include "core/update/web_update.h"
#include "core/users/form_tab_users.h"
#include "exchange/backups/form_backups_tbx.h"
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"
#include "exchange/defir/form_exportar_defir.h"
#include "exchange/developer/form_develop.h"
#include "exchange/developer/form_mapa_teste.h"
#include "exchange/developer/form_test_grid.h"
#include "exchange/maintenance/form_indexar.h"
#include "exchange/maintenance/form_manu_apagar_mov.h"
#include "exchange/maintenance/form_manu_copiar_angola.h"
#include "exchange/maintenance/form_manu_mover_renumerar.h"
#include "exchange/movimentos/form_exportar_mov.h"
#include "exchange/movimentos/form_importar_mov.h"
#include "exchange/movimentos/form_importar_mov_kv.h"
#include "exchange/predecessor/form_importar_firma_corr_v7.h"
#include "exchange/predecessor/form_importar_firmas.h"
#include "exchange/predecessor/form_poc2snc_importar_mov.h"
#include "exchange/predecessor/form_poc2snc_importar_plano.h"
#include "exchange/saft/form_exportar_atd.h"
#include "exchange/saft/form_exportar_saft.h"
#include "exchange/vendas/form_importar_lomvara.h"
#include "exchange/year_end/form_fim_de_ano_novo.h"
#include "exchange/year_end/form_fim_de_ano_saldos.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_811.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_818.h"
#include "ledger/banks/frame_bancos.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/charts/frame_planos.h"
#include "ledger/entry/form_lancamentos_apagar.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/entry/form_lancamentos_filtrar.h"
#include "ledger/entry/form_lancamentos_opcoes.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/entry/form_tab_paises.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/journal/apagar_movimentos_mes.h"
#include "platform/files/folder.h"
#include "platform/files/installation.h"
#include "platform/ui/application.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/dialogs/form_mapa_diarios.h"
#include "reports/dialogs/form_mapa_exploracao.h"
#include "reports/dialogs/form_mapa_extractos.h"
#include "reports/dialogs/form_mapa_planos.h"
#include "reports/dialogs/form_mapa_recapitulativo.h"
#include "reports/dialogs/form_planos_saldos_evo.h"
#include "reports/statements/form_mapa_bal_a04.h"
#include "reports/statements/form_mapa_bal_con.h"
#include "reports/statements/form_mapa_dem_a03.h"
#include "reports/statements/form_mapa_dem_fun.h"
#include "reports/statements/form_mapa_dem_i05.h"
#include "reports/statements/form_mapa_dem_nat.h"
#include "reports/statements/form_mapa_fluxos.h"
#include "reports/statements/form_mapa_iva_ano.h"
#include "reports/statements/form_mapa_iva_mes.h"
#include "reports/tables/form_tab_dia_inserir.h"
#include "reports/tables/form_tab_lan_auto_grupo.h"
#include "reports/tables/form_tab_lan_auto_linha.h"
#include "reports/tables/form_tab_mov_inserir.h"
#include "reports/tables/frame_tabelas.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace
{

// The modules and windows that live for the whole run, in the order they
// are created; the first window becomes the main window. Entries of
// classes not written yet stay here commented, in their place, so that
// each is switched on where it belongs.
CreationTable modulesAndForms()
{
    return {
        creates<TAPP>(QStringLiteral("TAPP")),
        creates<TDM>(QStringLiteral("TDM")),
        creates<TForm1>(QStringLiteral("TForm1")),
        creates<TFormMapasMargensLIB>(QStringLiteral("TFormMapasMargensLIB")),
        creates<TAcessoRemoto>(QStringLiteral("TAcessoRemoto")),
        creates<TFormLancamentosSemContrib>(QStringLiteral("TFormLancamentosSemContrib")),
        creates<TFormImportarMovKV>(QStringLiteral("TFormImportarMovKV")),
        creates<TFormManuCopiarAngola>(QStringLiteral("TFormManuCopiarAngola")),
        creates<TFormPlanoAnaInserir>(QStringLiteral("TFormPlanoAnaInserir")),
        creates<TFormPlanoCusInserir>(QStringLiteral("TFormPlanoCusInserir")),
        creates<TFormPlanoGerInserir>(QStringLiteral("TFormPlanoGerInserir")),
        creates<TFormPlanosSaldosEvo>(QStringLiteral("TFormPlanosSaldosEvo")),
        creates<TFormFirmaNova>(QStringLiteral("TFormFirmaNova")),
        creates<TFormLancamentosEmendar>(QStringLiteral("TFormLancamentosEmendar")),
        creates<TFormLancamentosApagar>(QStringLiteral("TFormLancamentosApagar")),
        creates<TFormLancamentosSelConta>(QStringLiteral("TFormLancamentosSelConta")),
        creates<TFormTabDiaInserir>(QStringLiteral("TFormTabDiaInserir")),
        creates<TFormTabMovInserir>(QStringLiteral("TFormTabMovInserir")),
        creates<TFormPoc2sncImportarPlano>(QStringLiteral("TFormPoc2sncImportarPlano")),
        creates<TFormPoc2sncImportarMov>(QStringLiteral("TFormPoc2sncImportarMov")),
        creates<TFormTabPaises>(QStringLiteral("TFormTabPaises")),
        creates<TFormTabLanAutoGrupo>(QStringLiteral("TFormTabLanAutoGrupo")),
        creates<TFormTabLanAutoLinha>(QStringLiteral("TFormTabLanAutoLinha")),
        creates<TFormLancamentosOpcoes>(QStringLiteral("TFormLancamentosOpcoes")),
        creates<TFormLancamentosFiltrar>(QStringLiteral("TFormLancamentosFiltrar")),
        creates<TFormExportarATD>(QStringLiteral("TFormExportarATD")),
        creates<TFormACalcular>(QStringLiteral("TFormACalcular")),
        creates<TFormAProcessar>(QStringLiteral("TFormAProcessar")),
        creates<TFormAvisoRed>(QStringLiteral("TFormAvisoRed")),
        creates<TFormApagarItem>(QStringLiteral("TFormApagarItem")),
        creates<TFormApagarItemSeguro>(QStringLiteral("TFormApagarItemSeguro")),
        creates<TFormMapaTeste>(QStringLiteral("TFormMapaTeste")),
        creates<TFormMapaPlanos>(QStringLiteral("TFormMapaPlanos")),
        creates<TFormMapaBalancetes>(QStringLiteral("TFormMapaBalancetes")),
        creates<TFormMapaExtractos>(QStringLiteral("TFormMapaExtractos")),
        creates<TFormMapaDiarios>(QStringLiteral("TFormMapaDiarios")),
        creates<TFormMapaIvaMes>(QStringLiteral("TFormMapaIvaMes")),
        creates<TFormMapaIvaAno>(QStringLiteral("TFormMapaIvaAno")),
        creates<TFormMapaBalCon>(QStringLiteral("TFormMapaBalCon")),
        creates<TFormMapaDemNat>(QStringLiteral("TFormMapaDemNat")),
        creates<TFormMapaDemFun>(QStringLiteral("TFormMapaDemFun")),
        creates<TFormMapaFluxos>(QStringLiteral("TFormMapaFluxos")),
        creates<TFormMapaBalA04>(QStringLiteral("TFormMapaBalA04")),
        creates<TFormMapaDemA03>(QStringLiteral("TFormMapaDemA03")),
        creates<TFormMapaDemI05>(QStringLiteral("TFormMapaDemI05")),
        creates<TFormMapaExploracao>(QStringLiteral("TFormMapaExploracao")),
        creates<TFormMapaRecapitulativo>(QStringLiteral("TFormMapaRecapitulativo")),
        creates<TFormExportarSaft>(QStringLiteral("TFormExportarSaft")),
        creates<TFormImportarLomvara>(QStringLiteral("TFormImportarLomvara")),
        creates<TFormExportarDefir>(QStringLiteral("TFormExportarDefir")),
        creates<TFormExportarMov>(QStringLiteral("TFormExportarMov")),
        creates<TFormImportarMov>(QStringLiteral("TFormImportarMov")),
        creates<TfmBackupsTBX>(QStringLiteral("TfmBackupsTBX")),
        creates<TFormIndexar>(QStringLiteral("TFormIndexar")),
        creates<TFormManuApagarMov>(QStringLiteral("TFormManuApagarMov")),
        creates<TFormManuMoverRenumerar>(QStringLiteral("TFormManuMoverRenumerar")),
        creates<TFormTabUsers>(QStringLiteral("TFormTabUsers")),
        creates<TFormFimDeAnoNovo>(QStringLiteral("TFormFimDeAnoNovo")),
        creates<TFormFimDeAnoSaldos>(QStringLiteral("TFormFimDeAnoSaldos")),
        creates<TFormFimDeAnoTransferencias811>(QStringLiteral("TFormFimDeAnoTransferencias811")),
        creates<TFormFimDeAnoTransferencias818>(QStringLiteral("TFormFimDeAnoTransferencias818")),
    };
}

// Created after the table, only in developer mode.
CreationTable developerForms()
{
    return {
        creates<TFormDevelop>(QStringLiteral("TFormDevelop")),
        creates<TFormTestGrid>(QStringLiteral("TFormTestGrid")),
    };
}

// Whether the program may start from where it is: nobody but the
// installation's owner and root can change what it runs, and no folder
// beside it holds plugins that Qt would read while the application is
// made. Said on standard error, as no window can be shown safely before
// Qt has read its plugins from such a folder. False: it does not start.
bool InstalacaoSegura()
{
    const QString programa = QStringLiteral("/proc/self/exe");
    const QString pasta = QFileInfo(QFileInfo(programa).canonicalFilePath()).path();
    files::InstallationCheck verificacao;
    const QStringList problemas = verificacao.problems(programa, pasta + QStringLiteral("/System"));
    if (!problemas.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("O programa não arranca a partir da pasta %1: quem pode alterar os ficheiros do "
                                    "programa pode pô-lo a correr o que quiser na sessão de quem o abrir.\n%2\n"
                                    "Peça a quem administra o programa que o corrija.")
                         .arg(QDir::toNativeSeparators(pasta), problemas.join(QLatin1Char('\n')))
                         .toLocal8Bit()
                         .constData());
        return false;
    }
    // Qt would read a plugin from there while the application is made,
    // before it can be told not to.
    if (const QString plugins = ui::pluginFolderBesideProgram(); !plugins.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("O programa não arranca: a pasta do programa tem a pasta %1, que não faz parte "
                                    "dele. O Qt carregaria dela extensões que correriam na sessão de quem abrisse o "
                                    "programa. Peça a quem administra a pasta do programa que a remova.")
                         .arg(plugins)
                         .toLocal8Bit()
                         .constData());
        return false;
    }
    // Links of the installation's owner are followed as root's are.
    files::setInstallationOwner(verificacao.owner());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!InstalacaoSegura())
        return 1;
    ui::Application app(argc, argv);
    // Portuguese texts and dates, the error report, F1 and what every
    // dialog shares, before any window.
    const AmbientePrograma ambiente;
    RegistarFrameFirmas();
    RegistarActualizacao();
    RegistarAcerca();
    // The account conversion is made when asked for, by its three callers.
    RegistarConversaoDeContas();
    // The companies frame deletes a period's lines through the ledger.
    RegistarApagarMovimentosDoMes();
    RegistarFramePlanos();
    RegistarFrameLancamentos();
    RegistarFrameTabelas();
    // The imports from the predecessor program: the company list (Tag 85)
    // and a company-year when the companies frame opens one it kept.
    RegistarImportarFirmas();
    RegistarImportarFirmaCorrV7();
    RegistarFrameBancos();
    RegistarImpressaoBancos();
    RegistarFrame(TForm1::TAB_LOGIN, [](QWidget *pagina) { return new TFrameLogin(pagina); });
    try {
        ProgramBlock block(modulesAndForms(), developerForms());
        return block.run();
    } catch (const ArranqueInterrompido &) {
        // The database module has already said why the program cannot start.
        return 1;
    } catch (const std::exception &e) {
        // A failure while starting ends the program with one message
        // instead of a crash.
        Mensagem(QString::fromLocal8Bit(e.what()), ui::MessageType::Error, ui::Button::Ok);
        return 1;
    }
}
