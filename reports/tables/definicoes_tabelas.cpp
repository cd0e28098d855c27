#include "reports/tables/definicoes_tabelas.h"

#include "reports/statements/demonstracoes_tabela.h"

namespace
{

using K = db::CursorColumn::Kind;

db::CursorColumn coluna(const QString &campo, const char *titulo, int largura, K tipo = K::Text)
{
    const Qt::Alignment alinhamento =
        tipo == K::Integer ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
    return {campo, QString::fromUtf8(titulo), largura, alinhamento, tipo};
}

db::CursorColumn coluna(const char *campo, const char *titulo, int largura, K tipo = K::Text)
{
    return coluna(QString::fromLatin1(campo), titulo, largura, tipo);
}

// The list of a table whose lines have a description and a type, with
// the line's box before them when `quadro`; the labels above the lists
// show the box and the description.
void colunas(DefinicaoPagina &d, const char *prefixo, bool quadro, int larguraTipo,
             const char *descricao = "Descritivo", const char *tituloDescricao = "Descritivo")
{
    const QString p = QString::fromLatin1(prefixo);
    d.campoDescricao = p + QString::fromLatin1(descricao);
    d.campoTipo = p + QStringLiteral("Tipo");
    d.colunas.clear();
    if (quadro) {
        d.campoCodigo = p + QStringLiteral("Quadro");
        d.colunas << coluna(d.campoCodigo, "Quadro", 60);
    }
    d.colunas << coluna(d.campoDescricao, tituloDescricao, quadro ? 420 : 460)
              << coluna(d.campoTipo, "Tipo", larguraTipo);
}

std::array<QString, 4> campos(const char *prefixo, std::array<const char *, 4> nomes, const char *sufixo = "")
{
    std::array<QString, 4> r;
    for (std::size_t i = 0; i < 4; ++i)
        r[i] = QString::fromLatin1(prefixo) + QString::fromLatin1(nomes[i]) + QString::fromLatin1(sufixo);
    return r;
}

const std::array<const char *, 4> kSaldos = {"ContasSD", "ContasSC", "ContasMenosSD", "ContasMenosSC"};
const std::array<const char *, 4> kIva = {"ContasD", "ContasC", "ContasMenosD", "ContasMenosC"};

// What a page of account lists shares: its names and the "Contas" /
// "Contas a subtrair" boxes over the four lists `nomes` under `prefixo`.
DefinicaoPagina paginaDeListas(const char *nome, const char *titulo, int aba, int pagina, int tag, const char *prefixo,
                               const std::array<const char *, 4> &nomes, const QString &devedor, const QString &credor)
{
    DefinicaoPagina d;
    d.nome = QString::fromLatin1(nome);
    d.titulo = QString::fromUtf8(titulo);
    d.aba = aba;
    d.pagina = pagina;
    d.tagEspelho = tag;
    d.dialogoMapa = QStringLiteral("TFormMapa") + d.nome;
    d.listas = campos(prefixo, nomes);
    d.grupoSomar = QStringLiteral("Contas");
    d.grupoSubtrair = QStringLiteral("Contas a subtrair");
    d.tituloDevedor = devedor;
    d.tituloCredor = credor;
    return d;
}

DefinicaoPagina iva(const char *nome, const char *titulo, int aba, int pagina, int tag, const char *prefixo)
{
    DefinicaoPagina d = paginaDeListas(nome, titulo, aba, pagina, tag, prefixo, kIva, QStringLiteral("Devedoras"),
                                       QStringLiteral("Credoras"));
    d.subtrairBloqueado = true;
    return d;
}

DefinicaoPagina saldos(const char *nome, const char *titulo, int aba, int pagina, int tag, const char *prefixo)
{
    return paginaDeListas(nome, titulo, aba, pagina, tag, prefixo, kSaldos, QStringLiteral("Saldos Devedores"),
                          QStringLiteral("Saldos Credores"));
}

void anoAnterior(DefinicaoPagina &d, const char *prefixo)
{
    d.listasAnoAnterior = campos(prefixo, kSaldos, "_1");
    d.campoDiferente = QString::fromLatin1(prefixo) + QStringLiteral("Diferente_1");
}

QList<DefinicaoPagina> construir()
{
    QList<DefinicaoPagina> l;

    DefinicaoPagina ivaMes = iva("IvaMes", "IVA Periódico", 4, -1, 1013, "Q6_");
    ivaMes.colunas = {coluna("Q6_Codigo", "Código", 60, K::Integer), coluna("Q6_Descritivo", "Descritivo Resumido", 420),
                      coluna("Q6_Tipo", "Tipo", 40)};
    ivaMes.campoTipo = QStringLiteral("Q6_Tipo");
    ivaMes.campoCodigo = QStringLiteral("Q6_Codigo");
    ivaMes.campoDescricao = QStringLiteral("Q6_Descritivo");
    ivaMes.tagImprimirTabela = 401;
    ivaMes.tagAjuda = 3;
    l << ivaMes;

    DefinicaoPagina balCon = saldos("BalCon", "Balanço", 5, -1, 1015, "BC_");
    colunas(balCon, "BC_", false, 40);
    anoAnterior(balCon, "BC_");
    balCon.tagImprimirTabela = 501;
    balCon.tagAjuda = 5;
    balCon.cores = CoresDefinicao::BalCon;
    l << balCon;

    DefinicaoPagina fluxos = saldos("Fluxos", "Fluxos de Caixa", 6, -1, 1016, "FC_");
    colunas(fluxos, "FC_", false, 60);
    anoAnterior(fluxos, "FC_");
    fluxos.botoesEscolher = 4;
    fluxos.tagAjuda = 6;
    fluxos.cores = CoresDefinicao::Fluxos;
    l << fluxos;

    DefinicaoPagina demFun = saldos("DemFun", "Demonstração por Funções", 7, 0, 1017, "DF_");
    colunas(demFun, "DF_", false, 60);
    anoAnterior(demFun, "DF_");
    demFun.botoesEscolher = 4;
    demFun.tagAjuda = 7;
    demFun.detalhesDeInicio = true;
    // Shown from the start under a list with two years of account lists:
    // lower than the others so that the list keeps its room.
    demFun.alturaDetalhes = 140;
    demFun.cores = CoresDefinicao::DemFun;
    l << demFun;

    DefinicaoPagina demNat = saldos("DemNat", "Demonstração por Naturezas", 7, 1, 1018, "DN_");
    colunas(demNat, "DN_", false, 60);
    anoAnterior(demNat, "DN_");
    demNat.botoesEscolher = 4;
    demNat.alturaDetalhes = 190;
    demNat.tagAjuda = 7;
    l << demNat;

    DefinicaoPagina ivaAno = iva("IvaAno", "IVA Anual - Anexo L", 8, 0, 1014, "AL_");
    ivaAno.colunas = {coluna("AL_Quadro", "Quadro", 50), coluna("AL_Codigo", "Código", 50),
                      coluna("AL_Descritivo", "Descritivo Resumido", 400), coluna("AL_Tipo", "Tipo", 40)};
    ivaAno.campoTipo = QStringLiteral("AL_Tipo");
    ivaAno.campoCodigo = QStringLiteral("AL_Codigo");
    ivaAno.campoDescricao = QStringLiteral("AL_Descritivo");
    ivaAno.tagImprimirTabela = 801;
    ivaAno.alturaDetalhes = 189;
    ivaAno.tagAjuda = 4;
    l << ivaAno;

    DefinicaoPagina balA04 = saldos("BalA04", "Balanço - Anexo A", 8, 1, 1019, "A4_");
    balA04.listas = {QStringLiteral("A4_contasSD_AB"), QStringLiteral("A4_contasSC_AB"),
                     QStringLiteral("A4_contasSD_AA"), QStringLiteral("A4_contasSC_AA")};
    colunas(balA04, "A4_", true, 40);
    balA04.grupoSomar = QStringLiteral("Activo Bruto / Capital / Passivo");
    balA04.grupoSubtrair = QStringLiteral("Amortizações e Ajustamentos");
    balA04.botoesEscolher = 4;
    balA04.alturaDetalhes = 189;
    balA04.tagAjuda = 5;
    balA04.cores = CoresDefinicao::BalA04;
    l << balA04;

    DefinicaoPagina demA03 = saldos("DemA03", "Demonstração - Anexo A", 8, 2, 1020, "A3_");
    colunas(demA03, "A3_", true, 40);
    demA03.alturaDetalhes = 189;
    demA03.tagAjuda = 7;
    demA03.cores = CoresDefinicao::DemA03;
    l << demA03;

    DefinicaoPagina demI05 = saldos("DemI05", "Demonstração - Anexo I", 8, 3, 1021, "I5_");
    colunas(demI05, "I5_", true, 40, "Descricao", "Descrição");
    demI05.alturaDetalhes = 189;
    demI05.tagAjuda = 7;
    l << demI05;
    return l;
}

} // namespace

