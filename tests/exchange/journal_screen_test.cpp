// The entry screen after the roads that write the journal without it: the
// real main window with its journal-entry page over an open company-year,
// each road taken as the user takes it, and then the grid and the document
// panel compared with a plain read of the file.
#include "movimentos_fixture.h"
#include "predecessor_fixture.h"
#include "support/journal_row_face.h"
#include "vendas_fixture.h"

#include "core/companies/abertura_firma.h"
#include "core/companies/frame_firmas.h"
#include "core/companies/manutencao_firma.h"
#include "core/database/program_paths.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/resultado_modal.h"
#include "core/main_window/frame_principal.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/backups/form_backups_tbx.h"
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"
#include "exchange/maintenance/form_indexar.h"
#include "exchange/maintenance/form_manu_apagar_mov.h"
#include "exchange/maintenance/form_manu_mover_renumerar.h"
#include "exchange/movimentos/form_importar_mov.h"
#include "exchange/movimentos/form_importar_mov_kv.h"
#include "exchange/predecessor/form_poc2snc_importar_mov.h"
#include "exchange/vendas/form_importar_lomvara.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/form_fim_de_ano_novo.h"
#include "exchange/year_end/form_fim_de_ano_saldos.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_811.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_818.h"
#include "ledger/entry/form_lancamentos_apagar.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/entry/lancamento_no_diario.h"
#include "ledger/entry/modelos_automatizados.h"
#include "ledger/journal/apagar_movimentos_mes.h"
#include "platform/text/ini_file.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

