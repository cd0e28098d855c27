#include "reports/runner/contexto_mapa.h"

#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "reports/runner/report_runner.h"

#include <QDir>

QString ContextoMapa::ficheiro(const QString &relativo) const
{
    if (relativo.isEmpty() || QDir::isAbsolutePath(relativo))
        return relativo;
    return QDir(pastaPrograma.isEmpty() ? QDir::currentPath() : pastaPrograma).filePath(relativo);
}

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
