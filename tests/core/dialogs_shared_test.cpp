#include "core/dialogs/enter_muda_foco.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/dialogs/form_a_processar.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/dialogs/form_mapas_margens_lib.h"
#include "core/dialogs/linha_botoes.h"
#include "core/dialogs/resultado_modal.h"
#include "main_window_fixture.h"
#include "platform/text/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>

namespace
{

using ui::ModalResult;

class DialogosTest : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        janela.resize(800, 600);
        ID->JanelaPrincipal = &janela;
    }
    QWidget janela;
};

bool entregueDuranteProgresso(int maximo, int valor)
{
    TFormAProcessar dialogo;
    dialogo.Maximo1 = maximo;
    dialogo.Mostrar();
    QCoreApplication::processEvents();
    bool entregue = false;
    QMetaObject::invokeMethod(
        qApp, [&entregue] { entregue = true; }, Qt::QueuedConnection);
    dialogo.Progresso(valor, 1);
    const bool resultado = entregue;
    dialogo.Espera = 0;
    dialogo.Fechar();
    return resultado;
}

} // namespace

TEST_F(DialogosTest, RedWarningComesBackCleanAfterACustomisedConfirmation)
{
    TFormAvisoRed aviso;
    aviso.Confirmar = true;
    aviso.resize(500, 420);
    aviso.Tag = 7;
    aviso.LabelTitle2->setText(QStringLiteral("ANO JÁ EXISTENTE"));
    aviso.LabelTitle3->setVisible(false);
    aviso.AdicionarLinha(QStringLiteral("<b>linha</b>"));
    aviso.MoverCorpo(90);

    respostas->dialogs.push_back([](QDialog &d) {
        auto &a = static_cast<TFormAvisoRed &>(d);
        a.show();
        EXPECT_TRUE(a.btnOK->isHidden());
        EXPECT_FALSE(a.btnConfirmar->isHidden());
        EXPECT_FALSE(a.btnAbortar->isHidden());
        EXPECT_EQ(a.focusWidget(), a.btnAbortar);
        EXPECT_EQ(a.size(), QSize(500, 420));
        QTest::keyClick(&a, Qt::Key_Escape);
        return a.result();
    });
    EXPECT_EQ(aviso.Mostrar(), ModalResult::No);
    EXPECT_TRUE(respostas->heard(ui::Sound::BeepWarning));

    respostas->dialogs.push_back([](QDialog &d) {
        auto &a = static_cast<TFormAvisoRed &>(d);
        a.show();
        EXPECT_EQ(a.size(), QSize(300, 300));
        EXPECT_EQ(a.Tag, 0);
        EXPECT_EQ(a.LabelTitle1->text(), QStringLiteral("Atenção"));
        EXPECT_EQ(a.LabelTitle2->text(), QStringLiteral("Aviso Importante"));
        EXPECT_EQ(a.LabelTitle3->text(), QStringLiteral("Leia com atenção"));
        EXPECT_FALSE(a.LabelTitle3->isHidden());
        EXPECT_TRUE(a.LinhasMemo().isEmpty());
        EXPECT_EQ(a.TopoCorpo(), 50);
        EXPECT_FALSE(a.btnOK->isHidden());
        EXPECT_TRUE(a.btnConfirmar->isHidden());
        EXPECT_TRUE(a.btnAbortar->isHidden());
        a.btnOK->click();
        return a.result();
    });
    EXPECT_EQ(aviso.Mostrar(), ModalResult::Ok);
}

TEST_F(DialogosTest, RedWarningIsYesOnlyWhenConfirmed)
{
    TFormAvisoRed aviso;
    aviso.Confirmar = true;
    respostas->dialogs.push_back([](QDialog &d) {
        static_cast<TFormAvisoRed &>(d).btnConfirmar->click();
        return d.result();
    });
    EXPECT_EQ(aviso.Mostrar(), ModalResult::Yes);
    EXPECT_FALSE(aviso.Confirmar);
    // Closed without a button (no answer queued): not a confirmation.
    aviso.Confirmar = true;
    EXPECT_NE(aviso.Mostrar(), ModalResult::Yes);
}

