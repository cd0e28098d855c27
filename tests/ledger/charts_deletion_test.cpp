#include "charts_fixture.h"

#include "ledger/charts/apagar_conta.h"
#include "ledger/charts/frame_planos.h"

#include <QLabel>

namespace
{

using Resultado = DecisaoApagarConta::Resultado;

class AccountDeletion : public ChartsTest
{
protected:
    void SetUp() override
    {
        ChartsTest::SetUp();
        addAccount(Chart::Geral, QStringLiteral("74"), QStringLiteral("R"), QStringLiteral("Ledger"));
        addAccount(Chart::Geral, QStringLiteral("749"), QStringLiteral("M"), QStringLiteral("Clean"));
        addAccount(Chart::Geral, QStringLiteral("748"), QStringLiteral("M"), QStringLiteral("With balance"));
        addAccount(Chart::Geral, QStringLiteral("747"), QStringLiteral("M"), QStringLiteral("With lines"));
        addAccount(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"));
        addAccount(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
        addAccount(Chart::Custos, QStringLiteral("011"), QStringLiteral("M"));
        // Credits of one period only: the debit side stays zero.
        firma().exec(QStringLiteral("UPDATE PLA_GER SET PLACRE15 = 10000 WHERE PlaCon = '748'"));
        // Lines of value 0 leave every balance at zero.
        for (const auto &[account, column] :
             {std::pair{"747", "MovCon"}, std::pair{"911", "MovAna"}, std::pair{"011", "MovCus"}})
            firma().exec(QStringLiteral("INSERT INTO PLA_MOV (%1, MovMes, MovNint, MovValor) VALUES (:a, 3, 1, 0)")
                             .arg(QLatin1String(column)),
                         {{QStringLiteral("a"), QString::fromLatin1(account)}});
        for (Chart chart : AllCharts)
            chartCursor(chart).refresh();
    }

    void standOn(Chart chart, const QString &code)
    {
        ASSERT_TRUE(chartCursor(chart).locate({QLatin1String(chartInfo(chart).codeField)}, {code}));
    }
};

} // namespace

TEST_F(AccountDeletion, AccountsInUseAreRefused)
{
    struct Case {
        Chart chart;
        const char *code;
        Resultado resultado;
        const char *title;
    };
    const Case cases[] = {
        {Chart::Geral, "7", Resultado::RecusaClasse, ""},
        {Chart::Geral, "748", Resultado::RecusaAviso, "A conta já tem Movimentos"},
        {Chart::Geral, "747", Resultado::RecusaAviso, "A conta já tem Movimentos"},
        {Chart::Geral, "21", Resultado::RecusaAviso, "A conta tem sub-contas"},
        {Chart::Geral, "74", Resultado::RecusaAviso, "A conta tem sub-contas"},
        {Chart::Geral, "749", Resultado::Confirmar, ""},
        {Chart::Analitico, "911", Resultado::RecusaAviso, "A conta já tem Movimentos"},
        {Chart::Analitico, "91", Resultado::RecusaAviso, "A conta tem sub-contas"},
        {Chart::Custos, "011", Resultado::RecusaAviso, "A conta já tem Movimentos"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const DecisaoApagarConta d = AvaliarApagarConta(firma(), c.chart, QString::fromLatin1(c.code));
        EXPECT_EQ(d.resultado, c.resultado);
        EXPECT_EQ(d.tituloAviso, QString::fromUtf8(c.title));
    }
    EXPECT_EQ(AvaliarApagarConta(firma(), Chart::Geral, QStringLiteral("748")).linhasAviso.value(0),
              QStringLiteral("A conta que pretende apagar já tem movimentos (valores)."));
    EXPECT_EQ(AvaliarApagarConta(firma(), Chart::Geral, QStringLiteral("747")).linhasAviso.value(0),
              QStringLiteral("A conta que pretende apagar já tem movimentos (lançamentos)."));
}

TEST_F(AccountDeletion, ALedgerAccountWithoutSubAccountsIsDeletedAfterItsWarning)
{
    firma().exec(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon LIKE '74_'"));
    const DecisaoApagarConta d = AvaliarApagarConta(firma(), Chart::Geral, QStringLiteral("74"));
    EXPECT_EQ(d.resultado, Resultado::Confirmar);
    EXPECT_EQ(d.tituloAviso, QStringLiteral("A conta é de Razão"));
    EXPECT_EQ(d.linhasAviso.value(0), QStringLiteral("A conta que pretende apagar é de Razão."));
}

TEST_F(AccountDeletion, TheFrameDeletesACleanAccountOnlyAfterYes)
{
    TFramePlanos frame;
    standOn(Chart::Geral, QStringLiteral("749"));
    scripted->dialogs.push_back([](QDialog &d) {
        auto &box = static_cast<TFormApagarItem &>(d);
        EXPECT_EQ(box.LabelItem->text(), QStringLiteral("Conta: 749"));
        EXPECT_EQ(box.LabelQuestion->text(), QStringLiteral("Deseja apagar esta conta ?"));
        EXPECT_EQ(box.LabelDesc->text(), QStringLiteral("Clean"));
        return int(ui::ModalResult::No);
    });
    frame.ApagarConta(1);
    EXPECT_TRUE(exists(Chart::Geral, QStringLiteral("749")));

    standOn(Chart::Geral, QStringLiteral("749"));
    scripted->dialogs.push_back([](QDialog &) { return int(ui::ModalResult::Yes); });
    frame.ApagarConta(1);
    EXPECT_FALSE(exists(Chart::Geral, QStringLiteral("749")));
    EXPECT_TRUE(scripted->heard(ui::Sound::BeepWarning));
}

TEST_F(AccountDeletion, TheFrameRefusesWithoutAskingToConfirm)
{
    TFramePlanos frame;
    standOn(Chart::Geral, QStringLiteral("748"));
    QString title;
    QStringList lines;
    scripted->dialogs.push_back([&](QDialog &d) {
        auto &box = static_cast<TFormAvisoRed &>(d);
        title = box.LabelTitle2->text();
        lines = box.LinhasMemo();
        return int(ui::ModalResult::Ok);
    });
    frame.ApagarConta(1);
    EXPECT_EQ(title, QStringLiteral("A conta já tem Movimentos"));
    EXPECT_EQ(lines.value(1), QStringLiteral("<br><br>"));
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(scripted->shownDialogs[0].className, QStringLiteral("TFormAvisoRed"));
    EXPECT_TRUE(exists(Chart::Geral, QStringLiteral("748")));

    scripted->clear();
    standOn(Chart::Geral, QStringLiteral("7"));
    frame.ApagarConta(1);
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("Não pode apagar contas deste tipo"));
    EXPECT_EQ(scripted->messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(scripted->shownDialogs.empty());
    EXPECT_TRUE(exists(Chart::Geral, QStringLiteral("7")));
}