namespace
{

// One line of the journal as the grid shows it.
struct LinhaVista {
    QString mes, numero, conta, valor, descricao, analitica, custo, lado;
    bool erro = false;
    bool operator==(const LinhaVista &) const = default;
    friend void PrintTo(const LinhaVista &l, std::ostream *out)
    {
        *out << QStringList{l.mes, l.numero, l.conta, l.valor, l.descricao, l.analitica, l.custo, l.lado}
                    .join(QLatin1Char('|'))
                    .toStdString()
             << (l.erro ? " (erro)" : "");
    }
};

// Two documents of the month, one balanced and one not.
QList<LinhaFicheiroMov> documentosImportados()
{
    return {linhaMov(QStringLiteral("4511"), 3, 20, 7, true, 3000, QStringLiteral("Importada")),
            linhaMov(QStringLiteral("6131"), 3, 20, 7, false, 3000, QStringLiteral("Importada")),
            linhaMov(QStringLiteral("4511"), 3, 21, 8, true, 1250, QStringLiteral("Sem contrapartida"))};
}

class JournalScreenTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        // The seed company's year (its chart and the shipped templates)
        // as company 1 of 2024.
        Preparar(QStringLiteral("System/Data/Std_SNC_Firma999.abs"));
        if (HasFatalFailure())
            return;
        // In the journal as the screen opens: a balanced document of the
        // month and one in error.
        lancar({1, 3, 10, 1, QStringLiteral("4511"), true, 10000, QStringLiteral("Venda")});
        lancar({1, 3, 10, 1, QStringLiteral("6131"), false, 10000, QStringLiteral("Venda")});
        lancar({1, 3, 11, 2, QStringLiteral("4511"), true, 2000, QStringLiteral("Por acabar")});
        firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovErro = 1 WHERE MovNint = 2"));
        motor.reset();
        modulo->DatabaseFirma.Disconnect();
        comum().insert(QStringLiteral("FirmasControl"),
                       {{QStringLiteral("FNumero"), 1}, {QStringLiteral("FAno"), 2024}, {QStringLiteral("FMes"), 3}});
        comum().exec(QStringLiteral("UPDATE Firmas SET FirAnoCorr = 2024, FirMesCorr = 3 WHERE FirNumero = 1"));
        form.reset();
        RegistarFrameLancamentos();
        form = std::make_unique<TForm1>();
        abrirAno(2024, 3);
        if (HasFatalFailure())
            return;
        // The menus, as a year chosen on the companies page shows them.
        form->MAIN_TOOLBAR->setVisible(true);
        form->resize(1366, 768);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ExecutarOpcao(41);
        ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
        ecra = FrameLancamentos;
        ASSERT_NE(ecra, nullptr);
    }

    void TearDown() override
    {
        form.reset();
        RegistarFrame(TForm1::TAB_LANCAMENTOS, {});
        RegistarOuvintePeriodo(QStringLiteral("TFrameLancamentos"), {});
        ExchangeTest::TearDown();
    }

    // Fills an import's dialog in, ready to import; gives its import and
    // exit buttons.
    using DialogoImportacao = std::function<std::pair<QPushButton *, QPushButton *>(QDialog &)>;

    // Lets the screen do what it does between the user's actions.
    static void esperar() { QTest::qWait(20); }

    // The journal read plainly, in the grid's order.
    std::vector<LinhaVista> diarioNoFicheiro()
    {
        std::vector<LinhaVista> r;
        db::Statement q(firma(), QStringLiteral("SELECT MovMes, MovNint, MovCon, MovValor, MovDes, MovAna, MovCus, "
                                                "MovDeb, MovErro FROM PLA_MOV ORDER BY MovMes, MovNint, rowid"));
        qint64 mesAnterior = -1, numeroAnterior = -1;
        while (q.step()) {
            const qint64 mes = q.asInteger(0), numero = q.asInteger(1);
            const bool repetido = mes == mesAnterior && numero == numeroAnterior;
            mesAnterior = mes;
            numeroAnterior = numero;
            r.push_back({QString::number(mes), repetido ? QString() : QString::number(numero), q.asString(2),
                         q.asMoney(3).toString(), q.asString(4), q.asString(5), q.asString(6),
                         q.asBool(7) ? QStringLiteral("Db") : QStringLiteral("Cr"), q.asBool(8)});
        }
        return r;
    }

    // What the grid shows of its rows in view.
    std::vector<LinhaVista> diarioNoEcra(std::vector<int> &emVista)
    {
        QTableView *grelha = ecra->DBGridEhLancamentos;
        const QAbstractItemModel *m = grelha->model();
        std::vector<LinhaVista> r;
        for (int linha = 0; linha < m->rowCount(); ++linha) {
            const auto texto = [&](int coluna) { return m->index(linha, coluna).data().toString(); };
            r.push_back({texto(0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6), texto(7),
                         m->index(linha, 2).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red)});
            if (grelha->visualRect(m->index(linha, 0)).intersects(grelha->viewport()->rect()))
                emVista.push_back(linha);
        }
        return r;
    }

    // The screen shows the file: every row in view, with its face, and the
    // current document's panel.
    void esperarEcraIgualAoFicheiro()
    {
        esperar();
        const std::vector<LinhaVista> ficheiro = diarioNoFicheiro();
        std::vector<int> emVista;
        const std::vector<LinhaVista> vistas = diarioNoEcra(emVista);
        ASSERT_EQ(vistas.size(), ficheiro.size());
        EXPECT_EQ(emVista.empty(), ficheiro.empty());
        for (const int linha : emVista)
            EXPECT_EQ(vistas[std::size_t(linha)], ficheiro[std::size_t(linha)]) << "linha " << linha;

        // As painted: every row in view but the current one, which shows
        // the selection, has the face its values give it.
        QTableView *grelha = ecra->DBGridEhLancamentos;
        const QImage pintada = JanelaPintada(form.get());
        for (const int linha : emVista) {
            if (linha != grelha->currentIndex().row()) {
                EXPECT_EQ(FaceNoEcra(pintada, grelha, linha), FaceDoModelo(grelha, linha)) << "linha " << linha;
            }
        }

        const db::Cursor &diario = modulo->tbPlaMov;
        ASSERT_TRUE(diario.isOpen());
        EXPECT_EQ(grelha->currentIndex().row(), int(diario.recNo()) - 1);
        if (diario.isEmpty())
            return;
        const QVariantMap documento =
            firma()
                .query(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), 0) AS d, "
                                      "COALESCE(SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END), 0) AS c "
                                      "FROM PLA_MOV WHERE MovMes = :m AND MovNint = :n"),
                       {{QStringLiteral(":m"), diario.asInteger(QStringLiteral("MovMes"))},
                        {QStringLiteral(":n"), diario.asInteger(QStringLiteral("MovNint"))}})
                .value(0);
        const Money debitos = Money::fromRaw(documento.value(QStringLiteral("d")).toLongLong());
        const Money creditos = Money::fromRaw(documento.value(QStringLiteral("c")).toLongLong());
        EXPECT_EQ(ecra->LabelDeb->text(), debitos.toString());
        EXPECT_EQ(ecra->LabelCre->text(), creditos.toString());
        EXPECT_EQ(ecra->LabelDif->text(), (creditos - debitos).toString());
    }

    // The movement exchange file of `linhas`, and the import's dialog told
    // to read it: the dialog's import and exit buttons.
    DialogoImportacao ficheiroDeMovimentos(const QList<LinhaFicheiroMov> &linhas)
    {
        QByteArray bytes;
        for (const LinhaFicheiroMov &l : linhas)
            EscreverLinhaMov(bytes, l);
        const QString origem = pasta.filePath(QStringLiteral("trocas"));
        EXPECT_TRUE(QDir().mkpath(origem));
        escreverFicheiro(origem + QStringLiteral("/MOV_001_2024.asc"), bytes);
        return [origem](QDialog &d) {
            auto &importar = dynamic_cast<TFormImportarMov &>(d);
            importar.EditPasta->setText(origem);
            importar.EditFicheiro->setText(QStringLiteral("MOV_001_2024.asc"));
            return std::pair{importar.btnGravar, importar.btnSair};
        };
    }

    // The journal listing of three lines, documents 20 and 21, and its
    // import's dialog told to read it.
    DialogoImportacao listagem()
    {
        const auto linha = [](const char *conta, const char *debito, const char *credito, bool fim) {
            QByteArray l(131, ' ');
            const auto por = [&](int coluna, const QByteArray &texto) { l.replace(coluna - 1, texto.size(), texto); };
            por(2, "20");
            por(5, conta);
            por(44, "Listagem");
            por(89, debito);
            por(104, credito);
            por(130, fim ? "**" : "  ");
            return l + "\r\n";
        };
        const QString ficheiro = pasta.filePath(QStringLiteral("diario.txt"));
        escreverFicheiro(ficheiro, "DIARIO\r\nPag. 1\r\n-------\r\n" + linha("4511", "30.00", "", false) +
                                       linha("6131", "", "30.00", true) + linha("4511", "7.50", "", true));
        return [ficheiro](QDialog &d) {
            auto &importar = dynamic_cast<TFormImportarMovKV &>(d);
            importar.EditFileName->setText(ficheiro);
            importar.SpinEditNint->setValue(20);
            importar.SpinEditMes->setValue(3);
            return std::pair{importar.btnGravar, importar.btnSair};
        };
    }

    // The sales tables of two counter sales (four lines, documents 40
    // and 41), and the sales import's dialog told to read them.
    DialogoImportacao tabelasDeVendas()
    {
        form->ContribuinteFirma = QStringLiteral("501234567");
        vendas.emplace(pasta.path(), QList<Documento>{{"13", "0", "VB 1", "10.00", "20240302", "10.00"},
                                                      {"13", "0", "VB 2", "4.00", "20240305", "4.00"}});
        return [this](QDialog &d) {
            auto &importar = dynamic_cast<TFormImportarLomvara &>(d);
            // The tables are named without their period.
            if (importar.CheckBoxDataIncluida->isChecked())
                importar.CheckBoxDataIncluida->click();
            importar.EditPasta->setText(pasta.path());
            importar.SpinEditNint->setValue(40);
            return std::pair{importar.btnImportar, importar.btnSair3};
        };
    }

    // The menu option of an import, its dialog filled in and the import
    // run.
    void importar(int opcao, const DialogoImportacao &preencher)
    {
        respostas->dialogs.push_back([preencher](QDialog &d) {
            preencher(d).first->click();
            return int(QDialog::Accepted);
        });
        form->ExecutarOpcao(opcao);
    }

    // F5 where the user stands: "Lançamentos Normais".
    void carregarF5()
    {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->isVisible() ? foco : form.get(), Qt::Key_F5);
        ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    }

    int linhasNoFicheiro() { return firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(); }

    // Comes back to the entry page from the companies page, where a run
    // left the user: the year of the main window chosen there, which
    // shows the menus again, then F5.
    void voltarAosLancamentos()
    {
        esperar();
        abrirAno(form->AnoActual, form->MesActual);
        form->MAIN_TOOLBAR->setVisible(true);
        carregarF5();
    }

    // Opens a year of company 1 as the companies frame does.
    void abrirAno(int ano, int periodo)
    {
        ASSERT_TRUE(OpenComunTables(1));
        modulo->tbFirCtr.refresh();
        ASSERT_TRUE(modulo->tbFirmas.findKey({1}));
        ASSERT_TRUE(modulo->tbFirCtr.findKey({1, ano}));
        ContextoFirma contexto;
        ASSERT_EQ(AbrirFirmaAno(periodo, 0, contexto), 1);
        form->FirmaActual = contexto.FirmaActual;
        form->AnoActual = contexto.AnoActual;
        form->MesActual = contexto.MesActual;
    }

    // The maintenance dialogs of the companies frame: the file taken
    // from the other users, the dialog, the file given back.
    template <class Dialogo> void manutencaoDeDocumentos(const std::function<void(Dialogo &)> &preencher)
    {
        Dialogo dialogo;
        form->ExecutarOpcao(10);
        respostas->dialogs.push_back([&](QDialog &d) {
            auto &m = dynamic_cast<Dialogo &>(d);
            preencher(m);
            m.SpinEditMes->setValue(3);
            m.SpinEditNumIni->setValue(1);
            m.SpinEditNumFim->setValue(1);
            m.CheckBoxConfirmar->click();
            EXPECT_TRUE(m.btnGravarClick());
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(OpenFirmaDatabase(true));
        ExecutarOpcaoRegistada(QString::fromLatin1(Dialogo::staticMetaObject.className()));
        voltarAosLancamentos();
    }

    // A year-end dialog, when shown: the operation confirmed and run.
    template <class Dialogo> void confirmarEExecutar()
    {
        respostas->dialogs.push_back([](QDialog &d) {
            auto &fimDeAno = dynamic_cast<Dialogo &>(d);
            fimDeAno.CheckBoxConfirmar->setChecked(true);
            fimDeAno.btnGravar->click();
            return int(QDialog::Accepted);
        });
    }

public:
    // --- the roads, each as the user takes it ---------------------------------------

    void importarFicheiroDeMovimentos()
    {
        TFormImportarMov dialogo;
        importar(9806, ficheiroDeMovimentos(documentosImportados()));
        ASSERT_EQ(linhasNoFicheiro(), 6) << respostas->lastMessage().toStdString();
    }

    void importarListagem()
    {
        TFormImportarMovKV dialogo;
        importar(9807, listagem());
        ASSERT_EQ(linhasNoFicheiro(), 6) << respostas->lastMessage().toStdString();
    }

    void importarVendas()
    {
        TFormImportarLomvara dialogo;
        importar(9802, tabelasDeVendas());
        ASSERT_GT(linhasNoFicheiro(), 3) << respostas->lastMessage().toStdString();
    }

    // The conversion's step that reads the year's journal again from the
    // predecessor program's file, in place of the lines it holds.
    void reimportarMovimentosDoPredecessor()
    {
        TFormPoc2sncImportarMov reimportar;
        const QString pastaUser = pasta.filePath(QStringLiteral("Poc7/User"));
        FicheiroConfiguracao->writeString(QString::fromUtf8(kSeccaoPastaUserV7), QString::fromUtf8(kChavePastaUserV7),
                                          pastaUser + QStringLiteral("\\"));
        EscreverDbf(PastaAnoPoc(pastaUser, 1, 2024) + QStringLiteral("/POC_MOV.DBF"), kCamposMov,
                    {MovPoc(QStringLiteral("4511"), QStringLiteral("0312"), 1, 4, true, QStringLiteral("8.00")),
                     MovPoc(QStringLiteral("6131"), QStringLiteral("0312"), 1, 4, false, QStringLiteral("8.00")),
                     MovPoc(QStringLiteral("4511"), QStringLiteral("0313"), 1, 6, true, QStringLiteral("3.00"))});
        respostas->dialogs.push_back([](QDialog &d) {
            auto &r = dynamic_cast<TFormPoc2sncImportarMov &>(d);
            r.CheckBoxConfirmar->setChecked(true);
            r.btnGravar->click();
            return r.result();
        });
        ExecutarOpcaoRegistada(QStringLiteral("TFormPoc2sncImportarMov"));
        ASSERT_EQ(linhasNoFicheiro(), 3) << respostas->lastMessage().toStdString();
    }

    void lancarGrupoAutomatico()
    {
        comum().insert(QStringLiteral("Tab_AutoTit"), {{QStringLiteral("AT_Codigo"), 777},
                                                       {QStringLiteral("AT_Descricao"), QStringLiteral("Renda")},
                                                       {QStringLiteral("AT_SoFirmaX"), 0}});
        comum().insert(QStringLiteral("Tab_AutoDet"),
                       {{QStringLiteral("AD_Codigo"), 777},
                        {QStringLiteral("AD_ContaD"), QStringLiteral("4511")},
                        {QStringLiteral("AD_ContaC"), QStringLiteral("6131")},
                        {QStringLiteral("AD_Descricao"), QStringLiteral("Renda do mês")},
                        {QStringLiteral("AD_Valor"), QVariant::fromValue(Money::fromUnits(45))}});
        ecra->TabControlLancamentos->setCurrentIndex(2);
        ecra->AbrirGruposAutomaticos();
        const auto *grupos = static_cast<ModeloGruposAutomaticos *>(ecra->DBGridEhLancaAutTit->model());
        for (int i = 0; i < grupos->grupos().size(); ++i)
            if (grupos->grupos()[i].AT_Codigo == 777)
                ecra->DBGridEhLancaAutTit->setCurrentIndex(grupos->index(i, 0));
        ecra->EditAutoNint->setValue(30);
        ecra->CheckBoxConfirmar->click();
        ecra->btnAutoLanca->click();
        ASSERT_EQ(ecra->TabControlLancamentos->currentIndex(), 1) << respostas->lastMessage().toStdString();
    }

    void apagarDocumentoNoEcra()
    {
        TFormLancamentosApagar apagar;
        ecra->DBGridEhLancamentos->setCurrentIndex(ecra->DBGridEhLancamentos->model()->index(0, 2));
        respostas->dialogs.push_back([](QDialog &d) {
            auto &a = dynamic_cast<TFormLancamentosApagar &>(d);
            a.CheckBoxDoc->click();
            a.btnApagar->click();
            return a.result();
        });
        ecra->BtnApagarDoc->click();
    }

    // The first line's value amended: its document, balanced before, is
    // now in error on both its lines.
    void emendarLinhaNoEcra()
    {
        TFormLancamentosEmendar emendar;
        ecra->DBGridEhLancamentos->setCurrentIndex(ecra->DBGridEhLancamentos->model()->index(0, 2));
        respostas->dialogs.push_back([](QDialog &d) {
            auto &e = dynamic_cast<TFormLancamentosEmendar &>(d);
            e.EditVal->setText(QStringLiteral("90,00"));
            e.btnGravar->click();
            return int(ui::ModalResult::Ok);
        });
        ecra->BtnEmendarDoc->click();
        ASSERT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 1 AND MovErro")).toInt(),
                  2)
            << respostas->lastMessage().toStdString();
    }

    void apagarDocumentosNaManutencao()
    {
        manutencaoDeDocumentos<TFormManuApagarMov>([](TFormManuApagarMov &) {});
    }

    void renumerarDocumentosNaManutencao()
    {
        manutencaoDeDocumentos<TFormManuMoverRenumerar>([](TFormManuMoverRenumerar &m) {
            m.CheckBoxRenumerar->click();
            m.SpinEditNovoNumero->setValue(20);
        });
    }

    // The first document taken to the next month.
    void moverDocumentosNaManutencao()
    {
        manutencaoDeDocumentos<TFormManuMoverRenumerar>([](TFormManuMoverRenumerar &m) {
            m.CheckBoxMover->click();
            m.SpinEditNovoMes->setValue(4);
        });
        ASSERT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 4")).toInt(), 2);
    }

    // The maintenance of the companies page: the month's lines, or the
    // year's, deleted.
    void apagarMovimentosNasFirmas(int tag)
    {
        TFrameFirmas firmas;
        // The page's period, as it shows the year chosen.
        firmas.SpTBXRadioGroupMeses->SetItemIndex(form->MesActual);
        RegistarApagarMovimentosDoMes();
        id->Supervisor = true;
        form->ExecutarOpcao(10);
        respostas->dialogs.push_back([](QDialog &) { return CodigoModal(ui::ModalResult::Yes); });
        respostas->dialogs.push_back([](QDialog &d) {
            auto &seguro = dynamic_cast<TFormApagarItemSeguro &>(d);
            seguro.CheckBoxConfirmar->setChecked(true);
            seguro.btnApagar->click();
            return d.result();
        });
        firmas.btnManutencaoClick(tag);
        RegistarAccaoApagarMovimentosDoMes({});
        ASSERT_EQ(linhasNoFicheiro(), 0) << respostas->lastMessage().toStdString();
        voltarAosLancamentos();
    }

    void apagarMovimentosDoMesNasFirmas() { apagarMovimentosNasFirmas(10); }

    void apagarMovimentosDoAnoNasFirmas() { apagarMovimentosNasFirmas(20); }

    void transferirParaA811()
    {
        TFormFimDeAnoTransferencias811 transferencias;
        confirmarEExecutar<TFormFimDeAnoTransferencias811>();
        form->ExecutarOpcao(52);
        ASSERT_GT(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 990001")).toInt(), 0)
            << respostas->lastMessage().toStdString();
        voltarAosLancamentos();
    }

    // What the first transfer took to the 811, taken on to the 818.
    void transferirParaA818()
    {
        transferirParaA811();
        if (HasFatalFailure())
            return;
        TFormFimDeAnoTransferencias818 transferencias;
        confirmarEExecutar<TFormFimDeAnoTransferencias818>();
        form->ExecutarOpcao(53);
        ASSERT_GT(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 990002")).toInt(), 0)
            << respostas->lastMessage().toStdString();
        voltarAosLancamentos();
    }

    // The program goes on in the new year, its journal empty.
    void abrirONovoAno()
    {
        TFormFimDeAnoNovo novoAno;
        confirmarEExecutar<TFormFimDeAnoNovo>();
        form->ExecutarOpcao(51);
        ASSERT_EQ(form->AnoActual, 2025) << respostas->lastMessage().toStdString();
        voltarAosLancamentos();
    }

    void transferirSaldosEAbrirOAnoSeguinte()
    {
        AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
        TFormFimDeAnoSaldos saldos;
        confirmarEExecutar<TFormFimDeAnoSaldos>();
        form->ExecutarOpcao(54);
        ASSERT_EQ(form->AnoActual, 2025) << respostas->lastMessage().toStdString();
        voltarAosLancamentos();
        ASSERT_GT(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 0")).toInt(), 0);
    }

    void reporUmaCopia()
    {
        TfmBackupsTBX copias;
        id->Supervisor = true;
        respostas->dialogs.push_back([](QDialog &d) {
            auto &c = dynamic_cast<TfmBackupsTBX &>(d);
            c.RadioGroupCopyTo->SetItemIndex(0);
            EXPECT_TRUE(c.Copiar());
            return int(QDialog::Accepted);
        });
        form->ExecutarOpcao(91);
        // A document posted after the copy goes with the restore.
        lancar({1, 3, 15, 5, QStringLiteral("4511"), true, 2500, QStringLiteral("Depois da cópia")});
        motor.reset();
        modulo->tbPlaMov.refresh();
        ASSERT_EQ(ecra->DBGridEhLancamentos->model()->rowCount(), 4);
        respostas->dialogs.push_back([](QDialog &d) {
            auto &c = dynamic_cast<TfmBackupsTBX &>(d);
            c.NxPageControl1->setCurrentIndex(1);
            c.RadioGroupRestoreFrom->SetItemIndex(0);
            EXPECT_TRUE(c.Repor());
            return int(QDialog::Accepted);
        });
        respostas->answers.push_back(ui::ModalResult::Yes);
        form->ExecutarOpcao(91);
        ASSERT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 3)
            << respostas->lastMessage().toStdString();
    }

    // The accounts of the journal converted to other accounts of the
    // chart, as a year brought from the predecessor program is.
    void converterContas()
    {
        RegistarConversaoDeContas();
        id->Supervisor = true;
        const QString outra = firma()
                                  .scalar(QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND "
                                                         "PlaCon NOT IN ('4511', '6131') ORDER BY PlaCon"))
                                  .toString();
        firma().exec(QStringLiteral("DELETE FROM POC_Converte"));
        for (const char *conta : {"4511", "6131"})
            firma().insert(QStringLiteral("POC_Converte"), {{QStringLiteral("PlaTip"), QStringLiteral("M")},
                                                            {QStringLiteral("PlaConV7"), QString::fromLatin1(conta)},
                                                            {QStringLiteral("PlaCon"), outra},
                                                            {QStringLiteral("PlaStatus"), 2},
                                                            {QStringLiteral("PlaTotDeb"), 1000},
                                                            {QStringLiteral("PlaTotCre"), 1000},
                                                            {QStringLiteral("PlaImportar"), true}});
        respostas->dialogs.push_back([](QDialog &d) {
            auto &c = dynamic_cast<TFormManutencaoConversaoDeContas &>(d);
            c.btnSeguinte->click();
            c.btnPreparar->click();
            c.btnImportar->click();
            c.btnConcluir->click();
            EXPECT_FALSE(c.AplicadaNaoConcluida());
            return c.result();
        });
        form->ExecutarOpcao(86);
        RegistarOpcao(QStringLiteral("TFormManutencaoConversaoDeContas"), {});
        ASSERT_EQ(
            firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovCon = :c"), {{":c", outra}}).toInt(),
            3)
            << respostas->lastMessage().toStdString();
    }

    void reintegrarMovimentos()
    {
        TFormIndexar manutencao;
        id->Supervisor = true;
        respostas->dialogs.push_back([](QDialog &d) {
            auto &m = dynamic_cast<TFormIndexar &>(d);
            m.CheckBoxIndexar->setChecked(true);
            m.CheckBoxPack->setChecked(true);
            m.CheckBoxIntegrar->setChecked(true);
            EXPECT_TRUE(m.btnGravarClick());
            return int(QDialog::Accepted);
        });
        form->ExecutarOpcao(92);
    }

    void outroPostoEF5()
    {
        linhaDeOutroPosto(3);
        carregarF5();
    }

    void outroPostoEVoltaDaPagina()
    {
        form->ExecutarOpcao(11);
        linhaDeOutroPosto(3);
        carregarF5();
    }

protected:
    // Another workstation posts a balanced document of the working period,
    // on a connection of its own.
    void documentoDeOutroPosto(qint64 numero)
    {
        db::Database outro;
        outro.open(firma().fileName());
        db::Transaction t(outro);
        for (const bool debito : {true, false})
            outro.insert(QStringLiteral("PLA_MOV"),
                         {{QStringLiteral("MovMes"), 3},
                          {QStringLiteral("MovDia"), 12},
                          {QStringLiteral("MovDiario"), 1},
                          {QStringLiteral("MovNint"), numero},
                          {QStringLiteral("MovCon"), debito ? QStringLiteral("4511") : QStringLiteral("6131")},
                          {QStringLiteral("MovDeb"), debito},
                          {QStringLiteral("MovValor"), QVariant::fromValue(Money::fromUnits(5))},
                          {QStringLiteral("MovDes"), QStringLiteral("Do outro posto")}});
        t.commit();
    }

    // Types a line on the entry fields, its account, value and side (the
    // keypad's + or -), as the user does; the number and description stay
    // as the fields hold them.
    void digitarLinha(const QString &conta, const QString &valor, Qt::Key lado)
    {
        ecra->EditGer->setFocus();
        ecra->EditGer->clear();
        QTest::keyClicks(ecra->EditGer, conta);
        QTest::keyClick(ecra->EditGer, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), ecra->EditVal) << conta.toStdString();
        ecra->EditVal->selectAll();
        QTest::keyClicks(ecra->EditVal, valor);
        const int antes = linhasNoFicheiro();
        QTest::keyClick(ecra->EditVal, lado, Qt::KeypadModifier);
        ASSERT_EQ(linhasNoFicheiro(), antes + 1) << respostas->lastMessage().toStdString();
    }

    // A balanced document typed under `numero`: the screen proposes the
    // next one.
    void documentoEquilibrado(int numero)
    {
        ecra->EditDes->setText(QStringLiteral("Venda"));
        digitarNumero(numero);
        digitarLinha(QStringLiteral("4511"), QStringLiteral("100"), Qt::Key_Plus);
        digitarLinha(QStringLiteral("6131"), QStringLiteral("100"), Qt::Key_Minus);
        ASSERT_EQ(ecra->EditInt->value(), numero + 1);
    }

    // How many lines of the working period the file holds under `numero`.
    int linhasDoDocumento(int numero)
    {
        return firma()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 3 AND MovNint = :n"), {{":n", numero}})
            .toInt();
    }

    // Types a number into the number field.
    void digitarNumero(int numero)
    {
        ecra->EditInt->setFocus();
        ecra->EditInt->selectAll();
        QTest::keyClicks(ecra->EditInt, QString::number(numero));
        QTest::keyClick(ecra->EditInt, Qt::Key_Return);
        ASSERT_EQ(ecra->EditInt->value(), numero);
    }

    // Another workstation posts an unbalanced document and sets the first
    // document in error.
    void linhaDeOutroPosto(qint64 numero)
    {
        db::Database outro;
        outro.open(firma().fileName());
        outro.insert(QStringLiteral("PLA_MOV"), {{QStringLiteral("MovMes"), 3},
                                                 {QStringLiteral("MovDia"), 12},
                                                 {QStringLiteral("MovDiario"), 1},
                                                 {QStringLiteral("MovNint"), numero},
                                                 {QStringLiteral("MovCon"), QStringLiteral("4511")},
                                                 {QStringLiteral("MovDeb"), true},
                                                 {QStringLiteral("MovErro"), true},
                                                 {QStringLiteral("MovValor"), QVariant::fromValue(Money::fromUnits(5))},
                                                 {QStringLiteral("MovDes"), QStringLiteral("Do outro posto")}});
        outro.exec(QStringLiteral("UPDATE PLA_MOV SET MovErro = 1 WHERE MovNint = 1"));
    }

    TFrameLancamentos *ecra = nullptr;
    std::optional<Ficheiros> vendas;
};

