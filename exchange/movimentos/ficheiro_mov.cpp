#include "exchange/movimentos/ficheiro_mov.h"

#include "exchange/ficheiro_saida.h"
#include "exchange/movimentos/erro_importacao.h"
#include "ledger/journal/dias_periodo.h"
#include "platform/text/code_page.h"
#include "platform/text/control_characters.h"
#include "platform/text/fixed_format.h"

#include <algorithm>

namespace
{

constexpr CodePage kPagina = CodePage::Windows1252;

// Text cut or blank-filled to `largura` characters, on the right or, with
// `aDireita`, on the left. A control character (a line break in a
// description) becomes a blank: the record stays on its line, and the
// import refuses control characters.
int texto(QByteArray &saida, const QString &valor, int largura, bool aDireita = false)
{
    text::Encoded e = text::encode(text::blankControls(valor.left(largura)), kPagina);
    const QByteArray brancos(largura - e.bytes.size(), ' ');
    if (aDireita)
        saida += brancos;
    saida += e.bytes;
    if (!aDireita)
        saida += brancos;
    return e.replaced;
}

void numero(QByteArray &saida, qint64 valor, int largura, const char *campo)
{
    QByteArray n = QByteArray::number(valor);
    if (valor < 0 || n.size() > largura)
        throw ErroExportacao(QStringLiteral("O valor %1 do campo %2 não cabe nas %3 posições do ficheiro.")
                                 .arg(valor)
                                 .arg(QLatin1String(campo))
                                 .arg(largura));
    saida += QByteArray(largura - n.size(), '0');
    saida += n;
}

void logico(QByteArray &saida, bool valor)
{
    saida += valor ? 'T' : 'F';
}

void valor(QByteArray &saida, Money v)
{
    const qint64 centimos = v.rounded(2).raw() / (Money::Scale / 100);
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    QByteArray inteiros = QByteArray::number(absoluto / 100);
    const int largura = centimos < 0 ? 11 : 12;
    if (inteiros.size() > largura)
        throw ErroExportacao(QStringLiteral("O valor %1 não cabe nas 15 posições do ficheiro.").arg(v.toString()));
    if (centimos < 0)
        saida += '-';
    saida += QByteArray(largura - inteiros.size(), '0');
    saida += inteiros;
    saida += ',';
    const int decimais = int(absoluto % 100);
    saida += char('0' + decimais / 10);
    saida += char('0' + decimais % 10);
}

// Reads the fields of one line by their columns.
class Leitor
{
public:
    Leitor(QByteArrayView bytes, qint64 numero) : m_bytes(bytes), m_numero(numero) {}

    [[noreturn]] void falhar(const QString &razao) const { throw ErroImportacao(m_numero, razao); }

    QByteArrayView colunas(int primeira, int largura) const { return m_bytes.sliced(primeira - 1, largura); }

    QString texto(int primeira, int largura) const
    {
        return text::decode(colunas(primeira, largura).toByteArray(), kPagina).trimmed();
    }

    qint64 digitos(int primeira, int largura, const QString &nome) const
    {
        const QByteArrayView c = colunas(primeira, largura);
        const bool soDigitos = std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        const auto n = soDigitos ? text::parseInteger(QString::fromLatin1(c)) : std::nullopt;
        if (!n)
            falhar(QStringLiteral("%1 (colunas %2-%3) \"%4\" não é um número")
                       .arg(nome)
                       .arg(primeira)
                       .arg(primeira + largura - 1)
                       .arg(QString::fromLatin1(c)));
        return *n;
    }

    bool logico(int coluna, const QString &nome) const
    {
        const char c = m_bytes[coluna - 1];
        if (c != 'T' && c != 'F')
            falhar(QStringLiteral("%1 (coluna %2) \"%3\" não é T nem F").arg(nome).arg(coluna).arg(QLatin1Char(c)));
        return c == 'T';
    }

private:
    QByteArrayView m_bytes;
    qint64 m_numero;
};

} // namespace

QString NomeFicheiroMov(int firma, int ano)
{
    return QStringLiteral("MOV_%1_%2.asc").arg(firma, 3, 10, QLatin1Char('0')).arg(ano);
}

