#include "exchange/predecessor/tabelas_poc.h"

#include "core/companies/periodos_firma.h"
#include "core/helpers/numbers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

bool tipoServe(TipoCampoPoc tipo, const dbf::Field &f)
{
    switch (tipo) {
    case TipoCampoPoc::Texto:
        return f.type == 'C';
    case TipoCampoPoc::Inteiro:
        return ((f.type == 'N' || f.type == 'F') && f.decimals == 0) || f.type == 'C';
    case TipoCampoPoc::Valor:
        return f.type == 'N' || f.type == 'F';
    case TipoCampoPoc::Logico:
        return f.type == 'L';
    case TipoCampoPoc::Data:
        return f.type == 'D';
    }
    return false;
}

QString nomeDoTipo(TipoCampoPoc tipo)
{
    switch (tipo) {
    case TipoCampoPoc::Texto:
        return QStringLiteral("texto (C)");
    case TipoCampoPoc::Inteiro:
        return QStringLiteral("número inteiro (N)");
    case TipoCampoPoc::Valor:
        return QStringLiteral("valor (N)");
    case TipoCampoPoc::Logico:
        return QStringLiteral("lógico (L)");
    case TipoCampoPoc::Data:
        return QStringLiteral("data (D)");
    }
    return QString();
}

QList<CampoPoc> comPeriodos(QList<CampoPoc> campos, const QString &debito, const QString &credito)
{
    for (int p = 0; p < 16; ++p) {
        campos << CampoPoc{debito + QString::number(p), TipoCampoPoc::Valor};
        campos << CampoPoc{credito + QString::number(p), TipoCampoPoc::Valor};
    }
    return campos;
}

