#include "banks_fixture.h"

#include "core/companies/criacao_firma.h"
#include "ledger/banks/frame_bancos.h"
#include "ledger/charts/grelha_plano.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace
{

class BanksFrame : public BanksTest
{
protected:
    void SetUp() override
    {
        BanksTest::SetUp();
        frame = std::make_unique<TFrameBancos>();
        ASSERT_TRUE(frame->DefinirSqlDaQuery(QStringLiteral("Q_BancosLista"), kSqlBancosLista));
        frame->PedidoDaJanela(PedidoFrame::Aba, 1);
        frame->PedidoDaJanela(PedidoFrame::PaginaMostrada, 0);
    }
    void TearDown() override
    {
        frame.reset();
        BanksTest::TearDown();
    }

    ConciliacaoBancaria &conciliacao() { return frame->Conciliacao(); }

    void escolher(const char *conta)
    {
        ASSERT_TRUE(conciliacao().Q_BancosLista.locate({QStringLiteral("PlaCon")}, {QLatin1String(conta)}));
        frame->SeleccionarBanco();
    }

    void irPara(qint64 nint) { ASSERT_TRUE(conciliacao().Q_BancoDetalhe.locate({QStringLiteral("MovNint")}, {nint})); }

    qsizetype beeps() { return std::count(scripted->sounds.begin(), scripted->sounds.end(), ui::Sound::BeepError); }

    std::unique_ptr<TFrameBancos> frame;
};

} // namespace

TEST_F(BanksFrame, OnlyMovementAccountsAreChosen)
{
    // The page opens the list on its second row, and the grid shows it.
    EXPECT_EQ(conciliacao().PlaCon(), QStringLiteral("4211"));
    EXPECT_EQ(frame->DBGridEhBancosLista->currentIndex().row(), 1);
    // The ledger account is refused with the error beep.
    escolher("42");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(frame->TabControlBancos->currentIndex(), 1);
    ModeloPlano *lista = qobject_cast<ModeloPlano *>(frame->DBGridEhBancosLista->model());
    ASSERT_TRUE(lista);
    const QModelIndex razao = lista->index(0, 1);
    EXPECT_EQ(lista->data(razao, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xC0, 0xC0));
    EXPECT_TRUE(lista->data(razao, Qt::FontRole).value<QFont>().bold());

    escolher("4311");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(frame->TabControlBancos->currentIndex(), 2);
    EXPECT_EQ(frame->LabelPlaCon->text(), QStringLiteral("4311"));
    EXPECT_EQ(frame->LabelSumValor->text(), QStringLiteral("12.595,32"));
    EXPECT_EQ(frame->LabelSumConciliado->text(), QStringLiteral("12.095,32"));
    EXPECT_EQ(frame->DBGridEhBancos->grelha()->model()->rowCount(), 5);
    EXPECT_EQ(frame->DBGridEhBancos->grelha()->currentIndex().row(), 4);

    // Leaving the page goes back to the list and closes what it read.
    frame->PedidoDaJanela(PedidoFrame::PaginaOcultada, 0);
    EXPECT_EQ(frame->TabControlBancos->currentIndex(), 1);
    EXPECT_FALSE(conciliacao().Q_BancosLista.isOpen());
    EXPECT_FALSE(conciliacao().Q_BancoDetalhe.isOpen());
}

TEST_F(BanksFrame, TheReconciledTotalWaitsForActualizarUnlessRefreshIsAutomatic)
{
    escolher("4311");
    irPara(5);
    frame->SpTBXSpeedButton1->click();
    EXPECT_EQ(frame->LabelSumConciliado->text(), QStringLiteral("12.095,32"));
    frame->Consolidar(1); // already reconciled
    EXPECT_EQ(beeps(), 1);
    frame->SpeedButtonActualizar->click();
    EXPECT_EQ(frame->LabelSumConciliado->text(), QStringLiteral("11.095,33"));
    EXPECT_FALSE(frame->SpeedButtonActualizar->isChecked());

    // The pin turns automatic refresh on; both buttons show it.
    frame->SpeedButtonPin->click();
    EXPECT_TRUE(frame->SpeedButtonPin->isChecked());
    EXPECT_TRUE(frame->SpeedButtonActualizar->isChecked());
    frame->SpTBXSpeedButton2->click();
    EXPECT_EQ(frame->LabelSumConciliado->text(), QStringLiteral("12.095,32"));
    frame->SpTBXSpeedButton2->click(); // not reconciled
    EXPECT_EQ(beeps(), 2);
    // "Actualizar" turns it off again.
    frame->SpeedButtonActualizar->click();
    EXPECT_FALSE(frame->SpeedButtonPin->isChecked());
    EXPECT_FALSE(conciliacao().ActualizacaoAutomatica);
    EXPECT_EQ(frame->LabelSumValor->text(), QStringLiteral("12.595,32"));
}

