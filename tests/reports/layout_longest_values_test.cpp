// Every text cell of every installed layout holds the longest value it can
// be given: the longest names and codes of the three national charts and
// the longest names of the statements' tables, a company name and the free
// texts at the full width of their fields, and the longest captions the
// dialogs set. Every amount cell holds the largest amount the books can
// hold, either way. Checked as the report lays the text out (the preview)
// and read back from the PDF.
#include "platform/db/database.h"
#include "platform/report/layout.h"
#include "platform/report/number_format.h"
#include "platform/report/page_painter.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "reports/dialogs/form_mapa_consulta.h"
#include "reports/runner/nomes_periodos.h"
#include "reports/statements/demonstracao_tabela.h"
#include "support/pdf_words.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace
{

// What a data set holds for a literal of a layout.
QVariant variante(const report::Value &v)
{
    switch (v.kind()) {
    case report::Value::Kind::Null:
        return QVariant();
    case report::Value::Kind::Bool:
        return v.asBool();
    case report::Value::Kind::Int:
        return qlonglong(v.asInt());
    case report::Value::Kind::Money:
        return QVariant::fromValue(v.asMoney());
    case report::Value::Kind::Float:
        return v.asFloat();
    case report::Value::Kind::Text:
        return v.asText();
    case report::Value::Kind::Date:
        return v.asDate();
    }
    return QVariant();
}

// The widest of `textos` in the bold face of the listings.
QString maisLargo(const QStringList &textos)
{
    QFont letra;
    letra.setPointSizeF(7.5);
    letra.setBold(true);
    QString r;
    double largura = -1;
    for (const QString &t : textos)
        if (const double l = report::measureTextWidth(letra, t); l > largura) {
            largura = l;
            r = t;
        }
    return r;
}

QStringList coluna(db::Database &d, const QString &tabela, const QString &campo)
{
    QStringList r;
    for (const QVariantMap &linha : d.query(QStringLiteral("SELECT %1 AS v FROM %2").arg(campo, tabela)))
        r << linha.value(QStringLiteral("v")).toString();
    return r;
}

// The longest value of each name the layouts print text from, by its name
// in lower case.
QHash<QString, QString> valoresMaisLongos()
{
    // Copies: an open file takes a lock beside it, not in the build's folder.
    const TempProgramFolder pasta;
    db::Database firma, comum;
    firma.open(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), db::OpenMode::ReadOnly);
    comum.open(pasta.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs")), db::OpenMode::ReadOnly);

    QHash<QString, QString> v;
    QStringList nomesDasContas;
    for (const char *plano : {"PLA_GER", "PLA_GER_AO", "PLA_GER_MZ"})
        nomesDasContas << coluna(firma, QLatin1String(plano), QStringLiteral("PlaDes"));
    const QString nomeDeConta = maisLargo(nomesDasContas);
    for (const char *n : {"descricao", "descrição", "nome", "descritivo da conta"})
        v.insert(QLatin1String(n), nomeDeConta);

    // The statements' and the VAT returns' tables, with their Angolan
    // versions where there are.
    const std::pair<const char *, const char *> definicoes[] = {
        {"TabBalCon", "BC_Descritivo"}, {"TabDemNat", "DN_Descritivo"}, {"TabDemFun", "DF_Descritivo"},
        {"TabFluxos", "FC_Descritivo"}, {"TabBalA04", "A4_Descritivo"}, {"TabIvaAno", "AL_Descritivo"},
        {"TabIvaMes", "Q6_Descritivo"},
    };
    for (const auto &[tabela, campo] : definicoes) {
        QStringList textos = coluna(comum, QLatin1String(tabela), QLatin1String(campo));
        if (comum.tableExists(QStringLiteral("AO_") + QLatin1String(tabela)))
            textos << coluna(comum, QStringLiteral("AO_") + QLatin1String(tabela), QLatin1String(campo));
        v.insert(QString::fromLatin1(campo).toLower(), maisLargo(textos));
    }

    // What the user types, at the full width of its field.
    const QString empresa = QStringLiteral("Sociedade Comercial e Industrial do Cuanza Sul, SA");
    v.insert(QStringLiteral("firmanome"), empresa);
    // Thirty characters: a journal line, a journal, a movement type.
    const QString trinta = QStringLiteral("Pagamento da factura FT 2024/1");
    for (const char *n : {"descritivo", "movdes", "diades", "landescri", "lancoment", "ad_descricao"})
        v.insert(QLatin1String(n), trinta);
    v.insert(QStringLiteral("at_descricao"),
             QStringLiteral("Processamento mensal de salários, subsídios e encargos soc."));
    QStringList codigos;
    for (const char *plano : {"PLA_GER", "PLA_GER_AO", "PLA_GER_MZ"})
        codigos << coluna(firma, QLatin1String(plano), QStringLiteral("PlaCon"));
    const QString codigo = maisLargo(codigos);
    for (const char *n : {"conta", "contaorigem", "geral", "analitica", "custo", "numero da conta", "lanconta1",
                          "lancontaiva1", "ad_contad", "ad_contac"})
        v.insert(QLatin1String(n), codigo);
    v.insert(QStringLiteral("contribuinte"), QStringLiteral("AO5417123456"));

    // The captions the dialogs set.
    QStringList titulos{QStringLiteral("Mapa de Exploração"), TituloAnoPeriodo(2024, 13),
                        QStringLiteral("Saldos Evolutivos - Centros de Custo")};
    for (int plano = 0; plano < 3; ++plano)
        for (const char *inicio : {"Balancete do Razão - ", "Balancete Intermédio - ", "Balancete Analítico - ",
                                   "Extractos de Conta - ", "Diário de Movimentos - "})
            titulos << QString::fromUtf8(inicio) + NomeDoPlanoNoMapa(plano);
    const QString titulo = maisLargo(titulos);
    for (const char *n : {"titulo do mapa", "titulo do mapa 1", "titulo"})
        v.insert(QLatin1String(n), titulo);
    v.insert(QStringLiteral("titulo do mapa 2"),
             QStringLiteral("Diário de ") + trinta + QStringLiteral(" de 01/01/2024 a 31/12/2024"));
    QStringList meses;
    for (int m = 0; m < 17; ++m)
        meses << NomePeriodo(m) + QStringLiteral(" / 2024");
    v.insert(QStringLiteral("mes do mapa"), maisLargo(meses));
    v.insert(QStringLiteral("tipo do mapa"), QStringLiteral("Consolidada"));
    return v;
}

// What a layout reads: every name, the data sets, and the literals each
// name is compared with (the flags that choose a row's look).
struct Leituras {
    std::set<QString> nomes; // as written
    std::set<QString> conjuntos;
    QHash<QString, QList<report::Value>> literais; // lower-case name
};

void ler(const report::ExprPtr &e, Leituras &l)
{
    if (!e)
        return;
    report::visit(*e, [&l](const report::Expr &x) {
        if (x.type == report::Expr::Type::Reference) {
            l.nomes.insert(x.name);
            if (!x.dataSet.isEmpty())
                l.conjuntos.insert(x.dataSet);
        }
        if (x.type == report::Expr::Type::Binary && x.args.size() == 2 &&
            (x.name == QLatin1String("=") || x.name == QLatin1String("<>")))
            for (int i = 0; i < 2; ++i)
                if (x.args[i]->type == report::Expr::Type::Reference &&
                    x.args[1 - i]->type == report::Expr::Type::Literal)
                    l.literais[x.args[i]->name.toLower()].append(x.args[1 - i]->literal);
    });
}

Leituras leituras(const report::Layout &layout)
{
    Leituras l;
    for (const report::PageDef &p : layout.pages) {
        ler(p.visible, l);
        for (const auto &b : p.bands) {
            for (const report::ExprPtr &e : {b->visible, b->startNewPage, b->condition, b->keepWithNext})
                ler(e, l);
            if (!b->dataSet.isEmpty())
                l.conjuntos.insert(b->dataSet);
            if (b->outline)
                for (const auto &parte : b->outline->parts)
                    ler(parte.expr, l);
            for (const report::ObjectDef &o : b->objects) {
                ler(o.visible, l);
                for (const auto &parte : o.text.parts)
                    ler(parte.expr, l);
                for (const report::Highlight &h : o.highlights)
                    ler(h.condition, l);
            }
        }
    }
    return l;
}

QString semEspacos(QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("\\s+")));
    return texto;
}