const QList<DefinicaoPagina> &DefinicoesPaginas()
{
    static const QList<DefinicaoPagina> paginas = construir();
    return paginas;
}

const DefinicaoPagina *DefinicaoPorNome(const QString &nome)
{
    for (const DefinicaoPagina &d : DefinicoesPaginas())
        if (d.nome == nome)
            return &d;
    return nullptr;
}

AspectoLinhaDefinicao AspectoDaLinha(CoresDefinicao cores, const QString &total, const QString &quadro,
                                     const QColor &janela, const QColor &textoJanela)
{
    AspectoLinhaDefinicao a;
    const bool contas = total == QLatin1String("C");
    switch (cores) {
    case CoresDefinicao::Nenhuma:
        break;
    case CoresDefinicao::BalCon:
    case CoresDefinicao::BalA04:
        a.negrito = !contas;
        a.fundo = contas ? janela : kFundoTotais;
        break;
    case CoresDefinicao::Fluxos: {
        // The opening and the flow rows are computed rows too.
        const bool calculada = LinhaCalculada(DestinoFluxos(total));
        a.negrito = !calculada && total == QLatin1String("T");
        a.italico = !calculada && !a.negrito;
        a.fundo = calculada ? janela : kFundoTotais;
        break;
    }
    case CoresDefinicao::DemFun:
        a.italico = !contas;
        a.letra = contas ? textoJanela : QColor(0xC0, 0xC0, 0xC0);
        break;
    case CoresDefinicao::DemA03:
        if (quadro.isEmpty()) {
            a.negrito = true;
            a.letra = textoJanela;
            a.fundo = kFundoTotais;
        } else if (quadro == QLatin1String("A0122")) {
            a.italico = true;
            a.letra = QColor(0x80, 0x80, 0x80);
            a.fundo = janela;
        } else {
            a.letra = textoJanela;
            a.fundo = janela;
        }
        break;
    }
    return a;
}
