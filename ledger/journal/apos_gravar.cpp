#include "ledger/journal/apos_gravar.h"

#include "ledger/journal/numero_livre.h"
#include "ledger/journal/verificar_documento.h"

ResultadoAposGravar AposGravar(db::Database &firma, const LinhaLancamento &linha, const OpcoesLancamentos &opcoes)
{
    VerificadorDocumentos verificador(firma);
    return AposGravar(firma, verificador, linha, opcoes);
}

ResultadoAposGravar AposGravar(db::Database &firma, VerificadorDocumentos &verificador, const LinhaLancamento &linha,
                               const OpcoesLancamentos &opcoes)
{
    return AposGravar(firma, verificador.VerificarDocumento(linha.MovMes, linha.MovNint), linha, opcoes);
}

ResultadoAposGravar AposGravar(db::Database &firma, bool documentoEquilibrado, const LinhaLancamento &linha,
                               const OpcoesLancamentos &opcoes)
{
    ResultadoAposGravar r;
    r.totais = computeDocumentTotals(firma, linha.MovMes, linha.MovNint);
    r.proximaLinha = linha;
    r.proximaLinha.MovAna.clear();
    r.proximaLinha.MovCus.clear();
    r.proximaLinha.MovDesCod = 0;
    r.proximaLinha.Lado = LadoLinha::Nenhum;
    r.documentoEquilibrado = documentoEquilibrado;
    if (!r.documentoEquilibrado)
        return r;
    // The next document takes the next number free in the file: one
    // another workstation used meanwhile would join its document.
    r.proximaLinha.MovNint = NumeroLivre(firma, linha.MovMes, linha.MovNint + 1);
    r.limparConta = opcoes.LimparConta;
    r.limparValor = opcoes.LimparValor;
    r.limparDescricao = opcoes.LimparDescricao;
    if (r.limparConta)
        r.proximaLinha.MovCon.clear();
    if (r.limparValor)
        r.proximaLinha.MovValor = Money();
    if (r.limparDescricao)
        r.proximaLinha.MovDes.clear();
    return r;
}