// The cells of the prepared report that print one of `longos` and do not
// show it whole, as the report lays it out and, when given, in the text of
// its PDF, each as "text (why)".
QStringList celulasCortadas(const report::RenderedReport &mapa, const QStringList &longos,
                            const std::optional<QString> &pdf)
{
    QStringList cortadas;
    const QString lido = pdf ? semEspacos(*pdf) : QString();
    for (const report::RenderedPage &pagina : mapa.pages)
        for (const report::DrawItem &item : pagina.items) {
            if (item.kind != report::DrawItem::Kind::Text ||
                std::none_of(longos.begin(), longos.end(), [&](const QString &v) { return item.text.contains(v); }))
                continue;
            const double espaco = item.rect.width() - 2 * report::kTextPadding;
            if (item.wordWrap) {
                const double altura =
                    report::measureTextHeight(item.font, item.rect.width(), item.text, item.align, true);
                if (altura > item.rect.height() + 0.01)
                    cortadas << QStringLiteral("%1 (%2 > %3 mm de altura)")
                                    .arg(item.text)
                                    .arg(altura, 0, 'f', 2)
                                    .arg(item.rect.height(), 0, 'f', 2);
            } else {
                for (const QString &linha : item.text.split(QLatin1Char('\n'))) {
                    const double largura = report::measureTextWidth(item.font, linha);
                    if (largura > espaco + 0.01)
                        cortadas << QStringLiteral("%1 (%2 > %3 mm)")
                                        .arg(linha)
                                        .arg(largura, 0, 'f', 2)
                                        .arg(espaco, 0, 'f', 2);
                }
            }
            if (pdf && !lido.contains(semEspacos(item.text)))
                cortadas << QStringLiteral("%1 (não está no PDF)").arg(item.text);
        }
    cortadas.removeDuplicates();
    return cortadas;
}

