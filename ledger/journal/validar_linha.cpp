#include "ledger/journal/validar_linha.h"

#include "ledger/journal/conta_movimento.h"
#include "ledger/journal/dias_periodo.h"

ResultadoValidacao ValidarLinha(db::Database &firma, const LinhaLancamento &linha, int ano,
                                const OpcoesLancamentos &opcoes)
{
    auto falha = [](CampoLinha campo) { return ResultadoValidacao{campo}; };

    if (linha.MovDia < 1 || linha.MovDia > UltimoDiaDoPeriodo(ano, linha.MovMes))
        return falha(CampoLinha::EditDat);
    if (linha.MovNint <= 0)
        return falha(CampoLinha::EditInt);
    if (linha.MovDiario <= 0)
        return falha(CampoLinha::EditDia);
    if (linha.MovCon.isEmpty() && linha.MovAna.isEmpty() && linha.MovCus.isEmpty())
        return falha(CampoLinha::EditGer);
    if (linha.MovValor.isZero() && !opcoes.AceitaValorZero)
        return falha(CampoLinha::EditVal);
    if (linha.MovDes.isEmpty())
        return falha(CampoLinha::EditDes);
    if (linha.Lado == LadoLinha::Nenhum)
        return falha(CampoLinha::EditDC);
    if (!linha.MovCon.isEmpty() && !ContaDeMovimento(firma, Chart::Geral, linha.MovCon))
        return falha(CampoLinha::EditGer);
    if (!linha.MovAna.isEmpty() && !ContaDeMovimento(firma, Chart::Analitico, linha.MovAna))
        return falha(CampoLinha::EditAna);
    if (!linha.MovCus.isEmpty() && !ContaDeMovimento(firma, Chart::Custos, linha.MovCus))
        return falha(CampoLinha::EditCus);
    return {};
}