// A road that writes the journal without the entry screen.
struct Caminho {
    const char *nome;
    void (JournalScreenTest::*percorrer)();
};

void PrintTo(const Caminho &c, std::ostream *out)
{
    *out << c.nome;
}

class JournalScreenRoadsTest : public JournalScreenTest, public testing::WithParamInterface<Caminho>
{
};

// The screen as it opens shows the file (the check itself holds).
TEST_F(JournalScreenTest, TheScreenAsItOpensShowsTheFile)
{
    ASSERT_EQ(diarioNoFicheiro().size(), 3u);
    esperarEcraIgualAoFicheiro();
}

// F5 on the page shows what others wrote without touching the line being
// typed: its description and the movement code it chose stay.
TEST_F(JournalScreenTest, F5OnThePageKeepsTheLineBeingTyped)
{
    const int codigo = comum().scalar(QStringLiteral("SELECT MIN(LanCodigo) FROM Tab_Lanca")).toInt();
    ASSERT_GT(codigo, 0);
    ASSERT_LT(codigo, 100);
    ecra->EditDes->setFocus();
    ecra->EditDes->setText(QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')));
    QTest::keyClick(ecra->EditDes, Qt::Key_Return);
    ASSERT_EQ(ecra->CodigoDescricao, codigo);
    const QString descricao = ecra->EditDes->text();
    linhaDeOutroPosto(3);
    carregarF5();
    EXPECT_EQ(ecra->CodigoDescricao, codigo);
    EXPECT_EQ(ecra->EditDes->text(), descricao);
    esperarEcraIgualAoFicheiro();
}

// Another workstation takes the file just as an import has committed, and
// keeps it past the busy time-out: the screen cannot read the journal
// again. The user is told what the import did (its lines are in, once),
// how to see them, and gets the dialog back.
TEST_F(JournalScreenTest, AnImportIsToldAsDoneWhenTheJournalCannotBeReadAfterIt)
{
    TFormImportarMov movimentos;
    TFormImportarMovKV kv;
    TFormImportarLomvara vendasDialogo;
    struct Caso {
        const char *nome;
        int opcao;
        DialogoImportacao dialogo;
        int linhas;
    };
    const Caso casos[] = {
        {"ficheiro de movimentos", 9806, ficheiroDeMovimentos(documentosImportados()), 3},
        {"listagem", 9807, listagem(), 3},
        {"vendas", 9802, tabelasDeVendas(), 4},
    };
    db::Database &livros = firma();
    const int espera = livros.busyTimeout();
    livros.setBusyTimeout(100);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int antes = linhasNoFicheiro();
        db::Database outro;
        respostas->onSound = [&](ui::Sound som) {
            if (som != ui::Sound::Ok || outro.isOpen())
                return;
            outro.open(livros.fileName());
            outro.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        };
        respostas->clear();
        bool devolvido = false;
        respostas->dialogs.push_back([&](QDialog &d) {
            const auto [importar, sair] = c.dialogo(d);
            importar->click();
            respostas->onSound = {};
            EXPECT_TRUE(outro.isOpen()) << "the other workstation did not take the file";
            EXPECT_TRUE(importar->isEnabled());
            EXPECT_TRUE(sair->isEnabled());
            d.setResult(QDialog::Accepted);
            sair->click();
            EXPECT_EQ(d.result(), QDialog::Rejected) << "the dialog cannot be left";
            devolvido = true;
            // The other workstation is done as the user leaves the dialog.
            outro.close();
            return d.result();
        });
        form->ExecutarOpcao(c.opcao);
        respostas->onSound = {};
        ASSERT_TRUE(respostas->dialogs.empty());
        EXPECT_TRUE(devolvido) << "the import did not come back to its dialog";
        EXPECT_EQ(linhasNoFicheiro(), antes + c.linhas);
        ASSERT_EQ(respostas->messages.size(), 1u) << respostas->lastMessage().toStdString();
        const QString dito = respostas->lastMessage();
        EXPECT_TRUE(dito.startsWith(QStringLiteral("Importação concluída. Importadas %1 linhas de movimentos.\r\n\r\n"
                                                   "As linhas importadas estão nos livros")
                                        .arg(c.linhas)))
            << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("O ficheiro está bloqueado por outro utilizador.")))
            << dito.toStdString();
        EXPECT_TRUE(dito.endsWith(QStringLiteral("Carregue em F5 nos lançamentos para o ver como está no ficheiro.")))
            << dito.toStdString();
        EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
        // Coming back to the page reads them; so does F5, as the message
        // says.
        esperarEcraIgualAoFicheiro();
        carregarF5();
        esperarEcraIgualAoFicheiro();
    }
    livros.setBusyTimeout(espera);
}