// The longest texts and, for a name that is another thing in one layout,
// that layout's own.
class TextosLongos
{
public:
    TextosLongos() : m_longos(valoresMaisLongos())
    {
        m_doMapa[QStringLiteral("MapaSaldosEvolutivos")].insert(
            QStringLiteral("conta"), QStringLiteral("Conta ") + m_longos.value(QStringLiteral("conta")) +
                                         QStringLiteral(" :   ") + m_longos.value(QStringLiteral("descricao")));
    }

    std::optional<QString> de(const QString &mapa, const QString &nome) const
    {
        const QString chave = nome.toLower();
        if (m_doMapa.value(mapa).contains(chave))
            return m_doMapa.value(mapa).value(chave);
        if (m_longos.contains(chave))
            return m_longos.value(chave);
        return std::nullopt;
    }

private:
    QHash<QString, QString> m_longos;
    QHash<QString, QHash<QString, QString>> m_doMapa;
};

// The installed layouts and style sheets.
struct Instalados {
    QDir pasta{TempProgramFolder::buildSystemFolder() + QStringLiteral("/Reports")};
    QStringList layouts = pasta.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    // None first, then the four sheets.
    QStringList folhas =
        QStringList{QString()} + QDir(pasta.filePath(QStringLiteral("Styles"))).entryList({QStringLiteral("*.fs3")});
};

// What a check hears of each preparation: the style sheet (empty: none)
// and, with none, the PDF written from the pages.
using Verificacao = std::function<void(const QString &folha, const std::optional<QString> &pdf)>;

// Prepares the layout of `mapa` pass after pass under no style sheet and
// under each of the installed ones, and checks each preparation. Each
// pass gives the names compared with literals (the flags that choose a
// row's look) their next literal, the last pass an empty text or zero:
// every look of a row is printed. The other names take their longest text
// (kept in `usados`), else 1; each data set the layout reads holds two
// rows of these.
void percorrer(report::Report &mapa, const QString &ficheiro, const Instalados &instalados, const TextosLongos &textos,
               QStringList &usados, const Verificacao &verificar)
{
    const QString nomeMapa = QFileInfo(ficheiro).completeBaseName();
    const Leituras l = leituras(*mapa.layout());
    int passagens = 1;
    for (const auto &lits : l.literais)
        passagens = std::max(passagens, int(lits.size()) + 1);
    QTemporaryDir temp;
    for (int passagem = 0; passagem < passagens; ++passagem) {
        const auto valor = [&](const QString &nome) -> QVariant {
            if (const std::optional<QString> t = textos.de(nomeMapa, nome); t && !t->isEmpty()) {
                usados << *t;
                return *t;
            }
            const QList<report::Value> lits = l.literais.value(nome.toLower());
            if (passagem < lits.size())
                return variante(lits.at(passagem));
            if (!lits.isEmpty())
                return lits.first().kind() == report::Value::Kind::Text ? QVariant(QString()) : QVariant(0);
            return 1;
        };
        QStringList campos;
        QVariantList linha;
        for (const QString &nome : l.nomes) {
            campos << nome;
            linha << valor(nome);
            mapa.variables().set(nome, linha.last());
        }
        usados.removeDuplicates();
        for (const QString &conjunto : l.conjuntos) {
            auto dados = std::make_shared<report::MemoryDataSet>(campos);
            dados->addRow(linha);
            dados->addRow(linha);
            mapa.setDataSet(conjunto, dados);
        }
        for (const QString &folha : instalados.folhas) {
            SCOPED_TRACE(
                (ficheiro + QLatin1Char(' ') + folha + QStringLiteral(" passagem ") + QString::number(passagem))
                    .toStdString());
            mapa.clearStyleSheet();
            if (!folha.isEmpty()) {
                ASSERT_TRUE(mapa.loadStyleSheet(instalados.pasta.filePath(QStringLiteral("Styles/") + folha)));
            }
            mapa.invalidate();
            ASSERT_TRUE(mapa.prepare()) << mapa.errorText().toStdString();
            // The style sheets change the look, not the words: the PDF is
            // read back once.
            std::optional<QString> pdf;
            if (folha.isEmpty()) {
                pdf = temp.filePath(nomeMapa + QStringLiteral(".pdf"));
                QFile f(*pdf);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(report::pdfDocument(mapa.prepared()));
            }
            verificar(folha, pdf);
        }
    }
}