TEST_F(BanksFrame, LinesShowWhetherTheyAreReconciledAndTheirSide)
{
    escolher("4311");
    const QAbstractItemModel *m = frame->DBGridEhBancos->grelha()->model();
    const QColor texto = QApplication::palette().color(QPalette::WindowText);
    const QColor grena(0x80, 0x00, 0x00);
    struct Caso {
        int linha; // documents 1 to 5 in date order
        bool conciliada;
        QColor valor;
    };
    for (const Caso &c : {Caso{0, false, texto}, Caso{1, true, grena}, Caso{2, false, grena}, Caso{3, true, texto}}) {
        SCOPED_TRACE(c.linha);
        const QModelIndex descricao = m->index(c.linha, 1);
        EXPECT_EQ(m->data(descricao, Qt::BackgroundRole).value<QColor>(),
                  c.conciliada ? QColor(0xFF, 0xFA, 0xF8) : QColor());
        EXPECT_EQ(m->data(descricao, Qt::FontRole).value<QFont>().italic(), c.conciliada);
        EXPECT_EQ(m->data(m->index(c.linha, 2), Qt::ForegroundRole).value<QColor>(), c.valor);
    }
    for (const char *escondida : {"MovCon", "MovDiario", "MovDeb", "MovDataLan", "MovBanDataVal"})
        EXPECT_FALSE(frame->DBGridEhBancos->isColumnVisible(QLatin1String(escondida))) << escondida;
}

TEST_F(BanksFrame, ALineLeavesTheUnreconciledViewOnceReconciled)
{
    escolher("4311");
    frame->SpTBXCheckBox1->click();
    QAbstractItemModel *m = frame->DBGridEhBancos->grelha()->model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(conciliacao().Q_BancoDetalhe.asInteger(QStringLiteral("MovNint")), 1);
    frame->Consolidar(1);
    EXPECT_EQ(m->rowCount(), 2);
    frame->SpTBXCheckBox1->click();
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(conciliacao().Q_BancoDetalhe.asInteger(QStringLiteral("MovNint")), 5);
}

TEST_F(BanksFrame, EnteringTheTabsReadsTheLinesAgain)
{
    escolher("4311");
    irPara(1);
    inserir({"4311", 3, 30, 6, true, "10,00", QVariant()});
    frame->TabControlBancosEnter();
    EXPECT_EQ(conciliacao().Q_BancoDetalhe.recordCount(), 6);
    EXPECT_EQ(conciliacao().Q_BancoDetalhe.asInteger(QStringLiteral("MovNint")), 6);
    EXPECT_EQ(frame->LabelSumValor->text(), QStringLiteral("12.605,32"));
}