TEST_F(DialogosTest, DeleteConfirmationAnswersAndResets)
{
    TFormApagarItem apagar;
    EXPECT_EQ(apagar.JanelaReferencia, &janela);
    QWidget outra;
    const struct {
        int tecla; // 0: the "&Apagar" button
        ModalResult esperado;
    } casos[] = {{Qt::Key_Escape, ModalResult::No}, {0, ModalResult::Yes}};
    for (const auto &c : casos) {
        apagar.LabelItem->setText(QStringLiteral("2111"));
        apagar.LabelDesc->setText(QStringLiteral("Clientes c/c"));
        apagar.LabelQuestion->setText(QStringLiteral("Deseja apagar esta conta ?"));
        apagar.resize(600, apagar.height());
        apagar.Tag = 3;
        apagar.JanelaReferencia = &outra;
        respostas->dialogs.push_back([&c](QDialog &d) {
            auto &a = static_cast<TFormApagarItem &>(d);
            a.show();
            EXPECT_EQ(a.focusWidget(), a.btnSair);
            if (c.tecla)
                QTest::keyClick(&a, Qt::Key(c.tecla));
            else
                a.btnApagar->click();
            return a.result();
        });
        EXPECT_EQ(apagar.Mostrar(), c.esperado);
        EXPECT_EQ(apagar.LabelQuestion->text(), QStringLiteral("Deseja apagar este registo ?"));
        EXPECT_TRUE(apagar.LabelItem->text().isEmpty());
        EXPECT_TRUE(apagar.LabelDesc->text().isEmpty());
        EXPECT_EQ(apagar.width(), 400);
        EXPECT_EQ(apagar.Tag, 0);
        EXPECT_EQ(apagar.JanelaReferencia, &janela);
    }
}

TEST_F(DialogosTest, SafeDeleteNeedsTheTickAndComesBackToItsDefaults)
{
    TFormApagarItemSeguro seguro;
    EXPECT_EQ(seguro.JanelaReferencia, &janela);
    enum class Gesto { Enter, MarcarEDesmarcar, MarcarEApagar };
    const struct {
        Gesto gesto;
        ModalResult esperado;
    } casos[] = {{Gesto::Enter, ModalResult::No},
                 {Gesto::MarcarEDesmarcar, ModalResult::No},
                 {Gesto::MarcarEApagar, ModalResult::Yes}};
    for (const auto &c : casos) {
        seguro.resize(600, seguro.height());
        seguro.LabelQuestion->setText(QStringLiteral("Deseja apagar os movimentos do mês ?"));
        seguro.LabelItem->setText(QStringLiteral("Código 5 :"));
        seguro.LabelDesc->setText(QStringLiteral("Vendas"));
        seguro.Tag = 4;
        respostas->dialogs.push_back([&c](QDialog &d) {
            auto &s = static_cast<TFormApagarItemSeguro &>(d);
            s.show();
            EXPECT_EQ(s.focusWidget(), s.btnSair);
            EXPECT_FALSE(s.btnApagar->isEnabled());
            switch (c.gesto) {
            case Gesto::Enter:
                QTest::keyClick(&s, Qt::Key_Return);
                break;
            case Gesto::MarcarEDesmarcar:
                s.CheckBoxConfirmar->click();
                EXPECT_TRUE(s.btnApagar->isEnabled());
                s.CheckBoxConfirmar->click();
                EXPECT_FALSE(s.btnApagar->isEnabled());
                s.btnApagar->click();
                s.btnSair->click();
                break;
            case Gesto::MarcarEApagar:
                s.CheckBoxConfirmar->click();
                s.btnApagar->click();
                break;
            }
            return s.result();
        });
        respostas->sounds.clear();
        EXPECT_EQ(seguro.Mostrar(), c.esperado);
        EXPECT_TRUE(respostas->heard(ui::Sound::BeepError));
        EXPECT_EQ(seguro.width(), 400);
        EXPECT_EQ(seguro.LabelQuestion->text(), QStringLiteral("Deseja apagar este registo ?"));
        EXPECT_TRUE(seguro.LabelItem->text().isEmpty());
        EXPECT_TRUE(seguro.LabelDesc->text().isEmpty());
        EXPECT_EQ(seguro.Tag, 0);
    }
}