TEST(LayoutLongestValues, EveryTextCellOfEveryLayoutHoldsTheLongestValueItCanBeGiven)
{
    const TextosLongos textos;
    const Instalados instalados;
    ASSERT_FALSE(instalados.layouts.isEmpty());
    ASSERT_EQ(instalados.folhas.size(), 5);
    for (const QString &ficheiro : instalados.layouts) {
        report::Report mapa;
        ASSERT_TRUE(mapa.loadFromFile(instalados.pasta.filePath(ficheiro))) << mapa.errorText().toStdString();
        QStringList usados;
        percorrer(mapa, ficheiro, instalados, textos, usados, [&](const QString &, const std::optional<QString> &pdf) {
            const std::optional<QString> lido = pdf ? std::optional(pdfText(*pdf)) : std::nullopt;
            const QStringList cortadas = celulasCortadas(mapa.prepared(), usados, lido);
            EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(QLatin1Char('\n')).toStdString() << "\n--\n"
                                            << lido.value_or(QString()).toStdString();
        });
    }
}

// Amounts the bank reconciliation hands over as the text its page shows.
bool montanteEmTexto(const report::Expr &e)
{
    return e.type == report::Expr::Type::Reference &&
           (e.name.compare(QStringLiteral("Valor Lançado"), Qt::CaseInsensitive) == 0 ||
            e.name.compare(QStringLiteral("Valor Conciliado"), Qt::CaseInsensitive) == 0);
}

// A FORMAT whose pattern shows decimals: an amount.
bool formataMontante(const report::Expr &e)
{
    if (e.type != report::Expr::Type::Call || e.name.compare(QLatin1String("FORMAT"), Qt::CaseInsensitive) != 0 ||
        e.args.size() != 2)
        return false;
    bool decimais = false;
    report::visit(*e.args[1], [&](const report::Expr &x) {
        decimais =
            decimais || (x.type == report::Expr::Type::Literal && x.literal.kind() == report::Value::Kind::Text &&
                         report::patternDecimals(x.literal.asText()) > 0);
    });
    return decimais;
}

// The parts of the layout's texts that print an amount, and whether their
// box formats numbers with decimals (a box whose pattern shows them, as
// every amount column does); the others format it themselves.
std::vector<std::pair<report::TextTemplate::Part *, bool>> partesDeMontantes(report::Layout &layout)
{
    std::vector<std::pair<report::TextTemplate::Part *, bool>> partes;
    for (report::PageDef &p : layout.pages)
        for (auto &b : p.bands)
            for (report::ObjectDef &o : b->objects) {
                const bool formata = !o.format.isEmpty() && report::patternDecimals(o.format) > 0;
                for (report::TextTemplate::Part &parte : o.text.parts)
                    if (parte.expr && (formata || formataMontante(*parte.expr) || montanteEmTexto(*parte.expr)))
                        partes.emplace_back(&parte, formata);
            }
    return partes;
}