QString bloqueio(int periodo)
{
    return QStringLiteral("FBL%1").arg(periodo, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FicheiroPoc(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    const QStringList encontrados = dir.entryList({nome}, QDir::Files);
    return dir.filePath(encontrados.isEmpty() ? nome : encontrados.first());
}

TabelaPoc::TabelaPoc(const QString &pasta, const QString &nome, const QList<CampoPoc> &campos)
    : m_caminho(FicheiroPoc(pasta, nome))
{
    // Files that name no code page are taken as the Windows program wrote them.
    m_leitor = std::make_unique<dbf::Reader>(m_caminho, CodePage::Windows1252);
    m_leitor->requireWhole();
    for (const CampoPoc &c : campos) {
        const int i = m_leitor->requireField(c.nome);
        const dbf::Field f = m_leitor->field(i);
        if (!tipoServe(c.tipo, f))
            throw dbf::Error(QStringLiteral("O campo %1 do ficheiro %2 é do tipo %3; devia ser %4")
                                 .arg(c.nome, QDir::toNativeSeparators(m_caminho), QString(QLatin1Char(f.type)),
                                      nomeDoTipo(c.tipo)));
        m_campos.insert(c.nome.toUpper(), i);
    }
}

TabelaPoc::~TabelaPoc() = default;

int TabelaPoc::registos() const
{
    return m_leitor->recordCount();
}

bool TabelaPoc::apagado(int registo) const
{
    return m_leitor->isDeleted(registo);
}

int TabelaPoc::campo(const QString &nome) const
{
    const auto i = m_campos.constFind(nome.toUpper());
    return i == m_campos.constEnd() ? m_leitor->requireField(nome) : *i;
}

QString TabelaPoc::texto(int registo, const QString &nome) const
{
    return m_leitor->text(registo, campo(nome));
}

qint64 TabelaPoc::inteiro(int registo, const QString &nome) const
{
    const auto v = m_leitor->integer(registo, campo(nome));
    if (!v)
        falha(registo, nome, QStringLiteral("está em branco"));
    return *v;
}

qint64 TabelaPoc::inteiroOuZero(int registo, const QString &nome) const
{
    return m_leitor->integer(registo, campo(nome)).value_or(0);
}

Money TabelaPoc::valor(int registo, const QString &nome) const
{
    return m_leitor->money(registo, campo(nome));
}

bool TabelaPoc::logico(int registo, const QString &nome) const
{
    return m_leitor->logical(registo, campo(nome));
}

QDate TabelaPoc::data(int registo, const QString &nome) const
{
    return m_leitor->date(registo, campo(nome));
}

void TabelaPoc::falha(int registo, const QString &nome, const QString &oque) const
{
    m_leitor->fail(registo, campo(nome), oque);
}

// --- POC_MOV -----------------------------------------------------------------

MovimentosPoc::MovimentosPoc(const QString &pasta)
    : TabelaPoc(pasta, QLatin1String(Nome),
                {{QStringLiteral("MovCon"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovAna"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovCus"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovDat"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovDia"), TipoCampoPoc::Inteiro},
                 {QStringLiteral("MovInt"), TipoCampoPoc::Inteiro},
                 {QStringLiteral("MovDes"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovDeb"), TipoCampoPoc::Logico},
                 {QStringLiteral("MovEuro"), TipoCampoPoc::Valor},
                 {QStringLiteral("MovTip"), TipoCampoPoc::Texto},
                 {QStringLiteral("MovErro"), TipoCampoPoc::Logico},
                 {QStringLiteral("MovDataLan"), TipoCampoPoc::Data},
                 {QStringLiteral("MovSysDate"), TipoCampoPoc::Texto}})
{
}

MovimentoPoc MovimentosPoc::ler(int r) const
{
    MovimentoPoc m;
    m.MovCon = texto(r, QStringLiteral("MovCon"));
    m.MovAna = texto(r, QStringLiteral("MovAna"));
    m.MovCus = texto(r, QStringLiteral("MovCus"));
    const QString periodoDia = texto(r, QStringLiteral("MovDat"));
    if (periodoDia.size() != 4 ||
        !std::all_of(periodoDia.begin(), periodoDia.end(), [](QChar c) { return c.isDigit(); }))
        falha(r, QStringLiteral("MovDat"),
              QStringLiteral("\"%1\" não é um período e dia (quatro algarismos, MMDD)").arg(periodoDia));
    m.MovMes = periodoDia.left(2).toInt();
    m.MovDia = periodoDia.mid(2, 2).toInt();
    if (m.MovMes > 15)
        falha(r, QStringLiteral("MovDat"), QStringLiteral("o período %1 não existe").arg(m.MovMes));
    if (m.MovDia < 1 || m.MovDia > DiasPeriodos(m.MovMes))
        falha(r, QStringLiteral("MovDat"),
              QStringLiteral("o dia %1 não existe no período %2").arg(m.MovDia).arg(m.MovMes));
    m.MovDiario = inteiro(r, QStringLiteral("MovDia"));
    m.MovNint = inteiro(r, QStringLiteral("MovInt"));
    m.MovDes = texto(r, QStringLiteral("MovDes"));
    m.MovDeb = logico(r, QStringLiteral("MovDeb"));
    m.MovValor = valor(r, QStringLiteral("MovEuro"));
    m.MovTipo = texto(r, QStringLiteral("MovTip"));
    m.MovErro = logico(r, QStringLiteral("MovErro"));
    m.MovDataLan = data(r, QStringLiteral("MovDataLan"));
    m.MovSysDate = texto(r, QStringLiteral("MovSysDate"));
    return m;
}

// --- POC_PLA -----------------------------------------------------------------

PlanoGeralPoc::PlanoGeralPoc(const QString &pasta)
    : TabelaPoc(pasta, QLatin1String(Nome),
                comPeriodos({{QStringLiteral("PlaTip"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaCon"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaAna"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaCus"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaDes"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaPais"), TipoCampoPoc::Texto},
                             {QStringLiteral("PlaContrib"), TipoCampoPoc::Texto}},
                            QStringLiteral("PlaDeb"), QStringLiteral("PlaCre")))
{
}

ContaPoc PlanoGeralPoc::ler(int r) const
{
    ContaPoc c;
    c.PlaTip = texto(r, QStringLiteral("PlaTip"));
    c.PlaCon = texto(r, QStringLiteral("PlaCon"));
    if (c.PlaCon.isEmpty())
        falha(r, QStringLiteral("PlaCon"), QStringLiteral("a conta está em branco"));
    c.PlaAna = texto(r, QStringLiteral("PlaAna"));
    c.PlaCus = texto(r, QStringLiteral("PlaCus"));
    c.PlaDes = texto(r, QStringLiteral("PlaDes"));
    c.PlaPais = texto(r, QStringLiteral("PlaPais"));
    c.PlaContrib = DigitosParaInteiro(texto(r, QStringLiteral("PlaContrib")));
    for (int p = 0; p < 16; ++p) {
        c.PlaTotDeb += valor(r, QStringLiteral("PlaDeb") + QString::number(p));
        c.PlaTotCre += valor(r, QStringLiteral("PlaCre") + QString::number(p));
    }
    return c;
}

// --- POC_ANA and POC_CUS -------------------------------------------------------

ContasPeriodosPoc::ContasPeriodosPoc(const QString &pasta, const QString &nome, const QString &prefixo)
    : TabelaPoc(pasta, nome,
                comPeriodos({{prefixo + QStringLiteral("Tip"), TipoCampoPoc::Texto},
                             {prefixo + QStringLiteral("Con"), TipoCampoPoc::Texto},
                             {prefixo + QStringLiteral("Des"), TipoCampoPoc::Texto}},
                            prefixo + QStringLiteral("Deb"), prefixo + QStringLiteral("Cre"))),
      m_prefixo(prefixo)
{
}

ContaPeriodosPoc ContasPeriodosPoc::ler(int r) const
{
    ContaPeriodosPoc c;
    c.tipo = texto(r, m_prefixo + QStringLiteral("Tip"));
    c.conta = texto(r, m_prefixo + QStringLiteral("Con"));
    if (c.conta.isEmpty())
        falha(r, m_prefixo + QStringLiteral("Con"), QStringLiteral("a conta está em branco"));
    c.descricao = texto(r, m_prefixo + QStringLiteral("Des"));
    for (int p = 0; p < 16; ++p) {
        c.debito[p] = valor(r, m_prefixo + QStringLiteral("Deb") + QString::number(p));
        c.credito[p] = valor(r, m_prefixo + QStringLiteral("Cre") + QString::number(p));
    }
    return c;
}

PlanoAnaliticoPoc::PlanoAnaliticoPoc(const QString &pasta)
    : ContasPeriodosPoc(pasta, QLatin1String(Nome), QStringLiteral("Ana"))
{
}

CentrosCustoPoc::CentrosCustoPoc(const QString &pasta)
    : ContasPeriodosPoc(pasta, QLatin1String(Nome), QStringLiteral("Cus"))
{
}

// --- POC_FIR, POC_DIA, POC_LAN -------------------------------------------------

namespace
{

QList<CampoPoc> camposFirmas()
{
    QList<CampoPoc> c = {
        {QStringLiteral("FNUM"), TipoCampoPoc::Inteiro},       {QStringLiteral("FANO"), TipoCampoPoc::Inteiro},
        {QStringLiteral("FMES"), TipoCampoPoc::Inteiro},       {QStringLiteral("FCONT"), TipoCampoPoc::Inteiro},
        {QStringLiteral("FNOME"), TipoCampoPoc::Texto},        {QStringLiteral("FMORA"), TipoCampoPoc::Texto},
        {QStringLiteral("FLOCA"), TipoCampoPoc::Texto},        {QStringLiteral("FPAIS"), TipoCampoPoc::Texto},
        {QStringLiteral("FCRC_LOC"), TipoCampoPoc::Texto},     {QStringLiteral("FCRC_NUM"), TipoCampoPoc::Texto},
        {QStringLiteral("FANOFISCAL"), TipoCampoPoc::Inteiro}, {QStringLiteral("FBLANO"), TipoCampoPoc::Logico},
        {QStringLiteral("FOBS1"), TipoCampoPoc::Texto},        {QStringLiteral("FOBS2"), TipoCampoPoc::Texto}};
    for (int p = 0; p <= 14; ++p)
        c << CampoPoc{bloqueio(p), TipoCampoPoc::Logico};
    return c;
}

} // namespace

FirmasPoc::FirmasPoc(const QString &pasta) : TabelaPoc(pasta, QLatin1String(Nome), camposFirmas())
{
}

FirmaPoc FirmasPoc::ler(int r) const
{
    FirmaPoc f;
    f.FNUM = inteiro(r, QStringLiteral("FNUM"));
    if (f.FNUM < 1 || f.FNUM > 999)
        falha(r, QStringLiteral("FNUM"), QStringLiteral("o número de firma %1 não está entre 1 e 999").arg(f.FNUM));
    f.FANO = inteiro(r, QStringLiteral("FANO"));
    if (f.FANO < 1900 || f.FANO > 2999)
        falha(r, QStringLiteral("FANO"), QStringLiteral("o ano %1 não é válido").arg(f.FANO));
    f.FMES = inteiroOuZero(r, QStringLiteral("FMES"));
    if (f.FMES < 0 || f.FMES > 15)
        falha(r, QStringLiteral("FMES"), QStringLiteral("o período %1 não existe").arg(f.FMES));
    f.FCONT = inteiroOuZero(r, QStringLiteral("FCONT"));
    f.FNOME = texto(r, QStringLiteral("FNOME"));
    f.FMORA = texto(r, QStringLiteral("FMORA"));
    f.FLOCA = texto(r, QStringLiteral("FLOCA"));
    f.FPAIS = texto(r, QStringLiteral("FPAIS"));
    f.FCRC_LOC = texto(r, QStringLiteral("FCRC_LOC"));
    f.FCRC_NUM = texto(r, QStringLiteral("FCRC_NUM"));
    f.FANOFISCAL = inteiroOuZero(r, QStringLiteral("FANOFISCAL"));
    for (int p = 0; p <= 14; ++p)
        f.FBL[p] = logico(r, bloqueio(p));
    f.FBLANO = logico(r, QStringLiteral("FBLANO"));
    f.FOBS1 = texto(r, QStringLiteral("FOBS1"));
    f.FOBS2 = texto(r, QStringLiteral("FOBS2"));
    return f;
}

DiariosPoc::DiariosPoc(const QString &pasta)
    : TabelaPoc(pasta, QLatin1String(Nome), {{QStringLiteral("DIADES"), TipoCampoPoc::Texto}})
{
}

QString DiariosPoc::descricao(int r) const
{
    return texto(r, QStringLiteral("DIADES"));
}

TiposMovimentoPoc::TiposMovimentoPoc(const QString &pasta)
    : TabelaPoc(pasta, QLatin1String(Nome),
                {{QStringLiteral("LaCodigo"), TipoCampoPoc::Inteiro},
                 {QStringLiteral("LaDescri"), TipoCampoPoc::Texto},
                 {QStringLiteral("LaAuto"), TipoCampoPoc::Logico},
                 {QStringLiteral("LaContas"), TipoCampoPoc::Texto},
                 {QStringLiteral("LaPerIva"), TipoCampoPoc::Inteiro},
                 {QStringLiteral("LaConIva"), TipoCampoPoc::Texto},
                 {QStringLiteral("LaIva50"), TipoCampoPoc::Logico}})
{
}

TipoMovimentoPoc TiposMovimentoPoc::ler(int r) const
{
    TipoMovimentoPoc t;
    t.LaCodigo = inteiro(r, QStringLiteral("LaCodigo"));
    t.LaDescri = texto(r, QStringLiteral("LaDescri"));
    t.LaAuto = logico(r, QStringLiteral("LaAuto"));
    t.LaContas = texto(r, QStringLiteral("LaContas"));
    t.LaPerIva = inteiroOuZero(r, QStringLiteral("LaPerIva"));
    t.LaConIva = texto(r, QStringLiteral("LaConIva"));
    t.LaIva50 = logico(r, QStringLiteral("LaIva50"));
    return t;
}
