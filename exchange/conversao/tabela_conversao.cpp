#include "exchange/conversao/tabela_conversao.h"

#include "exchange/conversao/linhas_conversao.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace
{

const QString kTabela = QStringLiteral("POC_Converte");

// Kept small by title case when they stand between blanks, in this order.
const QString kPalavrasMinusculas[] = {
    QStringLiteral("A"),  QStringLiteral("À"),  QStringLiteral("E"),    QStringLiteral("É"),
    QStringLiteral("O"),  QStringLiteral("Ao"), QStringLiteral("Da"),   QStringLiteral("Das"),
    QStringLiteral("De"), QStringLiteral("Do"), QStringLiteral("Dos"),  QStringLiteral("Em"),
    QStringLiteral("Na"), QStringLiteral("No"), QStringLiteral("Para"), QStringLiteral("Por"),
};

bool TemContaSnc(const LinhaConversao &l)
{
    return !l.PlaCon.isEmpty() && l.PlaCon != ContaSncDescartada;
}

bool Movimento(const QString &tipo)
{
    return tipo == QLatin1String("M");
}

} // namespace

QString TitleCasePT(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    QString r = texto.left(1).toUpper() + texto.mid(1).toLower();
    for (qsizetype i = 0; i + 1 < r.size(); ++i)
        if (r.at(i) == QLatin1Char(' ') || r.at(i) == QLatin1Char('.'))
            r.replace(i + 1, 1, r.at(i + 1).toUpper());
    for (const QString &palavra : kPalavrasMinusculas) {
        const QString entre = QLatin1Char(' ') + palavra + QLatin1Char(' ');
        r.replace(entre, entre.toLower());
    }
    return r;
}

int CalcularEquivalenciasAutomaticas(db::Database &firma)
{
    db::Transaction t(firma);
    QList<LinhaConversao> linhas = LerLinhasConversao(firma);
    QHash<QString, int> porConta;
    for (int i = 0; i < linhas.size(); ++i)
        porConta.insert(linhas.at(i).PlaConV7, i);
    const ChartSnc chart(firma);

    int mapeadas = 0;
    for (LinhaConversao &linha : linhas) {
        if (linha.PlaTip == QLatin1String("R") || TemContaSnc(linha) || !linha.PlaImportar)
            continue;
        const LinhaConversao *pai = nullptr;
        for (qsizetype n = linha.PlaConV7.size() - 1; n >= 2 && !pai; --n) {
            const auto it = porConta.constFind(linha.PlaConV7.left(n));
            if (it == porConta.constEnd())
                continue;
            const LinhaConversao &candidato = linhas.at(*it);
            // Proposed, excluded or conflicting rows are no model for
            // their children, and a movement account has none.
            if (candidato.PlaStatus >= EstadoNaoConvertida || Movimento(candidato.PlaTip))
                continue;
            pai = &candidato;
        }
        if (!pai || !TemContaSnc(*pai))
            continue;

        QString codigo = linha.PlaConV7;
        codigo.replace(codigo.indexOf(pai->PlaConV7), pai->PlaConV7.size(), pai->PlaCon);
        linha.PlaCon = codigo;
        linha.PlaStatus = EstadoAutomatica;
        if (linha.PlaDes.isEmpty()) {
            if (const auto conta = chart.conta(codigo)) {
                linha.PlaDes = conta->descricao;
            } else {
                const QString poc = SemBrancosAEsquerda(linha.PlaDesV7);
                linha.PlaDes = Movimento(linha.PlaTip) ? TitleCasePT(poc) : poc;
                linha.PlaStatus = EstadoAutomaticaNova;
            }
        }
        firma.update(kTabela, linha.rowId,
                     {{QStringLiteral("PlaCon"), linha.PlaCon},
                      {QStringLiteral("PlaDes"), linha.PlaDes},
                      {QStringLiteral("PlaStatus"), linha.PlaStatus}});
        ++mapeadas;
    }
    t.commit();
    return mapeadas;
}

void VerificarEstrutura(db::Database &firma, bool resolverConflitos)
{
    db::Transaction t(firma);
    ChartSnc chart(firma);
    for (const LinhaConversao &linha : LerLinhasConversao(firma)) {
        if (linha.PlaCon.isEmpty() || linha.PlaStatus == EstadoNaoConvertida)
            continue;
        const auto conta = chart.conta(linha.PlaCon);
        if (!conta)
            continue;
        int estado = EstadoPadrao;
        if (Movimento(linha.PlaTip) != Movimento(conta->tipo)) {
            if (resolverConflitos && linha.PlaTip == QLatin1String("I") && Movimento(conta->tipo))
                chart.mudarTipo(linha.PlaCon, QStringLiteral("I"));
            else
                estado = EstadoConflito;
        }
        if (estado != linha.PlaStatus)
            firma.update(kTabela, linha.rowId, {{QStringLiteral("PlaStatus"), estado}});
    }
    t.commit();
}