// The cells of the prepared report that print `montante` and do not hold
// their words whole in the PDF `lidas`, each as "text (why)": the words
// whose middle lies in a cell make its text, and lie inside it (poppler
// gives boxes to a hundredth of a point). A clipped digit still reads in
// the text of the PDF: only its place tells that it was cut.
QStringList foraDasCelulas(const report::RenderedReport &mapa, const QString &montante, const PdfWords &lidas)
{
    constexpr double pt = 72 / 25.4;
    QStringList fora;
    for (int pagina = 0; pagina < mapa.pages.size(); ++pagina)
        for (const report::DrawItem &item : mapa.pages.at(pagina).items) {
            if (item.kind != report::DrawItem::Kind::Text || !item.text.contains(montante))
                continue;
            const QRectF celula(item.rect.topLeft() * pt, item.rect.size() * pt);
            QStringList palavras;
            for (const PdfWords::Word &w : lidas.centredIn(pagina, celula)) {
                palavras << w.text;
                if (!celula.adjusted(-0.01, -0.01, 0.01, 0.01).contains(w.box))
                    fora << QStringLiteral("%1 (\"%2\" de %3 a %4 pt, a célula de %5 a %6 pt)")
                                .arg(item.text, w.text)
                                .arg(w.box.left(), 0, 'f', 2)
                                .arg(w.box.right(), 0, 'f', 2)
                                .arg(celula.left(), 0, 'f', 2)
                                .arg(celula.right(), 0, 'f', 2);
            }
            if (palavras.join(QLatin1Char(' ')) != item.text.simplified())
                fora << QStringLiteral("%1 (no PDF: %2)").arg(item.text, palavras.join(QLatin1Char(' ')));
        }
    fora.removeDuplicates();
    return fora;
}

TEST(LayoutLongestValues, EveryAmountCellOfEveryLayoutHoldsTheLargestAmountWhole)
{
    const TextosLongos textos;
    const Instalados instalados;
    ASSERT_FALSE(instalados.layouts.isEmpty());
    // The largest amount the books can hold either way: every digit of the
    // 64-bit count of ten-thousandths.
    const Money extremos[] = {Money::fromRaw(std::numeric_limits<std::int64_t>::max()),
                              Money::fromRaw(std::numeric_limits<std::int64_t>::min())};
    const QString digitos = QStringLiteral("922.337.203.685.477");
    QStringList semMontantes;
    for (const QString &ficheiro : instalados.layouts) {
        report::Report mapa;
        ASSERT_TRUE(mapa.loadFromFile(instalados.pasta.filePath(ficheiro))) << mapa.errorText().toStdString();
        const auto partes = partesDeMontantes(*mapa.layout());
        if (partes.empty()) {
            semMontantes << QFileInfo(ficheiro).completeBaseName();
            continue;
        }
        for (const Money montante : extremos) {
            SCOPED_TRACE(montante.toString().toStdString());
            for (const auto &[parte, formatada] : partes) {
                auto literal = std::make_shared<report::Expr>();
                literal->literal = formatada ? report::Value::fromMoney(montante)
                                             : report::Value::fromText(report::formatNumber(
                                                   report::Value::fromMoney(montante), QStringLiteral("#.##0,00")));
                parte->expr = literal;
            }
            QStringList usados;
            int impressos = 0;
            percorrer(mapa, ficheiro, instalados, textos, usados,
                      [&](const QString &, const std::optional<QString> &pdf) {
                          QStringList cortadas = celulasCortadas(mapa.prepared(), {digitos}, std::nullopt);
                          if (pdf)
                              cortadas += foraDasCelulas(mapa.prepared(), digitos, pdfWords(*pdf));
                          EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(QLatin1Char('\n')).toStdString();
                          for (const report::RenderedPage &pagina : mapa.prepared().pages)
                              for (const report::DrawItem &item : pagina.items)
                                  impressos += item.text.contains(digitos) ? 1 : 0;
                      });
            EXPECT_GT(impressos, 0) << ficheiro.toStdString();
        }
    }
    // The charts, the sample and the listings of the tables print none.
    EXPECT_EQ(semMontantes,
              (QStringList{QStringLiteral("MapaExemplo"), QStringLiteral("MapaPlanoAnalitico"),
                           QStringLiteral("MapaPlanoCustos"), QStringLiteral("MapaPlanoGeral"),
                           QStringLiteral("TabBalanco"), QStringLiteral("TabDiarios"), QStringLiteral("TabIvaAnual"),
                           QStringLiteral("TabIvaPeriodico"), QStringLiteral("TabMovimentos")}));
}

} // namespace