TEST(LinhaBotoes, HelpAndExtrasLeftTheActionAndTheExitRightNoneDefault)
{
    QDialog dialogo;
    auto *layout = new QVBoxLayout(&dialogo);
    const LinhaBotoes b =
        CriarLinhaBotoes(&dialogo, QStringLiteral("&Exportar"), QStringLiteral("&Cancelar"), BotaoAjuda::Interrogacao,
                         {{"btnImprimirNotas", QStringLiteral("Imprimir &Notas")}});
    layout->addLayout(b.linha);
    ASSERT_EQ(b.extras.size(), 1);
    EXPECT_EQ(b.ajuda->toolTip(), QStringLiteral("Ajuda"));
    QStringList linha; // name: caption, in the row's order; "|" the stretch
    for (int i = 0; i < b.linha->count(); ++i) {
        QWidget *w = b.linha->itemAt(i)->widget();
        linha << (w ? w->objectName() + QStringLiteral(": ") + static_cast<QPushButton *>(w)->text()
                    : QStringLiteral("|"));
    }
    EXPECT_EQ(linha, QStringList({QStringLiteral("btnAjuda: ?"), QStringLiteral("btnImprimirNotas: Imprimir &Notas"),
                                  QStringLiteral("|"), QStringLiteral("btnGravar: &Exportar"),
                                  QStringLiteral("btnSair: &Cancelar")}));
    // Tab visits them in the order they were made: action, exit, extras, help.
    EXPECT_EQ(dialogo.findChildren<QPushButton *>(), (QList<QPushButton *>{b.gravar, b.sair, b.extras.at(0), b.ajuda}));
    for (QPushButton *p : dialogo.findChildren<QPushButton *>())
        EXPECT_FALSE(p->autoDefault()) << p->objectName().toStdString();

    const LinhaBotoes texto =
        CriarLinhaBotoes(&dialogo, QStringLiteral("&Gravar"), QStringLiteral("&Sair"), BotaoAjuda::Texto);
    layout->addLayout(texto.linha);
    EXPECT_EQ(texto.ajuda->text(), QStringLiteral("Ajuda"));
    EXPECT_TRUE(texto.ajuda->toolTip().isEmpty());
    const LinhaBotoes semAjuda = CriarLinhaBotoes(&dialogo, QStringLiteral("&Gravar"), QStringLiteral("&Sair"));
    layout->addLayout(semAjuda.linha);
    EXPECT_FALSE(semAjuda.ajuda);
    EXPECT_EQ(semAjuda.linha->count(), 3);
}

TEST(AProcessar, StepIsAHundredthOfTheMaximumAtLeastOne)
{
    const std::pair<int, int> casos[] = {{50, 1}, {99, 1}, {100, 1}, {250, 2}, {1099, 10}, {1100, 11}, {5000, 50}};
    for (const auto &[maximo, passo] : casos)
        EXPECT_EQ(TFormAProcessar::PassoDoMaximo(maximo), passo) << maximo;
}

TEST_F(DialogosTest, ProgressLetsEventsThroughOnlyForStepsAboveTen)
{
    EXPECT_FALSE(entregueDuranteProgresso(1099, 10));
    EXPECT_TRUE(entregueDuranteProgresso(5000, 50));
    QCoreApplication::processEvents();
}

TEST_F(DialogosTest, ProgressMovesOnlyAtMultiplesOfTheStep)
{
    TFormAProcessar dialogo;
    dialogo.Trabalho1 = QStringLiteral("Contas");
    dialogo.Maximo1 = 250;
    dialogo.Trabalho2 = QStringLiteral("Movimentos");
    dialogo.Maximo2 = 5000;
    dialogo.Mostrar();
    EXPECT_EQ(dialogo.height(), 180);
    EXPECT_TRUE(dialogo.Progresso(7, 1));
    EXPECT_EQ(dialogo.ProgressJob1->value(), 0);
    EXPECT_TRUE(dialogo.Progresso(8, 1));
    EXPECT_EQ(dialogo.ProgressJob1->value(), 8);
    EXPECT_TRUE(dialogo.Progresso(149, 2));
    EXPECT_EQ(dialogo.ProgressJob2->value(), 0);
    EXPECT_TRUE(dialogo.Progresso(150, 2));
    EXPECT_EQ(dialogo.ProgressJob2->value(), 150);
    dialogo.Espera = 0;
    dialogo.Fechar();
}

