// The companies frame's maintenance tab: destructive operations on the
// open company-year, for a supervisor only.
#include "core/companies/frame_firmas.h"
#include "core/companies/manutencao_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/dialogs/form_a_processar.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/dialogs/trabalho_a_processar.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/ui/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

template <class Dialogo, class Global> Dialogo *dialogoPartilhado(Global *global, std::unique_ptr<Dialogo> &local)
{
    if (global)
        return global;
    local = std::make_unique<Dialogo>(ID ? ID->JanelaPrincipal.data() : nullptr);
    return local.get();
}

int limiteIntermedias()
{
    return Form1 ? Form1->TamanhoMaximoIntermedias : 10;
}

} // namespace

QWidget *TFrameFirmas::CriarAbaManutencao()
{
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);
    auto *painel = new QGroupBox(QStringLiteral("Opções específicas para a firma corrente"), aba);
    auto *botoes = new QVBoxLayout(painel);
    const auto botao = [this, painel, botoes](const char *nome, const QString &texto, int tag) {
        auto *b = new QPushButton(texto, painel);
        b->setObjectName(QLatin1String(nome));
        b->setProperty("Tag", tag);
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { btnManutencaoClick(tag); });
        return b;
    };
    btnManu10 = botao("btnManu10", QStringLiteral("Apagar todos os movimentos do mês corrente"), 10);
    btnManu20 = botao("btnManu20", QStringLiteral("Apagar todos os movimentos da firma corrente"), 20);
    btnManu30 = botao("btnManu30", QStringLiteral("Apagar completamente a firma corrente"), 30);
    btnManu40 = botao("btnManu40", QStringLiteral("Mover e renumerar movimentos"), 40);
    SpTBXButton1 = botao("SpTBXButton1", QStringLiteral("Apagar movimentos"), 50);
    // Shown in this edition of the program.
    SpTBXButtonCopiarTabAO =
        botao("SpTBXButtonCopiarTabAO", QStringLiteral("Copiar tabelas específicas de Angola"), 90);
    botoes->addStretch();
    layout->addWidget(painel, 1);
    layout->addLayout(CriarBotoesAba(aba, 3));
    return aba;
}

bool TFrameFirmas::ConfirmarPerigo()
{
    if (!AcessoSupervisor())
        return false;
    std::unique_ptr<TFormAvisoRed> local;
    TFormAvisoRed *aviso = dialogoPartilhado(FormAvisoRed, local);
    aviso->LimparMemo();
    aviso->LabelTitle2->setText(QStringLiteral("OPÇÃO PERIGOSA"));
    aviso->LabelTitle3->setText(QString());
    aviso->AdicionarLinha(QStringLiteral("<b>A opção que seleccionou é potencialmente perigosa</b>."));
    aviso->AdicionarLinha(
        QStringLiteral("<br><br>Tenha em atenção que a opção que seleccionou irá fazer alterações irreversíveis."));
    aviso->AdicionarLinha(
        QStringLiteral("<br><br>É recomendável que efectue uma <b>Cópia de Segurança</b> antes de continuar."));
    aviso->Confirmar = true;
    return aviso->Mostrar() == ui::ModalResult::Yes;
}

bool TFrameFirmas::ConfirmarApagar(int largura, const QString &pergunta, const QString &item)
{
    std::unique_ptr<TFormApagarItemSeguro> local;
    TFormApagarItemSeguro *dialogo = dialogoPartilhado(FormApagarItemSeguro, local);
    dialogo->resize(largura, dialogo->height());
    dialogo->LabelQuestion->setText(pergunta);
    dialogo->LabelItem->setText(item);
    dialogo->LabelDesc->setText(Contexto().NomeFirma);
    return dialogo->Mostrar() == ui::ModalResult::Yes;
}

void TFrameFirmas::btnManutencaoClick(int tag)
{
    if (AbrirFirma(0) != 1) {
        Mensagem(QStringLiteral("Não foi possível seleccionar a firma"), ui::MessageType::Error, ui::Button::Ok);
        SeleccionarAba(1);
        return;
    }
    if (!ConfirmarPerigo())
        return;
    switch (tag) {
    case 10:
    case 20:
        ApagarMovimentos(tag);
        break;
    case 30:
        ApagarAno();
        break;
    case 40:
    case 50:
    case 90: {
        const QString classe = tag == 40   ? QStringLiteral("TFormManuMoverRenumerar")
                               : tag == 50 ? QStringLiteral("TFormManuApagarMov")
                                           : QStringLiteral("TFormManuCopiarAngola");
        // Without its dialog the file is not taken from the other users.
        if (!OpcaoRegistada(classe)) {
            OpcaoExterna(QString(), tag);
            break;
        }
        if (!OpenFirmaDatabase(true)) {
            OpenFirmaTables(false);
            break;
        }
        const std::optional<int> resultado = ExecutarOpcaoRegistada(classe);
        if (tag == 90 && resultado.value_or(0) != 0)
            ReiniciarPrograma(window());
        break;
    }
    default:
        break;
    }
}

