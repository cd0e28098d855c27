#include "random_journal.h"
#include "valor_do_pedido.h"

#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_exploracao.h"
#include "reports/runner/report_files.h"

#include "core/main_window/registo_opcoes.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <map>

namespace
{

class OperatingStatementTest : public JournalFixture
{
protected:
    // Credits - debits of the journal lines of the accounts below `conta`
    // in the months 1 to `ate`, month by month.
    std::array<qint64, 13> doDiario(const QString &conta, int ate) const
    {
        std::array<qint64, 13> meses{};
        for (const Linha &l : linhas)
            if (l.conta[0].startsWith(conta) && l.mes >= 1 && l.mes <= ate)
                meses[std::size_t(l.mes)] += l.debito ? -l.valor : l.valor;
        return meses;
    }

    static qint64 raw(const QVariant &v) { return v.value<Money>().raw(); }
    static qint64 milhares(qint64 raw) { return (raw + (raw < 0 ? -5000000 : 5000000)) / 10000000 * 10000; }
};

TEST_F(OperatingStatementTest, MonthsAndTotalsEqualTheJournalInUnitsAndInThousands)
{
    bool algumValor = false;
    for (int ate : {1, 6, 12})
        for (bool emMilhares : {false, true}) {
            SCOPED_TRACE(testing::Message() << "ate " << ate << (emMilhares ? " milhares" : ""));
            OpcoesExploracao o;
            o.mesLimite = ate;
            o.milhares = emMilhares;
            const auto rows = correrPedido(PedidoExploracao(o));
            ASSERT_GT(rows->rowCount(), 2);
            QStringList classes;
            for (int r = 0; r < rows->rowCount(); ++r) {
                const QString conta = rows->value(r, QStringLiteral("Conta")).toString();
                const QString tipo = rows->value(r, QStringLiteral("Tipo")).toString();
                ASSERT_TRUE(conta.startsWith(u'6') || conta.startsWith(u'7')) << conta.toStdString();
                if (tipo == QLatin1String("C"))
                    classes << conta;
                else
                    ASSERT_EQ(tipo, QStringLiteral("R"));
                const auto meses = doDiario(conta, ate);
                qint64 soma = 0;
                for (int m = 1; m <= 12; ++m) {
                    const qint64 lido = raw(rows->value(r, QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'))));
                    const qint64 esperado = m <= ate ? meses[std::size_t(m)] : 0;
                    EXPECT_EQ(lido, emMilhares ? milhares(esperado) : esperado) << conta.toStdString() << " " << m;
                    soma += esperado;
                    algumValor |= esperado != 0;
                }
                EXPECT_EQ(raw(rows->value(r, QStringLiteral("Total"))), emMilhares ? milhares(soma) : soma);
            }
            EXPECT_EQ(classes, (QStringList{QStringLiteral("6"), QStringLiteral("7")}));
        }
    EXPECT_TRUE(algumValor) << "the journal moves no income or expense account";
}

TEST(PedidoExploracaoTest, QueryAndVariablesFollowTheOptions)
{
    OpcoesExploracao o;
    o.mesLimite = 12;
    o.ano = 2024;
    PedidoMapa p = PedidoExploracao(o);
    EXPECT_EQ(p.nomeMapa, QStringLiteral("MapaExploracao"));
    EXPECT_EQ(p.query(), QStringLiteral("MapaExploracao"));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MesLim")), QVariant(12));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("MesLimite")), QVariant(12));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Mes do Mapa")), QVariant(QStringLiteral("2024")));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa")),
              QVariant(QStringLiteral("Mapa de Exploração")));
    for (const char *v : {"Usar 31", "Usar 32", "Usar 33", "Usar 34", "Usar 35", "Usar 36", "Usar 38"})
        EXPECT_EQ(valorDoPedido(p.variaveis, QString::fromLatin1(v)), QVariant(false)) << v;
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Usar 61")), QVariant(true));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Angola")), QVariant(true));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("ValoresEmMilhares")), QVariant(false));

    o.milhares = true;
    o.inverterSinal = true;
    p = PedidoExploracao(o);
    EXPECT_EQ(p.query(), QStringLiteral("MapaExploracaoMilhares"));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("ValoresEmMilhares")), QVariant(true));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("InverterSinal")), QVariant(true));
}

TEST_F(OperatingStatementTest, TheDialogOpensOnTheCurrentMonthAndPrintsTheResultToTheCent)
{
    TFormMapaExploracao dialogo;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaExploracao")));
    const std::pair<int, int> aberturas[] = {{12, 11}, {3, 2}, {0, 0}, {13, 11}, {14, 11}};
    for (const auto &[periodo, item] : aberturas) {
        form->MesActual = periodo;
        dialogo.show();
        EXPECT_EQ(dialogo.ComboBoxMes->currentIndex(), item) << periodo;
        dialogo.reject();
    }

    form->MesActual = 12;
    dialogo.DefinirContexto(contexto());
    qint64 resultado = 0;
    for (const Linha &l : linhas)
        if ((l.conta[0].startsWith(u'6') || l.conta[0].startsWith(u'7')) && l.mes >= 1 && l.mes <= 12)
            resultado += l.debito ? -l.valor : l.valor;
    dialogo.show();
    for (bool inverter : {false, true}) {
        dialogo.CheckBoxInverter->setChecked(inverter);
        QString csv;
        respostas->dialogs.push_back([&](QDialog &) {
            csv = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv));
            return 0;
        });
        dialogo.btnImprimir->click();
        ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        const QString esperado = Money::fromRaw(inverter ? -resultado : resultado).toString();
        EXPECT_TRUE(csv.contains(QStringLiteral("Resultados;")));
        EXPECT_TRUE(csv.contains(u';' + esperado + QStringLiteral("\r\n"))) << esperado.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("Mapa de Exploração - 2024")));
    }
    dialogo.reject();
}

} // namespace