TEST_F(DialogosTest, ProgressDialogResetsWhenItCloses)
{
    TFormAProcessar dialogo;
    dialogo.Trabalho1 = QStringLiteral("Um");
    dialogo.Maximo1 = 300;
    dialogo.Maximo2 = 700;
    dialogo.LabelTitulo->setText(QStringLiteral("A Compactar"));
    dialogo.LabelAguarde->setText(QStringLiteral("espere"));
    dialogo.Mostrar();
    EXPECT_EQ(dialogo.height(), 140);
    EXPECT_EQ(dialogo.Passo1, 3);
    dialogo.Espera = 0;
    dialogo.Fechar();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(respostas->heard(ui::Sound::BeepWarning));
    EXPECT_TRUE(dialogo.Trabalho1.isEmpty());
    EXPECT_TRUE(dialogo.Trabalho2.isEmpty());
    EXPECT_EQ(dialogo.Maximo1, 100);
    EXPECT_EQ(dialogo.Maximo2, 100);
    EXPECT_EQ(dialogo.Espera, 1000);
    EXPECT_EQ(dialogo.LabelTitulo->text(), QStringLiteral("A Processar"));
    EXPECT_EQ(dialogo.LabelAguarde->text(), QStringLiteral("... aguarde por favor ..."));
}

TEST_F(DialogosTest, PopupsCloseWhenTheirCallerFails)
{
    TFormACalcular calcular;
    TFormAProcessar processar;
    try {
        EsperaACalcular espera(QStringLiteral("A Carregar o programa"), 400);
        EXPECT_TRUE(calcular.isVisible());
        EXPECT_EQ(calcular.width(), 400);
        ProgressoAProcessar progresso(QStringLiteral("Trabalho"), 10);
        processar.Espera = 0;
        EXPECT_TRUE(processar.isVisible());
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(calcular.isVisible());
    EXPECT_EQ(calcular.RzLabelACalcular->text(), QStringLiteral("A Calcular"));
    EXPECT_EQ(calcular.width(), 172);
    EXPECT_FALSE(processar.isVisible());
    EXPECT_TRUE(processar.Trabalho1.isEmpty());
}

TEST_F(DialogosTest, MarginsAreWrittenOnlyWhenAValueChanged)
{
    TFormMapasMargensLIB margens;
    ID->MargemSuperior = 12;
    ID->MargemInferior = 14;

    const QByteArray antes = bytesIni();
    const ino_t inode = inodeIni();
    respostas->dialogs.push_back([](QDialog &d) {
        auto &m = static_cast<TFormMapasMargensLIB &>(d);
        m.show();
        EXPECT_EQ(m.MargemSup->value(), 12);
        EXPECT_EQ(m.MargemInf->value(), 14);
        EXPECT_EQ(m.focusWidget(), m.btnSair);
        m.btnGravar->click();
        return m.result();
    });
    ui::interaction().showModal(margens);
    EXPECT_EQ(bytesIni(), antes);
    EXPECT_EQ(inodeIni(), inode);

    respostas->dialogs.push_back([](QDialog &d) {
        auto &m = static_cast<TFormMapasMargensLIB &>(d);
        m.show();
        m.MargemDir->setValue(5);
        m.btnGravar->click();
        return m.result();
    });
    ui::interaction().showModal(margens);
    EXPECT_EQ(ID->MargemDireita, 5);
    const QString s = QStringLiteral("Mapas");
    EXPECT_EQ(FicheiroConfiguracao->readInteger(s, QStringLiteral("Margem direita nos mapas....."), -1), 5);
    EXPECT_EQ(FicheiroConfiguracao->readInteger(s, QStringLiteral("Margem superior nos mapas...."), -1), 12);
    EXPECT_EQ(FicheiroConfiguracao->readInteger(s, QStringLiteral("Margem inferior nos mapas...."), -1), 14);

    // "&Sair" keeps what is stored.
    respostas->dialogs.push_back([](QDialog &d) {
        auto &m = static_cast<TFormMapasMargensLIB &>(d);
        m.show();
        m.MargemEsq->setValue(1);
        m.btnSair->click();
        return m.result();
    });
    ui::interaction().showModal(margens);
    EXPECT_EQ(ID->MargemEsquerda, 10);
}

TEST(MapasMargens, RangesOfTheFourMargins)
{
    TFormMapasMargensLIB margens;
    const std::pair<QSpinBox *, int> casos[] = {
        {margens.MargemSup, 50}, {margens.MargemEsq, 20}, {margens.MargemDir, 20}, {margens.MargemInf, 50}};
    for (const auto &[campo, maximo] : casos) {
        EXPECT_EQ(campo->minimum(), 0) << campo->objectName().toStdString();
        EXPECT_EQ(campo->maximum(), maximo) << campo->objectName().toStdString();
    }
}

TEST_F(DialogosTest, EnterMovesTheFocusLikeTab)
{
    InstalarEnterMudaFoco();
    InstalarEnterMudaFoco();
    TFormMapasMargensLIB margens;
    margens.show();
    QApplication::setActiveWindow(&margens);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&margens));
    margens.MargemSup->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), margens.MargemEsq);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), margens.MargemDir);
    // On a button Enter still presses it.
    margens.btnSair->setFocus();
    QTest::keyClick(margens.btnSair, Qt::Key_Return);
    EXPECT_FALSE(margens.isVisible());
}

