#include "core/help/topicos_ajuda.h"

const QStringList &TopicosAjuda()
{
    static const QStringList topicos = {
        QStringLiteral("Apresentacao"),
        QStringLiteral("Entrar_no_programa"),
        QStringLiteral("Chaves_de_acesso"),
        QStringLiteral("Firmas_Seleccao"),
        QStringLiteral("Firmas_Dados"),
        QStringLiteral("Firmas_Manutencao"),
        QStringLiteral("Lancamentos_Normais"),
        QStringLiteral("Planos_de_Contas"),
        QStringLiteral("Tabelas"),
        QStringLiteral("Tabelas_Movimentos"),
        QStringLiteral("Tabelas_Diarios"),
        QStringLiteral("Tabelas_IVA"),
        QStringLiteral("Tabelas_Balancos"),
        QStringLiteral("Tabelas_Fluxos"),
        QStringLiteral("Tabelas_Demonstracao"),
        QStringLiteral("Tabelas_Recapitulativos"),
        QStringLiteral("Mapas_Balancetes"),
        QStringLiteral("Mapas_Diarios"),
        QStringLiteral("Mapas_Extractos"),
        QStringLiteral("Mapas"),
        QStringLiteral("Mapas_IVA"),
        QStringLiteral("Mapas_Balancos"),
        QStringLiteral("Mapas_Demonstracoes"),
        QStringLiteral("Mapas_Fluxos"),
        QStringLiteral("Mapas_Recapitulativo"),
        QStringLiteral("Exportar_para_SAFT"),
        QStringLiteral("Exportar_para_DEFIR"),
        QStringLiteral("Exportar_Movimentos"),
        QStringLiteral("Importar_Lomvara"),
        QStringLiteral("TransferenciasParaClasse8"),
        QStringLiteral("AberturaDoNovoAno"),
        QStringLiteral("TransferenciasDeSaldos"),
        QStringLiteral("Manutencao_de_ficheiros"),
        QStringLiteral("Conversao_SNC_Tabela"),
        QStringLiteral("Conversao_SNC_Final"),
        QStringLiteral("Importar_Firma_corrente"),
        QStringLiteral("Importar_Lista_de_Firmas"),
    };
    return topicos;
}

const std::vector<std::pair<int, QString>> &ContextosAjuda()
{
    static const std::vector<std::pair<int, QString>> contextos = {
        {1080, QStringLiteral("Mapas_IVA")},
        {1110, QStringLiteral("Mapas_Demonstracoes")},
        {1120, QStringLiteral("Mapas_Recapitulativo")},
        {1170, QStringLiteral("Tabelas")},
        // The DEFIR export and the notice of the ATD export.
        {1260, QStringLiteral("Exportar_para_DEFIR")},
        {1310, QStringLiteral("Manutencao_de_ficheiros")},
        {1490, QStringLiteral("TransferenciasParaClasse8")},
        {1600, QStringLiteral("Exportar_Movimentos")},
        {1810, QStringLiteral("Importar_Lista_de_Firmas")},
        {1860, QStringLiteral("Tabelas")},
        {1870, QStringLiteral("Conversao_SNC_Final")},
        // The conversion table, the re-import of movements and the copy of a chart.
        {1880, QStringLiteral("Conversao_SNC_Tabela")},
        {1890, QStringLiteral("Importar_Firma_corrente")},
        {1920, QStringLiteral("Tabelas_Movimentos")},
        {1930, QStringLiteral("Tabelas_Diarios")},
        {1940, QStringLiteral("Tabelas_IVA")},
        // The automatic-entry templates.
        {1960, QStringLiteral("Tabelas")},
        {1970, QStringLiteral("Tabelas_Demonstracao")},
        {1980, QStringLiteral("Tabelas_Balancos")},
        {1990, QStringLiteral("Tabelas_Recapitulativos")},
        {2000, QStringLiteral("Mapas_Balancos")},
        {2010, QStringLiteral("Tabelas_Fluxos")},
        {2020, QStringLiteral("Mapas_Fluxos")},
        {2050, QStringLiteral("Importar_Lomvara")},
        {3271, QStringLiteral("Exportar_para_SAFT")},
    };
    return contextos;
}

QString TopicoDoContexto(int contexto)
{
    for (const auto &[numero, topico] : ContextosAjuda())
        if (numero == contexto)
            return topico;
    return QString();
}