// The number the screen proposes for a new document is one no other
// workstation has taken: read again with the journal (F5, the page come
// back) and when a document balances. A number the user typed, or that of
// a document under way, stays.
TEST_F(JournalScreenTest, TheNumberProposedIsFreeInTheFileAfterAnotherWorkstationPosted)
{
    documentoEquilibrado(5);

    // Taken while the user was on the page: F5.
    documentoDeOutroPosto(6);
    documentoDeOutroPosto(7);
    carregarF5();
    EXPECT_EQ(ecra->EditInt->value(), 8);

    // Taken while the user was on another page: coming back.
    form->ExecutarOpcao(11);
    documentoDeOutroPosto(8);
    carregarF5();
    EXPECT_EQ(ecra->EditInt->value(), 9);

    // A document under way keeps its number; the next one skips what
    // others took meanwhile.
    digitarLinha(QStringLiteral("4511"), QStringLiteral("40"), Qt::Key_Plus);
    documentoDeOutroPosto(10);
    carregarF5();
    EXPECT_EQ(ecra->EditInt->value(), 9);
    documentoDeOutroPosto(11);
    digitarLinha(QStringLiteral("6131"), QStringLiteral("40"), Qt::Key_Minus);
    EXPECT_EQ(ecra->EditInt->value(), 12);
    EXPECT_EQ(linhasDoDocumento(9), 2);

    // A number the user typed is the user's.
    digitarNumero(20);
    documentoDeOutroPosto(20);
    carregarF5();
    EXPECT_EQ(ecra->EditInt->value(), 20);
    esperarEcraIgualAoFicheiro();
}