// Enter on a focused button presses that button, as Space does, whether
// or not it is a default button, and only that one: not the dialog's
// default button, nor any button when the focus is on a field.
TEST_F(DialogosTest, EnterPressesTheFocusedButtonAndNoOther)
{
    InstalarEnterMudaFoco();
    TFormMapasMargensLIB margens;
    const LinhaBotoes linha =
        CriarLinhaBotoes(&margens, QStringLiteral("&Exportar"), QStringLiteral("&Cancelar"), BotaoAjuda::Interrogacao);
    static_cast<QBoxLayout *>(margens.layout())->addLayout(linha.linha);
    // The form's own "Gravar" and "Sair" would close it.
    margens.btnGravar->disconnect();
    margens.btnSair->disconnect();
    margens.btnGravar->setDefault(true);
    margens.show();
    QApplication::setActiveWindow(&margens);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&margens));
    using Premidos = std::map<QPushButton *, int>; // clicks of each button
    Premidos premidos;
    for (QPushButton *b : margens.findChildren<QPushButton *>())
        QObject::connect(b, &QPushButton::clicked, &margens, [&premidos, b] { ++premidos[b]; });
    struct Caso {
        QWidget *foco;
        Qt::Key tecla;
        QPushButton *premido; // none: the focus moves on
    };
    const Caso casos[] = {
        {margens.MargemSup, Qt::Key_Return, nullptr},
        {linha.gravar, Qt::Key_Return, linha.gravar},
        {linha.sair, Qt::Key_Enter, linha.sair},
        {linha.ajuda, Qt::Key_Return, linha.ajuda},
        {margens.btnSair, Qt::Key_Return, margens.btnSair},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.foco->objectName().toStdString());
        premidos.clear();
        c.foco->setFocus();
        QTest::keyClick(c.foco, c.tecla, c.tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(premidos, (c.premido ? Premidos{{c.premido, 1}} : Premidos{}));
        if (!c.premido) {
            EXPECT_NE(QApplication::focusWidget(), c.foco);
        }
    }
    // Held down, Enter presses the button once.
    premidos.clear();
    linha.gravar->setFocus();
    for (const bool repetida : {false, true, true}) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), repetida);
        QApplication::sendEvent(linha.gravar, &tecla);
    }
    EXPECT_EQ(premidos, (Premidos{{linha.gravar, 1}}));
}

TEST_F(DialogosTest, EnterInTheFileChoosersNameSaves)
{
    InstalarEnterMudaFoco();
    QTemporaryDir pasta;
    QFileDialog escolha(nullptr, QStringLiteral("Exportar mapa"), pasta.path());
    escolha.setOption(QFileDialog::DontUseNativeDialog);
    escolha.setAcceptMode(QFileDialog::AcceptSave);
    escolha.selectFile(QStringLiteral("Balancete.csv"));
    escolha.show();
    QApplication::setActiveWindow(&escolha);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&escolha));
    auto *nome = escolha.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nome, nullptr);
    nome->setFocus();
    QTest::keyClick(nome, Qt::Key_Return);
    EXPECT_FALSE(escolha.isVisible());
    EXPECT_EQ(escolha.result(), QDialog::Accepted);
    EXPECT_EQ(escolha.selectedFiles(), QStringList{pasta.filePath(QStringLiteral("Balancete.csv"))});
}
