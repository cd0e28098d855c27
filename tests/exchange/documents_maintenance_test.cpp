#include "maintenance_fixture.h"

#include "exchange/maintenance/documentos_manutencao.h"
#include "exchange/maintenance/form_manu_mover_renumerar.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace
{

class DocumentsMaintenanceTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        reabrirExclusivo();
    }

    // Documents of two lines, numbered as given, in one period.
    void documentosNumerados(int mes, std::initializer_list<int> numeros, int dia = 15)
    {
        db::Transaction t(firma());
        for (int n : numeros) {
            lancar({1, mes, dia, n, QStringLiteral("2111"), true, 1000 + n, QStringLiteral("D")});
            lancar({1, mes, dia, n, QStringLiteral("6221"), false, 1000 + n, QStringLiteral("C")});
        }
        t.commit();
    }

    // Period/number, day, account and cents of every line, in journal order.
    QStringList documentosNoDiario()
    {
        QStringList out;
        db::Statement q(firma(), QStringLiteral("SELECT MovMes, MovNint, MovDia, MovCon, MovValor / 100 FROM PLA_MOV "
                                                "ORDER BY MovMes, MovNint, rowid"));
        while (q.step())
            out << QStringLiteral("%1/%2 d%3 %4 %5")
                       .arg(q.asInteger(0))
                       .arg(q.asInteger(1))
                       .arg(q.asInteger(2))
                       .arg(q.asString(3))
                       .arg(q.asInteger(4));
        return out;
    }

    ui::RecordedProgress notas;
};

TEST_F(DocumentsMaintenanceTest, WhatIsTypedIsCheckedWithTheMessagesOfTheDialog)
{
    const QString incorrectos = QStringLiteral(" * Os números internos de inicio e fim não estão correctos");
    const QString invertidos = QStringLiteral(" * O número interno de inicio é maior que o de fim");
    BloqueiosAno livre;
    BloqueiosAno marco;
    marco.periodos[3] = true;
    struct CasoApagar {
        PedidoApagarDocumentos p;
        BloqueiosAno b;
        QStringList erros;
    };
    const CasoApagar apagar[] = {
        {{3, 0, 5}, livre, {incorrectos}},
        {{3, 5, 0}, livre, {incorrectos, invertidos}},
        {{3, 10, 5}, livre, {invertidos}},
        {{3, 5, 5}, livre, {}},
        {{3, 5, 5}, marco, {QStringLiteral(" * O mês dos movimentos (3) está bloqueado")}},
    };
    for (const CasoApagar &c : apagar)
        EXPECT_EQ(ValidarApagarDocumentos(c.p, c.b), c.erros);

    struct CasoMover {
        PedidoMoverRenumerar p;
        BloqueiosAno b;
        QStringList erros;
    };
    const CasoMover mover[] = {
        {{3, 1, 2, false, 0, false, 0},
         livre,
         {QStringLiteral(" * Não está nenhuma opção seleccionada para executar")}},
        {{3, 1, 2, true, 3, false, 0}, livre, {QStringLiteral(" * O mês de origem e o mês de destino são iguais")}},
        {{3, 5, 9, false, 0, true, 5},
         livre,
         {QStringLiteral(" * Os numeros internos de inicio e destino são iguais"),
          QStringLiteral(" * Os novos numeros internos entram em conflito com os originais")}},
        // At or below the last number, even where the numbers are free.
        {{3, 5, 9, false, 0, true, 9},
         livre,
         {QStringLiteral(" * Os novos numeros internos entram em conflito com os originais")}},
        {{3, 5, 9, true, 4, true, 0}, livre, {QStringLiteral(" * O numero interno de destino é inválido")}},
        {{3, 5, 9, true, 4, true, 2}, livre, {}},
        {{2, 5, 9, true, 3, false, 0}, marco, {QStringLiteral(" * O mês de destino (3) está bloqueado")}},
    };
    for (const CasoMover &c : mover)
        EXPECT_EQ(ValidarMoverRenumerar(c.p, c.b), c.erros);
}