int EscreverLinhaMov(QByteArray &saida, const LinhaFicheiroMov &l)
{
    int substituidos = texto(saida, l.MovCon, 15);
    substituidos += texto(saida, l.MovAna, 15);
    substituidos += texto(saida, l.MovCus, 15);
    numero(saida, l.MovMes, 2, "MovMes");
    numero(saida, l.MovDia, 2, "MovDia");
    numero(saida, l.MovDiario, 3, "MovDiario");
    numero(saida, l.MovNint, 9, "MovNint");
    substituidos += texto(saida, l.MovDes, 30);
    numero(saida, l.MovDesCod, 2, "MovDesCod");
    logico(saida, l.MovDeb);
    valor(saida, l.MovValor);
    substituidos += texto(saida, l.MovTipo.isEmpty() ? QStringLiteral(" ") : l.MovTipo, 1);
    logico(saida, l.MovErro);
    texto(saida, l.MovDataLan.isValid() ? l.MovDataLan.toString(QStringLiteral("dd/MM/yyyy")) : QString(), 10);
    substituidos += texto(saida, l.MovSysDate, 30, true);
    logico(saida, l.MovConvertedV7);
    saida += "\r\n";
    return substituidos;
}

LinhaFicheiroMov LerLinhaMov(QByteArrayView bytes, qint64 numero, int ano)
{
    const Leitor ler(bytes, numero);
    if (bytes.size() != kTamanhoLinhaMov) {
        const QString utf8 = QString::fromUtf8(bytes);
        const bool emUtf8 = text::isValidUtf8(bytes.toByteArray()) && utf8.size() == kTamanhoLinhaMov;
        if (emUtf8)
            ler.falhar(QStringLiteral("está em UTF-8; o ficheiro de movimentos é em windows-1252 (ANSI)"));
        ler.falhar(QStringLiteral("tem %1 caracteres em vez de %2").arg(bytes.size()).arg(kTamanhoLinhaMov));
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (uchar(bytes[i]) < 0x20)
            ler.falhar(QStringLiteral("tem um carácter de controlo na coluna %1").arg(i + 1));

    LinhaFicheiroMov l;
    l.MovCon = ler.texto(1, 15);
    l.MovAna = ler.texto(16, 15);
    l.MovCus = ler.texto(31, 15);
    l.MovMes = int(ler.digitos(46, 2, QStringLiteral("o período")));
    if (l.MovMes > 15)
        ler.falhar(QStringLiteral("o período %1 não existe (0 a 15)").arg(l.MovMes));
    l.MovDia = int(ler.digitos(48, 2, QStringLiteral("o dia")));
    if (l.MovDia < 1 || l.MovDia > UltimoDiaDoPeriodo(ano, l.MovMes))
        ler.falhar(QStringLiteral("o dia %1 não existe no período %2 de %3").arg(l.MovDia).arg(l.MovMes).arg(ano));
    l.MovDiario = int(ler.digitos(50, 3, QStringLiteral("o diário")));
    l.MovNint = ler.digitos(53, 9, QStringLiteral("o número interno"));
    l.MovDes = ler.texto(62, 30);
    l.MovDesCod = int(ler.digitos(92, 2, QStringLiteral("o código do descritivo")));
    l.MovDeb = ler.logico(94, QStringLiteral("o lado (débito)"));
    const QByteArrayView v = ler.colunas(95, 15);
    const bool picture = v.size() == 15 && v[12] == ',';
    const auto montante = picture ? text::parseDecimal(QString::fromLatin1(v), QLatin1Char(',')) : std::nullopt;
    if (!montante || v.contains(' ') || v.contains('+'))
        ler.falhar(QStringLiteral("o valor (colunas 95-109) \"%1\" não é um valor").arg(QString::fromLatin1(v)));
    l.MovValor = *montante;
    l.MovTipo = ler.texto(110, 1);
    l.MovErro = ler.logico(111, QStringLiteral("o indicador de erro"));
    const QString data = ler.texto(112, 10);
    if (!data.isEmpty()) {
        l.MovDataLan = text::parseDayMonthYear(data);
        if (!l.MovDataLan.isValid())
            ler.falhar(
                QStringLiteral("a data do lançamento (colunas 112-121) \"%1\" não é uma data dd/mm/aaaa").arg(data));
    }
    l.MovSysDate = ler.texto(122, 30);
    l.MovConvertedV7 = ler.logico(152, QStringLiteral("o indicador de conversão"));
    return l;
}