void ImportarContasSemMovimentos(db::Database &firma, bool importar)
{
    firma.exec(QStringLiteral("UPDATE POC_Converte SET PlaImportar = :v WHERE COALESCE(PlaTotDeb, 0) = 0 "
                              "AND COALESCE(PlaTotCre, 0) = 0 AND COALESCE(PlaStatus, 0) <> 4"),
               {{QStringLiteral("v"), importar}});
}

void Importar21e22SemMovimentos(db::Database &firma, bool importar)
{
    firma.exec(QStringLiteral("UPDATE POC_Converte SET PlaImportar = :v WHERE COALESCE(PlaTotDeb, 0) = 0 "
                              "AND COALESCE(PlaTotCre, 0) = 0 AND COALESCE(PlaStatus, 0) <= 2 "
                              "AND substr(PlaConV7, 1, 2) IN ('21', '22')"),
               {{QStringLiteral("v"), importar}});
}

QString CaptionMostrar(int escolha)
{
    static const char *const captions[kEscolhasMostrar] = {
        "Todas as contas",
        "Só contas a importar",
        "Só contas a não importar",
        "Só contas com movimentos",
        "Só contas acumuladoras",
        "Só contas acumuladoras a importar",
        "Contas a que falta atribuir SNC",
        "Contas com o TIPO em conflito",
    };
    return escolha >= 0 && escolha < kEscolhasMostrar ? QString::fromUtf8(captions[escolha]) : QString();
}

QString FiltroMostrar(int escolha)
{
    switch (escolha) {
    case 1:
        return QStringLiteral("PlaImportar = 1");
    case 2:
        return QStringLiteral("COALESCE(PlaImportar, 0) = 0");
    case 3:
        return QStringLiteral("PlaTemValor = 1");
    case 4:
        return QStringLiteral("PlaTip <> 'M'");
    case 5:
        return QStringLiteral("PlaTip <> 'M' AND PlaImportar = 1");
    case 6:
        return QStringLiteral("COALESCE(PlaCon, '') = '' AND PlaImportar = 1");
    case 7:
        return QStringLiteral("PlaImportar = 1 AND PlaStatus = 13");
    default:
        return QString();
    }
}

std::optional<ContaSnc> LerContaSnc(db::Database &firma, const QString &codigo)
{
    const QList<QVariantMap> r = firma.query(QStringLiteral("SELECT PlaTip, PlaDes FROM PLA_GER WHERE PlaCon = :c"),
                                             {{QStringLiteral("c"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return ContaSnc{r.first().value(QStringLiteral("PlaTip")).toString(),
                    r.first().value(QStringLiteral("PlaDes")).toString()};
}

void MudarTipoContaSnc(db::Database &firma, const QString &codigo, const QString &tipo)
{
    firma.exec(QStringLiteral("UPDATE PLA_GER SET PlaTip = :t WHERE PlaCon = :c"),
               {{QStringLiteral("t"), tipo}, {QStringLiteral("c"), codigo}});
}

std::optional<QString> DescricaoParaContaSnc(db::Database &firma, const QString &codigo)
{
    if (codigo.isEmpty() || codigo == ContaSncDescartada)
        return QString();
    if (const auto conta = LerContaSnc(firma, codigo))
        return conta->descricao;
    return std::nullopt;
}

bool CopiarContaEDescricao(db::Database &firma, const QString &contaPoc)
{
    db::Transaction t(firma);
    const QList<QVariantMap> linhas =
        firma.query(QStringLiteral("SELECT rowid AS id, PlaCon, PlaDesV7 FROM POC_Converte WHERE PlaConV7 = :c"),
                    {{QStringLiteral("c"), contaPoc}});
    if (linhas.isEmpty())
        return false;
    const QVariantMap &l = linhas.first();
    const QString atual = l.value(QStringLiteral("PlaCon")).toString();
    if (!atual.isEmpty() && atual != ContaSncDescartada)
        return false;
    firma.update(
        kTabela, l.value(QStringLiteral("id")).toLongLong(),
        {{QStringLiteral("PlaCon"), contaPoc}, {QStringLiteral("PlaDes"), l.value(QStringLiteral("PlaDesV7"))}});
    t.commit();
    return true;
}

void GravarLinhaConversao(db::Cursor &linhas, const QVariantMap &campos)
{
    linhas.edit();
    try {
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            linhas.setValue(it.key(), it.value());
        linhas.post();
    } catch (const db::Error &) {
        linhas.cancel();
        throw;
    }
}

bool MudarContaSncDaLinha(db::Cursor &linhas, const QString &codigo)
{
    const std::optional<QString> descricao = DescricaoParaContaSnc(linhas.database(), codigo);
    if (!descricao)
        return false;
    GravarLinhaConversao(linhas, {{QStringLiteral("PlaCon"), codigo}, {QStringLiteral("PlaDes"), *descricao}});
    return true;
}
