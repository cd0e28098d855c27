// Who may do what: the options that act on the whole office are the
// supervisor's, and a locked year or period stays as it was filed.
#include "year_end_fixture.h"

#include "core/main_window/radio_group.h"
#include "exchange/backups/form_backups_tbx.h"
#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"
#include "exchange/maintenance/form_indexar.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/saldos_ano_seguinte.h"
#include "exchange/year_end/transferencias_saldos.h"
#include "platform/ui/progress.h"

#include <QFileInfo>
#include <QTabWidget>

namespace
{

class DireitosDeAcesso : public YearEndTest
{
protected:
    QString ficheiroFirma() const { return pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs")); }

    QStringList janelasMostradas()
    {
        QStringList out;
        for (const auto &d : respostas->shownDialogs)
            out << d.className;
        return out;
    }

    void anoNaLista(int ano, const QString &bloqueio = QString())
    {
        comum().exec(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = 1 AND FAno = %1").arg(ano));
        QVariantMap linha{{QStringLiteral("FNumero"), 1}, {QStringLiteral("FAno"), ano}, {QStringLiteral("FMes"), 3}};
        if (!bloqueio.isEmpty())
            linha.insert(bloqueio, true);
        comum().insert(QStringLiteral("FirmasControl"), linha);
    }

    qint64 linhasDoDiario(db::Database &d)
    {
        return d.scalar(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toLongLong();
    }
};

} // namespace

// A restore puts back the whole office's data (and the common file holds
// the access rights); the integrity check holds the company file alone;
// the conversion rewrites a year. Others than a supervisor get the red
// warning and nothing else happens. Backups stay open to everyone.
TEST_F(DireitosDeAcesso, OfficeWideOptionsAreTheSupervisors)
{
    anoNaLista(2024);
    id->PastaPrograma = pasta.path();
    TfmBackupsTBX copias;
    TFormIndexar indexar;
    RegistarConversaoDeContas();

    // Anyone makes a backup; a line posted afterwards is what a restore
    // would take away.
    copias.FormShow();
    copias.RadioGroupCopyTo->SetItemIndex(0);
    ASSERT_TRUE(copias.Copiar());
    lancar({1, 3, 5, 1, QStringLiteral("2111"), true, 1000, QStringLiteral("Depois da copia")});
    lancar({1, 3, 5, 1, QStringLiteral("2211"), false, 1000, QStringLiteral("Depois da copia")});

    for (const bool supervisor : {false, true}) {
        SCOPED_TRACE(supervisor ? "supervisor" : "normal");
        id->Supervisor = supervisor;

        for (const auto &[tag, janela] : {std::pair{92, QStringLiteral("TFormIndexar")},
                                          std::pair{86, QStringLiteral("TFormManutencaoConversaoDeContas")}}) {
            respostas->clear();
            respostas->dialogs.clear();
            form->ExecutarOpcao(tag);
            EXPECT_EQ(janelasMostradas(), QStringList{supervisor ? janela : QStringLiteral("TFormAvisoRed")}) << tag;
        }

        respostas->clear();
        respostas->answers.clear();
        respostas->answers.push_back(ui::ModalResult::Yes);
        bool reposta = false;
        respostas->dialogs.push_back([&reposta](QDialog &d) {
            auto &dialogo = static_cast<TfmBackupsTBX &>(d);
            dialogo.NxPageControl1->setCurrentIndex(1);
            dialogo.RadioGroupRestoreFrom->SetItemIndex(0);
            reposta = dialogo.Repor();
            return int(QDialog::Rejected);
        });
        form->ExecutarOpcao(91);
        EXPECT_EQ(reposta, supervisor);
        ASSERT_TRUE(modulo->DatabaseFirma.Connected());
        EXPECT_EQ(linhasDoDiario(firma()), supervisor ? 0 : 2);
        if (supervisor) {
            EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Reposição de copias completa."));
        } else {
            EXPECT_EQ(janelasMostradas(),
                      (QStringList{QStringLiteral("TfmBackupsTBX"), QStringLiteral("TFormAvisoRed")}));
            EXPECT_TRUE(respostas->messages.empty());
        }
    }
}

// The year-end transfers, the carry-over and the conversion write into
// periods an office may have locked after filing: each refuses, naming
// what is locked, before it writes anything. A lock elsewhere does not
// stand in their way.
TEST_F(DireitosDeAcesso, WritersRefuseALockedYearOrPeriodAndWriteNothing)
{
    lancar({1, 3, 5, 1, QStringLiteral("6221"), true, 5000, QStringLiteral("Compra")});
    lancar({1, 3, 5, 1, QStringLiteral("2211"), false, 5000, QStringLiteral("Compra")});

    const auto refusal = [](const std::function<void()> &escrever) {
        try {
            escrever();
        } catch (const ErroPeriodoBloqueado &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const auto transferir = [this] {
        PedidoTransferencia p;
        p.grupos = grupos811(true, QStringLiteral("811"), true, QStringLiteral("811"), true, QStringLiteral("811"));
        p.diario = 30;
        p.nint = 990001;
        p.mes = 14;
        p.dataLancamento = QDate(2024, 12, 31);
        p.ano = 2024;
        p.bloqueios = LerBloqueios(comum(), 1, 2024);
        TransferirSaldos(firma(), p, DefaultRollUpLimit, nullptr);
    };

    struct Caso {
        const char *bloqueio;
        const char *texto; // empty: the transfer goes on
    };
    const Caso transferencias[] = {
        {"FBLANO", "O ano 2024 está bloqueado."},
        {"FBL14", "O período 14 (Encerramento) do ano 2024 está bloqueado."},
        {"FBL13", ""},
    };
    for (const Caso &c : transferencias) {
        SCOPED_TRACE(c.bloqueio);
        anoNaLista(2024, QLatin1String(c.bloqueio));
        const qint64 antes = linhasDoDiario(firma());
        const QString recusa = refusal(transferir);
        if (*c.texto) {
            EXPECT_TRUE(recusa.startsWith(QString::fromUtf8(c.texto))) << recusa.toStdString();
            EXPECT_EQ(linhasDoDiario(firma()), antes);
        } else {
            EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
            EXPECT_GT(linhasDoDiario(firma()), antes);
        }
    }

    // The carry-over writes the next year's opening period.
    anoNaLista(2024);
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    db::Database seguinte;
    seguinte.open(pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs")));
    const auto saldos = [&] {
        PedidoSaldos p;
        p.dataLancamento = QDate(2025, 1, 2);
        p.anoSeguinte = 2025;
        p.bloqueiosSeguinte = LerBloqueios(comum(), 1, 2025);
        TransferirSaldosAnoSeguinte(firma(), seguinte, p, DefaultRollUpLimit, nullptr);
    };
    for (const auto &[campo, texto] : {std::pair{"FBLANO", "O ano 2025 está bloqueado."},
                                       std::pair{"FBL00", "O período 0 (Abertura) do ano 2025 está bloqueado."}}) {
        SCOPED_TRACE(campo);
        comum().exec(QStringLiteral("UPDATE FirmasControl SET FBLANO = 0, FBL00 = 0, %1 = 1 WHERE FAno = 2025")
                         .arg(QLatin1String(campo)));
        EXPECT_TRUE(refusal(saldos).startsWith(QString::fromUtf8(texto)));
        EXPECT_EQ(linhasDoDiario(seguinte), 0);
    }
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBLANO = 0, FBL00 = 0, FBL01 = 1 WHERE FAno = 2025"));
    EXPECT_TRUE(refusal(saldos).isEmpty());
    EXPECT_GT(linhasDoDiario(seguinte), 0);
    seguinte.close();

    // The conversion rewrites every period that holds lines (March here).
    modulo->DatabaseFirma.Disconnect();
    const QByteArray antes = ler(ficheiroFirma());
    for (const auto &[campo, texto] : {std::pair{"FBLANO", "O ano 2024 está bloqueado."},
                                       std::pair{"FBL03", "O período 3 (Março) do ano 2024 está bloqueado."}}) {
        SCOPED_TRACE(campo);
        anoNaLista(2024, QLatin1String(campo));
        OpcoesConversao opcoes;
        opcoes.ano = 2024;
        opcoes.bloqueios = LerBloqueios(comum(), 1, 2024);
        ui::RecordedProgress notas;
        EXPECT_TRUE(refusal([&] {
                        AplicarConversao(ficheiroFirma(), opcoes, DefaultRollUpLimit, notas);
                    }).startsWith(QString::fromUtf8(texto)));
        EXPECT_EQ(ler(ficheiroFirma()), antes);
        EXPECT_FALSE(QFileInfo::exists(FicheiroCopiaConversao(ficheiroFirma())));
    }
}