TEST_F(DocumentsMaintenanceTest, DeletingARangeLeavesOtherPeriodsAndRebuildsEveryBalance)
{
    documentosNumerados(3, {4, 5, 6});
    documentosNumerados(4, {5});
    // The only line on 2211: its balance goes back to zero, the account stays.
    db::Transaction t(firma());
    lancar({1, 3, 15, 5, QStringLiteral("2211"), true, 77, QStringLiteral("D")});
    t.commit();
    estragarSaldos();

    const ResultadoDocumentos r = ApagarDocumentos(firma(), {3, 5, 5}, {}, 10, &notas, nullptr);
    ASSERT_TRUE(r.feito);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(r.errosIntegracao, 0);
    EXPECT_EQ(documentosNoDiario(),
              QStringList({QStringLiteral("3/4 d15 2111 1004"), QStringLiteral("3/4 d15 6221 1004"),
                           QStringLiteral("3/6 d15 2111 1006"), QStringLiteral("3/6 d15 6221 1006"),
                           QStringLiteral("4/5 d15 2111 1005"), QStringLiteral("4/5 d15 6221 1005")}));
    EXPECT_EQ(saldos(), saldosDoDiario());
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon = '2211'")).toInt(), 1);
    EXPECT_EQ(notas.notes.mid(0, 6), QStringList({QStringLiteral("Verificação e validação de parametros ..."),
                                                  QString(), QStringLiteral("Execução das operações seleccionadas ..."),
                                                  QString(), QStringLiteral("REINTEGRAÇÃO DE MOVIMENTOS ..."),
                                                  QStringLiteral(" 1. Limpeza de acumulados ...")}));

    // A range without lines deletes nothing and still rebuilds.
    estragarSaldos();
    EXPECT_EQ(ApagarDocumentos(firma(), {7, 1, 99}, {}, 10, nullptr, nullptr).linhas, 0);
    EXPECT_EQ(saldos(), saldosDoDiario());
}

TEST_F(DocumentsMaintenanceTest, RenumberedDocumentsAreConsecutiveAndKeepEverythingElse)
{
    documentosNumerados(3, {5, 6, 8, 9});
    documentosNumerados(4, {20});
    const QString antes =
        firma()
            .query(QStringLiteral("SELECT group_concat(MovCon || MovValor || MovDes || MovDiario) FROM "
                                  "(SELECT * FROM PLA_MOV ORDER BY rowid)"))
            .first()
            .first()
            .toString();
    PedidoMoverRenumerar p{3, 5, 9, false, 0, true, 20};
    const ResultadoDocumentos r = MoverRenumerarDocumentos(firma(), p, {}, 2024, 10, &notas, nullptr);
    ASSERT_TRUE(r.feito);
    EXPECT_EQ(r.proximoNumero, 24);
    EXPECT_EQ(r.linhas, 8);
    QStringList numeros;
    db::Statement q(
        firma(), QStringLiteral(
                     "SELECT MovMes || '/' || MovNint FROM PLA_MOV GROUP BY MovMes, MovNint ORDER BY MovMes, MovNint"));
    while (q.step())
        numeros << q.asString(0);
    EXPECT_EQ(numeros, QStringList({QStringLiteral("3/20"), QStringLiteral("3/21"), QStringLiteral("3/22"),
                                    QStringLiteral("3/23"), QStringLiteral("4/20")}));
    EXPECT_EQ(firma()
                  .query(QStringLiteral("SELECT group_concat(MovCon || MovValor || MovDes || MovDiario) FROM "
                                        "(SELECT * FROM PLA_MOV ORDER BY rowid)"))
                  .first()
                  .first()
                  .toString(),
              antes);
    EXPECT_EQ(saldos(), saldosDoDiario());
}

TEST_F(DocumentsMaintenanceTest, MovingCutsTheDayToTheLengthOfTheNewPeriod)
{
    struct Caso {
        int ano;
        int novoMes;
        int dia;
    };
    for (const Caso &c : {Caso{2023, 2, 28}, Caso{2024, 2, 29}, Caso{2024, 14, 31}, Caso{2024, 4, 30}}) {
        SCOPED_TRACE(c.ano * 100 + c.novoMes);
        firma().emptyTable(QStringLiteral("PLA_MOV"));
        documentosNumerados(1, {1, 2}, 31);
        PedidoMoverRenumerar p{1, 1, 2, true, c.novoMes, false, 0};
        ASSERT_TRUE(MoverRenumerarDocumentos(firma(), p, {}, c.ano, 10, nullptr, nullptr).feito);
        EXPECT_EQ(firma()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = :m AND MovDia = :d"),
                              {{QStringLiteral("m"), c.novoMes}, {QStringLiteral("d"), c.dia}})
                      .toInt(),
                  4);
        EXPECT_EQ(saldos(), saldosDoDiario());
    }
}