// Another workstation posts documents under the number the screen
// proposed, and this one types on without F5: the first line of the new
// document checks the number as it is posted and goes into the next one
// free, saying so; the other workstation's documents stay as they were,
// and the grid shows them. A number the user types, even the one proposed,
// joins that document.
TEST_F(JournalScreenTest, TheFirstLineOfADocumentTakesTheNextFreeNumberWhenTheOneProposedWasUsed)
{
    documentoEquilibrado(5);
    documentoDeOutroPosto(6);
    documentoDeOutroPosto(7);

    respostas->clear();
    digitarLinha(QStringLiteral("4511"), QStringLiteral("30"), Qt::Key_Plus);
    EXPECT_EQ(linhasDoDocumento(6), 2);
    EXPECT_EQ(linhasDoDocumento(7), 2);
    EXPECT_EQ(linhasDoDocumento(8), 1);
    EXPECT_EQ(
        firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovErro AND MovNint IN (6, 7)")).toInt(), 0);
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->lastMessage(), TextoNumeroTomado(6, 8));
    EXPECT_EQ(ecra->EditInt->value(), 8);
    esperarEcraIgualAoFicheiro();
    // The document goes on under the number it took.
    digitarLinha(QStringLiteral("6131"), QStringLiteral("30"), Qt::Key_Minus);
    EXPECT_EQ(linhasDoDocumento(8), 2);
    ASSERT_EQ(ecra->EditInt->value(), 9);

    documentoDeOutroPosto(9);
    digitarNumero(9);
    respostas->clear();
    digitarLinha(QStringLiteral("4511"), QStringLiteral("12"), Qt::Key_Plus);
    EXPECT_EQ(linhasDoDocumento(9), 3);
    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_EQ(ecra->EditInt->value(), 9);
}