TEST_F(BanksFrame, ClosingTheCompanyFileWhileThePageIsShownClosesItsLines)
{
    escolher("4311");
    irPara(1);
    const auto marcas = [&] {
        QStringList out;
        for (const QVariantMap &r : firma().query(QStringLiteral(
                 "SELECT MovCon, MovNint, MovBanConciliado, MovBanDataCon FROM PLA_MOV ORDER BY MovCon, MovNint")))
            out << QStringList{r.value(QStringLiteral("MovCon")).toString(),
                               r.value(QStringLiteral("MovNint")).toString(),
                               r.value(QStringLiteral("MovBanConciliado")).toString(),
                               r.value(QStringLiteral("MovBanDataCon")).toString()}
                       .join(QLatin1Char('/'));
        return out;
    };
    // A maintenance run (account conversion, a restored copy) closes the
    // file under the page and writes the lines again in another order.
    module->DatabaseFirma.Disconnect();
    EXPECT_FALSE(conciliacao().Q_BancoDetalhe.isOpen());
    EXPECT_FALSE(conciliacao().Q_BancoTotais.isOpen());
    EXPECT_FALSE(conciliacao().Q_BancosLista.isOpen());
    ASSERT_TRUE(OpenFirmaTables(false));
    firma().exec(QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM PLA_MOV ORDER BY rowid DESC"));
    firma().exec(QStringLiteral("DELETE FROM PLA_MOV"));
    firma().exec(QStringLiteral("INSERT INTO PLA_MOV SELECT * FROM copia"));
    const QStringList antes = marcas();

    // Nothing is marked on a line the page no longer holds.
    frame->Consolidar(1);
    EXPECT_EQ(marcas(), antes);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(BanksFrame, EnteringTheTabsReadsOnlyAnAccountThatCanBeChosen)
{
    // A line without a general account (analytic only) must never show
    // as a bank line.
    inserir({"", 1, 7, 9, true, "5,00", QVariant()});
    struct Caso {
        const char *nome;
        std::function<void()> lista; // where the list is when the tabs are entered
    };
    for (const Caso &c :
         {Caso{"on a ledger account",
               [&] {
                   ASSERT_TRUE(conciliacao().Q_BancosLista.locate({QStringLiteral("PlaCon")}, {QStringLiteral("43")}));
               }},
          Caso{"empty", [&] {
                   firma().exec(QStringLiteral("DELETE FROM PLA_GER WHERE substr(PlaCon, 1, 2) IN "
                                               "('42', '43', '44')"));
                   frame->PedidoDaJanela(PedidoFrame::PaginaOcultada, 0);
                   frame->PedidoDaJanela(PedidoFrame::PaginaMostrada, 0);
               }}}) {
        SCOPED_TRACE(c.nome);
        escolher("4311");
        frame->PedidoDaJanela(PedidoFrame::Aba, 1);
        c.lista();
        frame->PedidoDaJanela(PedidoFrame::Aba, 2);
        frame->TabControlBancosEnter();
        // The chosen account stays, read again.
        EXPECT_EQ(frame->LabelPlaCon->text(), QStringLiteral("4311"));
        EXPECT_EQ(conciliacao().P_Conta(), QStringLiteral("4311"));
        EXPECT_EQ(conciliacao().Q_BancoDetalhe.recordCount(), 5);
        EXPECT_EQ(frame->LabelSumValor->text(), QStringLiteral("12.595,32"));
    }
}

TEST_F(BanksFrame, TheListHoldsTheBankDepositsOfTheCompanysOwnChart)
{
    const struct {
        PaisPlano pais;
        QStringList prefixos;
        const char *banco; // a movement account the user adds under the banks
    } casos[] = {
        {PaisPlano::Portugal, {"12", "13"}, "129"},
        {PaisPlano::Angola, {"42", "43", "44"}, "4315"},
        {PaisPlano::Mocambique, {"12"}, "1219"},
    };
    int numero = 1;
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.pais));
        ++numero;
        const QString ficheiro = QStringLiteral("UserDB/%1/SNC_Firma%1_2024.abs").arg(numero, 3, 10, QLatin1Char('0'));
        PedidoFirmaNova pedido;
        pedido.numero = numero;
        pedido.ano = 2024;
        pedido.pais = c.pais;
        ASSERT_TRUE(QDir(program.path()).mkpath(QFileInfo(ficheiro).path()));
        ConstruirFicheiroFirmaAno(ficheiro, pedido);

        frame->PedidoDaJanela(PedidoFrame::PaginaOcultada, 0);
        module->DatabaseFirma.Disconnect();
        module->DatabaseFirma.setDatabaseFileName(ficheiro);
        ASSERT_TRUE(OpenFirmaTables(false));
        addAccount(Chart::Geral, QLatin1String(c.banco), QStringLiteral("M"), QStringLiteral("Banco do teste"));
        frame->PedidoDaJanela(PedidoFrame::PaginaMostrada, 0);

        // What the grid shows, against the chart read here by its codes.
        QStringList mostradas;
        const QAbstractItemModel *m = frame->DBGridEhBancosLista->model();
        for (int r = 0; r < m->rowCount(); ++r)
            mostradas << m->index(r, 1).data().toString();
        QStringList esperadas;
        for (const QVariantMap &r : firma().query(
                 QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip IN ('R', 'M') ORDER BY PlaCon")))
            if (c.prefixos.contains(r.value(QStringLiteral("PlaCon")).toString().left(2)))
                esperadas << r.value(QStringLiteral("PlaCon")).toString();
        EXPECT_TRUE(esperadas.contains(QLatin1String(c.banco)));
        EXPECT_EQ(mostradas, esperadas);

        // The bank added is chosen for its reconciliation.
        escolher(c.banco);
        EXPECT_EQ(frame->TabControlBancos->currentIndex(), 2);
        EXPECT_EQ(frame->LabelPlaCon->text(), QLatin1String(c.banco));
    }
}
