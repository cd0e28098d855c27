#include "tables_fixture.h"

#include "reports/tables/grelha_tabela.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using TablesDialogs = TablesTest;

TEST_F(TablesDialogs, AJournalIsInsertedAmendedAndDeletedAndRefusedCodesWriteNothing)
{
    abrir(2002);
    const qint64 antes = contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios"));
    // Both beep; only a taken code says why.
    struct Recusa {
        int codigo;
        const char *mensagem;
    } recusas[] = {{0, ""}, {5, "Já existe um registo com esse código."}};
    for (const Recusa &r : recusas) {
        SCOPED_TRACE(r.codigo);
        scripted->sounds.clear();
        const std::size_t mensagens = scripted->messages.size();
        responder<TFormTabDiaInserir>([&](TFormTabDiaInserir &d) {
            EXPECT_EQ(d.ModoInserir, 1);
            EXPECT_EQ(d.EditCod->value(), 0);
            d.EditCod->setValue(r.codigo);
            d.EditDes->setText(QStringLiteral("Outro"));
            d.btnGravarClick();
            return d.result();
        });
        frame->btnTabDiarioIns->click();
        EXPECT_TRUE(scripted->heard(ui::Sound::BeepError));
        EXPECT_EQ(scripted->messages.size(), mensagens + (*r.mensagem ? 1 : 0));
        if (*r.mensagem) {
            EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(r.mensagem));
        }
        EXPECT_EQ(dia->ModoInserir, 0);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios")), antes);

    responder<TFormTabDiaInserir>([](TFormTabDiaInserir &d) {
        d.EditCod->setValue(25);
        d.EditDes->setText(QStringLiteral("Compras a prazo"));
        d.btnGravarClick();
        return d.result();
    });
    frame->btnTabDiarioIns->click();
    EXPECT_EQ(module->mQ_TabDia.asInteger(QStringLiteral("DiaCod")), 25);

    responder<TFormTabDiaInserir>([](TFormTabDiaInserir &d) {
        EXPECT_TRUE(d.EditCod->isReadOnly());
        EXPECT_EQ(d.EditCod->value(), 25);
        EXPECT_EQ(d.EditDes->text(), QStringLiteral("Compras a prazo"));
        d.EditCod->setValue(26);
        d.EditDes->setText(QStringLiteral("Compras a crédito"));
        d.btnGravarClick();
        return d.result();
    });
    frame->btnTabDiarioEdit->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = 25")).toString(),
              QStringLiteral("Compras a crédito"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios WHERE DiaCod = 26")), 0);

    responder<TFormApagarItemSeguro>([](TFormApagarItemSeguro &s) {
        EXPECT_EQ(s.LabelItem->text(), QStringLiteral("Código 25 :"));
        EXPECT_EQ(s.LabelDesc->text(), QStringLiteral("Compras a crédito"));
        return int(ui::ModalResult::No);
    });
    frame->btnTabDiarioDel->click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios WHERE DiaCod = 25")), 1);
    confirmarApagar();
    frame->btnTabDiarioDel->click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios")), antes);
    EXPECT_EQ(module->mQ_TabDia.recordCount(), antes);
}

TEST_F(TablesDialogs, AMovementTypeTakesOnlyMovementAccountsOfTheOpenCompany)
{
    abrir(2001);
    struct Caso {
        int codigo;
        const char *contrapartida;
        const char *contaIva;
        const char *recusada; // the code the message names; empty: saved
    } casos[] = {
        {40, "99999", "", "99999"}, // not in the chart
        {41, "621", "", "621"},     // intermediate
        {42, "62", "", "62"},       // ledger
        {43, "6211", "345", "345"}, // an intermediate VAT account
        {44, "6211", "34531", ""},  {45, "", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        responder<TFormTabMovInserir>([&c](TFormTabMovInserir &d) {
            EXPECT_FALSE(d.GroupBoxAuto->isEnabled());
            d.EditCod->setValue(c.codigo);
            d.EditDes->setText(QStringLiteral("Venda a crédito"));
            d.CheckBoxLancaAuto->click();
            d.EditContrapartida1->setText(QLatin1String(c.contrapartida));
            d.EditTaxaIva1->setValue(14);
            d.EditContaIva1->setText(QLatin1String(c.contaIva));
            d.btnGravarClick();
            return d.result();
        });
        const std::size_t mensagens = scripted->messages.size();
        frame->btnTabMovIns->click();
        const QVariantMap p{{QStringLiteral(":c"), c.codigo}};
        if (*c.recusada) {
            EXPECT_EQ(scripted->messages.size(), mensagens + 1);
            EXPECT_EQ(
                scripted->lastMessage(),
                QStringLiteral("A conta \"%1\" não existe ou não é de movimento.").arg(QLatin1String(c.recusada)));
            EXPECT_TRUE(valor(QStringLiteral("SELECT 1 FROM Tab_Lanca WHERE LanCodigo = :c"), p).isNull());
        } else {
            // The selection text takes the document's when left empty.
            EXPECT_EQ(valor(QStringLiteral("SELECT LanComent FROM Tab_Lanca WHERE LanCodigo = :c"), p).toString(),
                      QStringLiteral("Venda a crédito"));
            EXPECT_EQ(valor(QStringLiteral("SELECT LanMulti FROM Tab_Lanca WHERE LanCodigo = :c"), p).toInt(), 0);
        }
    }
}

TEST_F(TablesDialogs, ClearingAutomaticEmptiesTheFirstSetAndKeepsTheStoredRest)
{
    // Sets 2 to 4 are shown and kept as stored, whatever the open chart
    // holds; another workstation changed them after the list was read.
    abrir(2001);
    comum().exec(QStringLiteral("UPDATE Tab_Lanca SET LanConta2 = '99', LanPerIva2 = 5, LanMulti = 1, LanIva50 = 1 "
                                "WHERE LanCodigo = 1"));
    abrir(2001);
    ASSERT_TRUE(module->mQ_TabLan.locate({QStringLiteral("LanCodigo")}, {1}));
    responder<TFormTabMovInserir>([this](TFormTabMovInserir &d) {
        EXPECT_TRUE(d.EditCod->isReadOnly());
        EXPECT_TRUE(d.GroupBoxAuto->isEnabled());
        EXPECT_TRUE(d.CheckBoxMultiplo->isChecked());
        EXPECT_FALSE(d.CheckBoxMultiplo->isEnabled());
        EXPECT_FALSE(d.EditContrapartida2->isEnabled());
        EXPECT_EQ(d.EditContrapartida1->text(), QStringLiteral("6131"));
        // Enter in the code of an amended type checks nothing.
        QTest::keyClick(d.EditCod, Qt::Key_Return);
        EXPECT_TRUE(scripted->messages.empty());
        d.CheckBoxLancaAuto->click();
        EXPECT_TRUE(d.EditContrapartida1->text().isEmpty());
        EXPECT_EQ(d.EditContrapartida2->text(), QStringLiteral("99"));
        d.btnGravarClick();
        return d.result();
    });
    frame->btnTabMovEdit->click();
    const QList<QVariantMap> r =
        comum().query(QStringLiteral("SELECT LanAuto, LanConta1, LanPerIva1, LanContaIva1, LanIva50, LanConta2, "
                                     "LanPerIva2, LanMulti FROM Tab_Lanca WHERE LanCodigo = 1"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(QStringLiteral("LanAuto")).toInt(), 0);
    EXPECT_EQ(r[0].value(QStringLiteral("LanConta1")).toString(), QString());
    EXPECT_EQ(r[0].value(QStringLiteral("LanPerIva1")).toInt(), 0);
    EXPECT_EQ(r[0].value(QStringLiteral("LanContaIva1")).toString(), QString());
    EXPECT_EQ(r[0].value(QStringLiteral("LanIva50")).toInt(), 0);
    EXPECT_EQ(r[0].value(QStringLiteral("LanConta2")).toString(), QStringLiteral("99"));
    EXPECT_EQ(r[0].value(QStringLiteral("LanPerIva2")).toInt(), 5);
    EXPECT_EQ(r[0].value(QStringLiteral("LanMulti")).toInt(), 1);
}

TEST_F(TablesDialogs, EnterTellsATakenCodeAndOpensThePickerOnANonMovementAccount)
{
    abrir(2001);
    responder<TFormTabMovInserir>([this](TFormTabMovInserir &d) {
        d.EditCod->setValue(3);
        QTest::keyClick(d.EditCod, Qt::Key_Return);
        EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Já existe um registo com esse código."));
        d.EditDes->setText(QStringLiteral("Renda"));
        QTest::keyClick(d.EditDes, Qt::Key_Return);
        EXPECT_EQ(d.EditObs->text(), QStringLiteral("Renda"));
        d.CheckBoxLancaAuto->click();
        d.EditContrapartida1->setText(QStringLiteral("62"));
        responder<TFormLancamentosSelConta>([](TFormLancamentosSelConta &p) {
            EXPECT_EQ(p.SpTBXTabControlLancaSelConta->currentIndex(), 1);
            EXPECT_FALSE(p.btnNovaContaGer->isEnabled());
            EXPECT_EQ(p.Procura, QStringLiteral("62"));
            p.Procura = QStringLiteral("6211");
            return int(QDialog::Accepted);
        });
        QTest::keyClick(d.EditContrapartida1, Qt::Key_Return);
        EXPECT_EQ(d.EditContrapartida1->text(), QStringLiteral("6211"));
        return int(QDialog::Rejected);
    });
    frame->btnTabMovIns->click();
    EXPECT_TRUE(picker->btnNovaContaGer->isEnabled());
    EXPECT_EQ(module->tbTabLan.state(), db::CursorState::Browse);
}

TEST_F(TablesDialogs, AGroupWithTwoLinesGoesWithItsLines)
{
    // From no groups at all: the shipped ones are taken out first.
    comum().exec(QStringLiteral("DELETE FROM Tab_AutoDet"));
    comum().exec(QStringLiteral("DELETE FROM Tab_AutoTit"));
    abrir(2003);
    EXPECT_FALSE(frame->Botao(42)->isEnabled());
    const auto novoGrupo = [this](bool exclusivo) {
        responder<TFormTabLanAutoGrupo>([exclusivo](TFormTabLanAutoGrupo &d) {
            EXPECT_EQ(d.CheckBoxSoFirmaX->text(), QStringLiteral("Uso exclusivo da firma 1"));
            EXPECT_TRUE(d.CheckBoxSoFirmaX->isEnabled());
            EXPECT_FALSE(d.CheckBoxOrdenado->isEnabled());
            d.EditCod->setValue(7);
            d.EditDes->setText(QStringLiteral("Rendas"));
            if (exclusivo)
                d.CheckBoxSoFirmaX->click();
            d.btnGravarClick();
            return d.result();
        });
        frame->Botao(32)->click();
    };
    novoGrupo(true);
    EXPECT_EQ(valor(QStringLiteral("SELECT AT_SoFirmaX FROM Tab_AutoTit WHERE AT_Codigo = 7")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT AT_OrdemConOri FROM Tab_AutoTit WHERE AT_Codigo = 7")).toInt(), 0);
    EXPECT_TRUE(frame->Botao(42)->isEnabled());

    const struct {
        bool saldar;
        const char *valor;
        qint64 guardado;
    } linhas[] = {{false, "1500,5", 15005000}, {true, "25", 250000}};
    for (const auto &l : linhas) {
        responder<TFormTabLanAutoLinha>([&l](TFormTabLanAutoLinha &d) {
            EXPECT_EQ(d.EditCod->value(), 7);
            EXPECT_EQ(d.LabelGrupo->text(), QStringLiteral("Rendas"));
            EXPECT_EQ(d.LabelContaDeb->text(), QStringLiteral("Conta a Debito"));
            d.EditDes->setText(QStringLiteral("Renda do armazém"));
            d.EditContaDeb->setText(QStringLiteral("6211"));
            d.EditContaCre->setText(QStringLiteral("4511"));
            d.EditValor->setText(QLatin1String(l.valor));
            if (l.saldar) {
                d.CheckBoxSaldar->click();
                EXPECT_EQ(d.LabelContaDeb->text(), QStringLiteral("Conta Origem"));
                EXPECT_EQ(d.LabelContaCre->text(), QStringLiteral("Conta Destino"));
                EXPECT_FALSE(d.EditValor->isEnabled());
            }
            d.btnGravarClick();
            return d.result();
        });
        frame->Botao(42)->click();
    }
    EXPECT_EQ(module->mQ_TabAutoDet.recordCount(), 2);
    const QList<QVariantMap> guardadas =
        comum().query(QStringLiteral("SELECT AD_Saldar, AD_Valor FROM Tab_AutoDet WHERE AD_Codigo = 7 ORDER BY rowid"));
    ASSERT_EQ(guardadas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(guardadas[i].value(QStringLiteral("AD_Saldar")).toBool(), linhas[i].saldar);
        EXPECT_EQ(guardadas[i].value(QStringLiteral("AD_Valor")).toLongLong(), linhas[i].guardado);
    }
    EXPECT_EQ(frame->DBGridEhTabAutDet->cabecalho()->text(),
              QStringLiteral("  Detalhes do lançamento Nº 7  ::  Rendas  ::"));

    // Amending a line keeps its group; from another company the group keeps its owner.
    responder<TFormTabLanAutoLinha>([](TFormTabLanAutoLinha &d) {
        EXPECT_EQ(d.ModoInserir, 0);
        EXPECT_EQ(d.EditCod->value(), 7);
        d.EditDes->setText(QStringLiteral("Renda de escritório"));
        d.btnGravarClick();
        return d.result();
    });
    frame->Botao(41)->click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_AutoDet WHERE AD_Codigo = 7")), 2);
    form->FirmaActual = 3;
    responder<TFormTabLanAutoGrupo>([](TFormTabLanAutoGrupo &d) {
        EXPECT_EQ(d.CheckBoxSoFirmaX->text(), QStringLiteral("Uso exclusivo da firma 1"));
        EXPECT_TRUE(d.CheckBoxSoFirmaX->isChecked());
        EXPECT_FALSE(d.CheckBoxSoFirmaX->isEnabled());
        d.EditDes->setText(QStringLiteral("Rendas e alugueres"));
        d.btnGravarClick();
        return d.result();
    });
    frame->Botao(31)->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT AT_SoFirmaX FROM Tab_AutoTit WHERE AT_Codigo = 7")).toInt(), 1);
    EXPECT_EQ(module->mQ_TabAutoTit.asString(QStringLiteral("AT_Descricao")), QStringLiteral("Rendas e alugueres"));

    // A line shows its group's code in the confirmation.
    responder<TFormApagarItemSeguro>([](TFormApagarItemSeguro &s) {
        EXPECT_EQ(s.LabelItem->text(), QStringLiteral("Código 7 :"));
        return int(ui::ModalResult::No);
    });
    frame->Botao(43)->click();

    // The group goes with its lines: a new group 7 starts with none.
    confirmarApagar();
    frame->Botao(33)->click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_AutoTit")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Tab_AutoDet")), 0);
    EXPECT_FALSE(frame->Botao(42)->isEnabled());
    form->FirmaActual = 1;
    novoGrupo(false);
    EXPECT_EQ(module->mQ_TabAutoDet.recordCount(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT AT_SoFirmaX FROM Tab_AutoTit WHERE AT_Codigo = 7")).toInt(), 0);
}
