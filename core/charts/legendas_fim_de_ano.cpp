#include "core/charts/legendas_fim_de_ano.h"

LegendasFimDeAno LegendasTransferenciasFimDeAno(PaisPlano plano)
{
    switch (plano) {
    case PaisPlano::Angola:
        return {QStringLiteral("Transferências das classes 6 e 7 para as contas 82 a 86"),
                QStringLiteral("Transferências das contas 82 a 87 para a conta 88")};
    case PaisPlano::Mocambique:
        return {QStringLiteral("Transferências das classes 6 e 7 para as contas 81 e 82"),
                QStringLiteral("Transferências das contas 81 a 85 para a conta 88")};
    case PaisPlano::Portugal:
        break;
    }
    return {QStringLiteral("Transferências da classe 6 e 7 para a 811"),
            QStringLiteral("Transferências das contas 811 a 817 para a 818")};
}
