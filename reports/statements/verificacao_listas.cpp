#include "reports/statements/verificacao_listas.h"

QStringList VerificarListasContas(const std::vector<LinhaDefinicao> &linhas, const RegrasVerificacao &regras,
                                  const std::function<bool(const QString &)> &existe)
{
    QStringList notas;
    for (const LinhaDefinicao &l : linhas) {
        QStringList erros;
        for (const QString *lista :
             {&l.listas.somaDebito, &l.listas.somaCredito, &l.listas.menosDebito, &l.listas.menosCredito})
            for (const QString &linha : LinhasDaLista(*lista)) {
                if (linha.isEmpty() || (regras.ignorarComentarios && linha.startsWith(QLatin1Char('*'))))
                    continue;
                if (!existe(linha))
                    erros << QStringLiteral("     ") + linha;
            }
        if (erros.isEmpty())
            continue;
        notas << LinhasDaLista(regras.cabecalho + l.nome + QLatin1Char(':'));
        notas << erros;
        notas << QString();
    }
    if (notas.isEmpty())
        notas << QString::fromUtf8(kSemErrosNaTabela);
    return notas;
}