void TFrameFirmas::ApagarMovimentos(int tag)
{
    if (!DM)
        return;
    if (!OpenFirmaDatabase(true)) {
        // Nothing was done: the year stays open for normal use.
        OpenFirmaTables(false);
        return;
    }
    const bool doMes = tag == 10;
    const bool confirmado =
        doMes ? ConfirmarApagar(600, QStringLiteral("Deseja apagar TODOS os movimentos do MÊS ?"),
                                QStringLiteral("Apagar todos os movimentos do mês seleccionado da firma"))
              : ConfirmarApagar(550, QStringLiteral("Deseja apagar TODOS os movimentos ?"),
                                QStringLiteral("Apagar todos os movimentos do ano da firma"));
    int erros = 0;
    if (confirmado) {
        try {
            db::Database &firma = DM->DatabaseFirma.database();
            const int periodo = int(DM->tbFirCtr.asInteger(QStringLiteral("FMes")));
            ProgressoAProcessar progresso(
                QStringLiteral("Limpar os acumulados dos planos de contas"), 1,
                doMes ? QStringLiteral("Apagar movimentos e reintegrar os restantes") : QString(), 100);
            TrabalhoAProcessar limpar(progresso, 1);
            TrabalhoAProcessar linhas(progresso, 2);
            if (doMes)
                erros = ApagarMovimentosDoMesRegistado(firma, periodo, limiteIntermedias(), &limpar, &linhas);
            else
                ApagarTodosMovimentos(firma, &limpar);
        } catch (const db::Error &e) {
            Mensagem(QStringLiteral("A operação foi cancelada e nada foi alterado.\r\n\r\nMensagem de erro:\r\n\r\n") +
                         e.message(),
                     ui::MessageType::Error, ui::Button::Ok);
        } catch (const std::exception &e) {
            Mensagem(QStringLiteral("A operação foi cancelada e nada foi alterado.\r\n\r\nMensagem de erro:\r\n\r\n") +
                         QString::fromUtf8(e.what()),
                     ui::MessageType::Error, ui::Button::Ok);
        }
    }
    // The year goes back to normal use, whatever happened.
    OpenFirmaTables(false);
    if (erros > 0)
        Mensagem(TextoErrosReintegracao(), ui::MessageType::Warning, ui::Button::Ok);
}

void TFrameFirmas::ApagarAno()
{
    if (!DM)
        return;
    if (!ConfirmarApagar(550, QStringLiteral("Deseja apagar completamente esta firma ?"),
                         QStringLiteral("Apagar completamente o ano corrente da firma")))
        return;
    const ContextoFirma c = Contexto();
    DbConnection &ligacao = DM->DatabaseFirma;
    const QString caminho = ligacao.resolvedFileName();
    QCoreApplication::processEvents();
    ligacao.Disconnect();
    try {
        // Taken exclusively before it goes: a file another program has
        // open is not pulled from under it.
        ApagarFicheiroAno(caminho);
    } catch (const db::Error &e) {
        const QString motivo =
            e.kind() == db::Error::Kind::ExclusiveRefused ? QString::fromUtf8(kTextoAcessoExclusivo) : e.message();
        Mensagem(QStringLiteral("Não foi possível apagar o ficheiro da firma:\r\n   ") +
                     QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()) + QStringLiteral("\r\n\r\n") +
                     motivo,
                 ui::MessageType::Error, ui::Button::Ok);
        OpenFirmaTables(false);
        return;
    }
    QCoreApplication::processEvents();
    try {
        db::Database &comum = DM->DatabaseComum.database();
        MarcarAnoApagado(comum, c.FirmaActual, c.AnoActual);
        DM->tbFirCtr.refresh();
        if (TodosOsAnosApagados(comum, c.FirmaActual) &&
            Mensagem(QStringLiteral("Deseja apagar a firma da lista de firmas ?"), ui::MessageType::Confirmation,
                     ui::Button::Yes | ui::Button::No) == ui::ModalResult::Yes) {
            if (DM->tbFirmas.locate({QStringLiteral("FirNumero")}, {c.FirmaActual}))
                DM->tbFirmas.remove();
        }
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
    SeleccionarAba(1);
}