TEST_F(DocumentsMaintenanceTest, RefusedRunsChangeNothing)
{
    documentosNumerados(1, {1, 2, 3});
    documentosNumerados(2, {2});
    documentosNumerados(3, {5, 6, 30});
    BloqueiosAno fevereiro;
    fevereiro.periodos[2] = true;
    const QString conflito = QStringLiteral(" * Os numeros de destino entram em conflito com numeros existentes");
    struct Caso {
        PedidoMoverRenumerar p;
        BloqueiosAno b;
        QString nota;
    };
    const Caso casos[] = {
        {{1, 1, 3, true, 2, false, 0}, {}, conflito},
        // Moving and renumbering: the new numbers are tested in the destination.
        {{1, 1, 3, true, 2, true, 2}, {}, conflito},
        {{3, 5, 6, false, 0, true, 29}, {}, conflito},
        {{1, 1, 3, true, 2, true, 10}, fevereiro, QStringLiteral(" * O mês de destino (2) está bloqueado")},
        {{3, 5, 6, false, 0, true, kMaximoNumeroInterno},
         {},
         QStringLiteral(" * Os novos numeros internos ultrapassam 99999999")},
    };
    const QByteArray antes = ler(ficheiroFirma());
    for (const Caso &c : casos) {
        ui::RecordedProgress n;
        EXPECT_FALSE(MoverRenumerarDocumentos(firma(), c.p, c.b, 2024, 10, &n, nullptr).feito);
        EXPECT_TRUE(n.notes.contains(c.nota)) << c.nota.toStdString();
        EXPECT_EQ(n.notes.last(), QStringLiteral("POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"));
    }
    EXPECT_EQ(ler(ficheiroFirma()), antes);

    // Without the file held exclusively nothing is written either.
    modulo->DatabaseFirma.Disconnect();
    modulo->DatabaseFirma.setExclusive(false);
    modulo->DatabaseFirma.Connect();
    PedidoMoverRenumerar livre{3, 5, 6, false, 0, true, 40};
    try {
        MoverRenumerarDocumentos(firma(), livre, {}, 2024, 10, nullptr, nullptr);
        ADD_FAILURE() << "a shared file was changed";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::ExclusiveRefused);
    }
    EXPECT_THROW(ApagarDocumentos(firma(), {3, 5, 6}, {}, 10, nullptr, nullptr), db::Error);
    EXPECT_EQ(ler(ficheiroFirma()), antes);
}

TEST_F(DocumentsMaintenanceTest, FailureMidwayLeavesTheFileExactlyAsItWas)
{
    documentosNumerados(3, {1, 2, 3, 4, 5, 6});
    estragarSaldos();
    struct Caso {
        const char *gatilho;
        std::function<void()> operacao;
    };
    const Caso casos[] = {
        // The third document's renumbering fails.
        {"CREATE TRIGGER falha BEFORE UPDATE ON PLA_MOV WHEN NEW.MovNint = 22 BEGIN SELECT RAISE(ABORT, 'falha'); END",
         [&] {
             MoverRenumerarDocumentos(firma(), {3, 1, 6, true, 4, true, 20}, {}, 2024, 10, nullptr, nullptr);
         }},
        // The rebuild fails after the lines were deleted.
        {"CREATE TRIGGER falha BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '6221' BEGIN SELECT RAISE(ABORT, 'falha'); "
         "END",
         [&] {
             ApagarDocumentos(firma(), {3, 2, 4}, {}, 10, nullptr, nullptr);
         }},
    };
    for (const Caso &c : casos) {
        firma().exec(QStringLiteral("DROP TRIGGER IF EXISTS falha"));
        firma().exec(QString::fromLatin1(c.gatilho));
        const QByteArray antes = ler(ficheiroFirma());
        EXPECT_THROW(c.operacao(), db::Error);
        EXPECT_FALSE(firma().inTransaction());
        EXPECT_EQ(ler(ficheiroFirma()), antes);
    }
}

TEST_F(DocumentsMaintenanceTest, DialogRenumbersAndShowsTheNextNumber)
{
    documentosNumerados(3, {5, 6, 8, 9});
    TFormManuMoverRenumerar dialogo;
    dialogo.FormShow();
    EXPECT_FALSE(dialogo.SpinEditNovoNumero->isEnabled());
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    dialogo.CheckBoxRenumerar->click();
    EXPECT_TRUE(dialogo.SpinEditNovoNumero->isEnabled());
    dialogo.CheckBoxConfirmar->click();
    ASSERT_TRUE(dialogo.btnGravar->isEnabled());
    dialogo.SpinEditMes->setValue(3);
    dialogo.SpinEditNumIni->setValue(5);
    dialogo.SpinEditNumFim->setValue(9);
    dialogo.SpinEditNovoNumero->setValue(20);
    ASSERT_TRUE(dialogo.btnGravarClick());
    EXPECT_EQ(dialogo.SpinEditNovoNumero->value(), 24);
    EXPECT_EQ(dialogo.btnSair->text(), QStringLiteral("&Sair"));
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(saldos(), saldosDoDiario());
}

} // namespace
