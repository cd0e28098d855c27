#include "core/companies/periodos_firma.h"

#include "platform/db/cursor_base.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

constexpr std::array<int, 16> kDiasNaoBissexto = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 31, 31};

} // namespace

const QStringList &NomesMeses()
{
    static const QStringList nomes = {
        QStringLiteral("Abertura"), QStringLiteral("Janeiro"),        QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),    QStringLiteral("Abril"),          QStringLiteral("Maio"),
        QStringLiteral("Junho"),    QStringLiteral("Julho"),          QStringLiteral("Agosto"),
        QStringLiteral("Setembro"), QStringLiteral("Outubro"),        QStringLiteral("Novembro"),
        QStringLiteral("Dezembro"), QStringLiteral("Regularizações"), QStringLiteral("Encerramento"),
    };
    return nomes;
}

QString DescricaoPeriodo(int periodo)
{
    return periodo >= 0 && periodo < PeriodosDoAno
               ? QStringLiteral("%1 (%2)").arg(periodo).arg(NomesMeses().at(periodo))
               : QString::number(periodo);
}

int DiasPeriodosNaoBissexto(int periodo)
{
    return periodo >= 0 && periodo < int(kDiasNaoBissexto.size()) ? kDiasNaoBissexto[std::size_t(periodo)] : 31;
}

int DiasPeriodos(int periodo)
{
    return periodo == 2 ? 29 : DiasPeriodosNaoBissexto(periodo);
}

QString CampoBloqueio(int periodo)
{
    return QStringLiteral("FBL%1").arg(periodo, 2, 10, QLatin1Char('0'));
}

BloqueiosAno LerBloqueios(const db::CursorBase &anos)
{
    BloqueiosAno b;
    if (!anos.isOpen() || anos.isEmpty())
        return b;
    b.ano = anos.asBool(QStringLiteral("FBLANO"));
    for (int p = 0; p < PeriodosDoAno; ++p)
        b.periodos[std::size_t(p)] = anos.asBool(CampoBloqueio(p));
    return b;
}

BloqueiosAno LerBloqueios(db::Database &comum, int firma, int ano)
{
    QStringList campos = {QStringLiteral("FBLANO")};
    for (int p = 0; p < PeriodosDoAno; ++p)
        campos << CampoBloqueio(p);
    db::Statement s(comum, QStringLiteral("SELECT %1 FROM FirmasControl WHERE FNumero = :firma AND FAno = :ano")
                               .arg(campos.join(QStringLiteral(", "))));
    s.bind(":firma", firma);
    s.bind(":ano", ano);
    BloqueiosAno b;
    if (!s.step())
        return b;
    b.ano = s.asBool(0);
    for (int p = 0; p < PeriodosDoAno; ++p)
        b.periodos[std::size_t(p)] = s.asBool(1 + p);
    return b;
}

QString TextoPeriodosBloqueados(const BloqueiosAno &bloqueios, int ano, const QList<int> &periodos)
{
    QStringList bloqueados;
    for (const int p : periodos)
        if (PeriodoBloqueado(bloqueios, p) && !bloqueios.ano)
            bloqueados << DescricaoPeriodo(p);
    if (!bloqueios.ano && bloqueados.isEmpty())
        return QString();
    const QString oque = bloqueios.ano ? QStringLiteral("O ano %1 está bloqueado.").arg(ano)
                         : bloqueados.size() == 1
                             ? QStringLiteral("O período %1 do ano %2 está bloqueado.").arg(bloqueados.first()).arg(ano)
                             : QStringLiteral("Os períodos %1 do ano %2 estão bloqueados.")
                                   .arg(bloqueados.join(QStringLiteral(", ")))
                                   .arg(ano);
    return oque + QStringLiteral("\r\n\r\nSe pretende mesmo alterar o que está bloqueado, "
                                 "retire o bloqueio na aba Dados da Firma da Selecção de firmas.");
}

void RecusarPeriodosBloqueados(const BloqueiosAno &bloqueios, int ano, const QList<int> &periodos)
{
    const QString texto = TextoPeriodosBloqueados(bloqueios, ano, periodos);
    if (!texto.isEmpty())
        throw ErroPeriodoBloqueado(texto.toStdString());
}

bool PeriodoBloqueado(const BloqueiosAno &bloqueios, int periodo)
{
    if (bloqueios.ano)
        return true;
    return periodo >= 0 && periodo < PeriodosDoAno && bloqueios.periodos[std::size_t(periodo)];
}