// After each road the grid, its faces and the document panel show what
// the file holds.
TEST_P(JournalScreenRoadsTest, AfterTheRoadTheScreenShowsTheFile)
{
    (this->*GetParam().percorrer)();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(respostas->dialogs.empty()) << "a dialog of the road was not shown";
    esperarEcraIgualAoFicheiro();
    // On every line of the grid the panel reads that line's document.
    QTableView *grelha = ecra->DBGridEhLancamentos;
    for (int linha = 0; linha < grelha->model()->rowCount(); ++linha) {
        SCOPED_TRACE(linha);
        grelha->setCurrentIndex(grelha->model()->index(linha, 2));
        esperarEcraIgualAoFicheiro();
    }
    // F5, and another page left with F5, keep showing it.
    carregarF5();
    esperarEcraIgualAoFicheiro();
    form->ExecutarOpcao(11);
    ASSERT_NE(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    carregarF5();
    esperarEcraIgualAoFicheiro();
}

const Caminho kCaminhos[] = {
    {"ImportarMovimentos", &JournalScreenTest::importarFicheiroDeMovimentos},
    {"ImportarListagemKV", &JournalScreenTest::importarListagem},
    {"ImportarVendas", &JournalScreenTest::importarVendas},
    {"ReimportarMovimentosDoPredecessor", &JournalScreenTest::reimportarMovimentosDoPredecessor},
    {"LancamentosAutomatizados", &JournalScreenTest::lancarGrupoAutomatico},
    {"EmendarLinhaNoEcra", &JournalScreenTest::emendarLinhaNoEcra},
    {"ApagarDocumentoNoEcra", &JournalScreenTest::apagarDocumentoNoEcra},
    {"ApagarDocumentosNaManutencao", &JournalScreenTest::apagarDocumentosNaManutencao},
    {"RenumerarDocumentosNaManutencao", &JournalScreenTest::renumerarDocumentosNaManutencao},
    {"MoverDocumentosNaManutencao", &JournalScreenTest::moverDocumentosNaManutencao},
    {"ApagarMovimentosDoMesNasFirmas", &JournalScreenTest::apagarMovimentosDoMesNasFirmas},
    {"ApagarMovimentosDoAnoNasFirmas", &JournalScreenTest::apagarMovimentosDoAnoNasFirmas},
    {"TransferenciasPara811", &JournalScreenTest::transferirParaA811},
    {"TransferenciasPara818", &JournalScreenTest::transferirParaA818},
    {"AberturaDoNovoAno", &JournalScreenTest::abrirONovoAno},
    {"TransferenciaDeSaldos", &JournalScreenTest::transferirSaldosEAbrirOAnoSeguinte},
    {"ReposicaoDeCopia", &JournalScreenTest::reporUmaCopia},
    {"ConversaoDeContas", &JournalScreenTest::converterContas},
    {"ReintegracaoDeMovimentos", &JournalScreenTest::reintegrarMovimentos},
    {"OutroPostoEF5", &JournalScreenTest::outroPostoEF5},
    {"OutroPostoEVoltaDaPagina", &JournalScreenTest::outroPostoEVoltaDaPagina},
};

INSTANTIATE_TEST_SUITE_P(Caminhos, JournalScreenRoadsTest, testing::ValuesIn(kCaminhos),
                         [](const testing::TestParamInfo<Caminho> &c) { return std::string(c.param.nome); });

} // namespace
