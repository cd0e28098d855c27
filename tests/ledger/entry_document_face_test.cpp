#include "entry_fixture.h"
#include "support/journal_row_face.h"

#include "core/charts/plano_nacional.h"
#include "core/companies/criacao_firma.h"
#include "core/database/program_paths.h"

#include <QBrush>
#include <QTableView>

namespace
{

using Face = JournalRowFace;

// The entry screen on a company-year made with each national chart.
class EntryDocumentFaceTest : public EntryTest, public testing::WithParamInterface<PaisPlano>
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString ficheiro = FicheiroFirmaAno(1, 2024);
        module->DatabaseFirma.Disconnect();
        db::deleteDatabaseFile(program.filePath(ficheiro));
        PedidoFirmaNova pedido;
        pedido.numero = 1;
        pedido.ano = 2024;
        pedido.pais = GetParam();
        ConstruirFicheiroFirmaAno(ficheiro, pedido);
        ASSERT_TRUE(OpenFirmaTables(false));
        ASSERT_EQ(PlanoDoFicheiro(firma()), GetParam());
        abrirPeriodo(3, false);
    }

    // Movement accounts of the chart that ask for nothing more than the
    // line (no tax number, no default analytic account or cost centre).
    QStringList contasSimples(int quantas)
    {
        const ContasComContribuinte pedemContribuinte = ContasClientesFornecedores(GetParam());
        QStringList contas;
        db::Statement q(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND "
                                                "COALESCE(PlaAna, '') = '' AND COALESCE(PlaCus, '') = '' "
                                                "ORDER BY PlaCon"));
        while (contas.size() < quantas && q.step())
            if (!pedemContribuinte.contem(q.asString(0)))
                contas << q.asString(0);
        return contas;
    }

    // A line typed at the speed of a hand: the screen is laid out and
    // painted before the next.
    void linhaPintada(const QString &conta, const QString &valor, Qt::Key tecla)
    {
        linha(conta, valor, tecla);
        QTest::qWait(20);
    }

    // The error flag the file holds for the line a row shows, read plainly.
    bool erroNoFicheiro(int linha)
    {
        db::Statement q(firma(), QStringLiteral("SELECT MovErro FROM PLA_MOV ORDER BY MovMes, MovNint, rowid "
                                                "LIMIT 1 OFFSET :n"));
        q.bind(":n", linha);
        EXPECT_TRUE(q.step());
        return q.asBool(0);
    }

    bool erroNoModelo(int linha)
    {
        const QModelIndex conta = frame->DBGridEhLancamentos->model()->index(linha, 2);
        return conta.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red);
    }

    Face faceDoModelo(int linha) { return FaceDoModelo(frame->DBGridEhLancamentos, linha); }

    Face faceNoEcra(int linha) { return FaceNoEcra(JanelaPintada(janela.get()), frame->DBGridEhLancamentos, linha); }
};

} // namespace

// A document typed with "+", "+" and "/" balances with its last line:
// every line of it is shown at once without the face of a document in
// error, as the file holds it, the first line included.
TEST_P(EntryDocumentFaceTest, ABalancedThreeLineDocumentLosesTheErrorFaceOnEveryLine)
{
    const QStringList contas = contasSimples(3);
    ASSERT_EQ(contas.size(), 3);
    frame->EditInt->setValue(1);
    digitar(frame->EditDes, QStringLiteral("Compra"));
    linhaPintada(contas[0], QStringLiteral("100,00"), Qt::Key_Plus);
    linhaPintada(contas[1], QStringLiteral("50,00"), Qt::Key_Plus);
    // The first line, not current any more, shows the document in error.
    EXPECT_TRUE(erroNoFicheiro(0));
    EXPECT_EQ(faceNoEcra(0), faceDoModelo(0));
    EXPECT_TRUE(faceNoEcra(0).numeroVermelho);
    linhaPintada(contas[2], QString(), Qt::Key_Slash);

    ASSERT_EQ(frame->LabelDif->text(), QStringLiteral("0,00"));
    QTableView *grelha = frame->DBGridEhLancamentos;
    ASSERT_EQ(grelha->model()->rowCount(), 3);
    const int actual = grelha->currentIndex().row();
    EXPECT_EQ(actual, 2);
    for (int linha = 0; linha < 3; ++linha) {
        SCOPED_TRACE(linha);
        EXPECT_FALSE(erroNoFicheiro(linha));
        EXPECT_EQ(erroNoModelo(linha), erroNoFicheiro(linha));
        // The current row shows the selection instead of its background.
        if (linha != actual)
            EXPECT_EQ(faceNoEcra(linha), faceDoModelo(linha));
        else
            EXPECT_FALSE(faceNoEcra(linha).numeroVermelho);
    }
}

INSTANTIATE_TEST_SUITE_P(Planos, EntryDocumentFaceTest,
                         testing::Values(PaisPlano::Portugal, PaisPlano::Angola, PaisPlano::Mocambique),
                         [](const testing::TestParamInfo<PaisPlano> &p) {
                             return p.param == PaisPlano::Portugal ? std::string("SNC")
                                    : p.param == PaisPlano::Angola ? std::string("Angola")
                                                                   : std::string("Mocambique");
                         });
