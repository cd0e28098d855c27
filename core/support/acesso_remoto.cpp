#include "core/support/acesso_remoto.h"

#include "core/database/program_paths.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "core/update/estado_descarga.h"
#include "core/update/janela_descarga.h"
#include "core/update/programa_assinado.h"
#include "core/update/servidor_descargas.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

TAcessoRemoto *AcessoRemoto = nullptr;

const QString TAcessoRemoto::kPrograma = QStringLiteral("PelkoTeamViewerQS.exe");
const QString TAcessoRemoto::kProgramaSistema = QStringLiteral("System/Data/PelkoTeamViewerQS.exe");

namespace
{

const QString kClasse = QStringLiteral("TAcessoRemoto");
const QString kPaginaSuporte = QStringLiteral("/suporte/suporteremoto.htm");

QLabel *texto(const QString &html, QWidget *parent)
{
    auto *l = new QLabel(html, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    return l;
}

} // namespace

TAcessoRemoto::TAcessoRemoto(QWidget *parent) : QDialog(parent)
{
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral(" Acesso remoto ..."));

    LabelAppName = new QLabel(this);
    LabelAppName->setObjectName(QStringLiteral("LabelAppName"));
    QFont titulo = LabelAppName->font();
    titulo.setPointSize(titulo.pointSize() + 6);
    titulo.setBold(true);
    LabelAppName->setFont(titulo);
    auto *programa = new QLabel(QStringLiteral("PelkoTeamViewerQS"), this);
    auto *suporte = new QLabel(QStringLiteral("Suporte Remoto On-line"), this);

    auto *explicacao =
        texto(QStringLiteral("<p>Através do suporte remoto on-line, os técnicos da Tremonvalde podem aceder ao seu "
                             "computador para o ajudar a resolver um problema ou a utilizar o programa, vendo o mesmo "
                             "ecrã que o utilizador.</p>"
                             "<p>O acesso é feito com uma versão personalizada do <b>TeamViewer</b>, um programa de "
                             "assistência remota utilizado por milhões de pessoas em todo o mundo. Ao executá-lo, o "
                             "programa mostra um número de identificação e uma palavra-passe que deve comunicar ao "
                             "técnico, por telefone.</p>"),
              this);
    auto *seguranca = new QGroupBox(QStringLiteral("Política de segurança"), this);
    auto *textoSeguranca =
        texto(QStringLiteral("<p>O programa de acesso remoto está assinado digitalmente pelo fabricante e a assinatura "
                             "é verificada sempre que é executado: um ficheiro alterado ou de outra origem nunca é "
                             "executado.</p>"
                             "<p>O acesso termina logo que o programa seja fechado e cada novo acesso exige uma nova "
                             "palavra-passe, que só o utilizador pode dar.</p>"
                             "<p>O programa utilizado é o TeamViewer QuickSupport "
                             "(<a href=\"https://www.teamviewer.com/\">www.teamviewer.com</a>).</p>"),
              seguranca);
    auto *layoutSeguranca = new QVBoxLayout(seguranca);
    layoutSeguranca->addWidget(textoSeguranca);

    LabelSuporte = new QLabel(this);
    LabelSuporte->setObjectName(QStringLiteral("LabelSuporte"));
    LabelSuporte->setTextFormat(Qt::RichText);
    for (QLabel *l : {explicacao, textoSeguranca})
        connect(l, &QLabel::linkActivated, this, [](const QString &url) { AbrirLigacao(QUrl(url)); });
    // The support page's address comes from the settings.
    connect(LabelSuporte, &QLabel::linkActivated, this, [] { AbrirPaginaFabricante(kPaginaSuporte); });

    SpTBXButton1 = new QPushButton(QStringLiteral("&Cancelar"), this);
    SpTBXButton1->setObjectName(QStringLiteral("SpTBXButton1"));
    BtnExec = new QPushButton(this);
    BtnExec->setObjectName(QStringLiteral("BtnExec"));
    BtnExec->setDefault(true);
    connect(SpTBXButton1, &QPushButton::clicked, this, &TAcessoRemoto::SpTBXButton1Click);
    connect(BtnExec, &QPushButton::clicked, this, &TAcessoRemoto::BtnExecClick);

    // The support page's address on a line of its own: beside the buttons
    // it would leave them too little room for their captions.
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnExec);
    botoes->addWidget(SpTBXButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelAppName);
    layout->addWidget(programa);
    layout->addWidget(suporte);
    layout->addWidget(explicacao);
    layout->addWidget(seguranca);
    layout->addWidget(LabelSuporte);
    layout->addLayout(botoes);
    setMinimumWidth(520);

    Servidor = [] { return ServidorDescargas::DasDefinicoes(); };
    Esperar = [](int ms) {
        QApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(ms));
    };

    m_instancia.Tomar(AcessoRemoto, this, kClasse, AccaoDialogoModal(this));
}

void TAcessoRemoto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

QString TAcessoRemoto::ProgramaInstalado() const
{
    for (const QString &p : {kProgramaSistema, kPrograma}) {
        const QString caminho = NaPastaDoPrograma(p);
        if (QFileInfo::exists(caminho))
            return caminho;
    }
    return QString();
}

void TAcessoRemoto::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    LabelAppName->setText(ID ? ID->CodigoPrograma : QString());
    const QUrl pagina = UrlFabricante(kPaginaSuporte);
    LabelSuporte->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                              .arg(pagina.toString(QUrl::FullyEncoded), pagina.host() + kPaginaSuporte));
    Descarregar = ProgramaInstalado().isEmpty();
    BtnExec->setText(Descarregar ? QStringLiteral("Fazer o download e &Executar o programa")
                                 : QStringLiteral("&Executar o programa de suporte remoto"));
}

void TAcessoRemoto::MostrarErroCopia()
{
    if (Estado == EstadoDescarga::VerificacaoFalhou) {
        Mensagem(QStringLiteral("O programa de suporte remoto não passou na verificação da assinatura digital "
                                "do fabricante.\r\n\r\nO programa não foi executado."),
                 ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    MostrarErroActualizacao(Estado, Servidor().servidor);
}

void TAcessoRemoto::AbrirPaginaSuporte()
{
    AbrirPaginaFabricante(kPaginaSuporte);
}

void TAcessoRemoto::BtnExecClick()
{
    const ServidorDescargas servidor = Servidor();
    const QString descarregado = NaPastaDoPrograma(kProgramaSistema);
    bool acabadoDeDescarregar = false;
    if (Descarregar) {
        Estado = EstadoDescarga::NadaReportado;
        try {
            files::Folder::make(QFileInfo(descarregado).path());
        } catch (const files::Error &) {
            // The download below says why nothing could be written there.
        }
        Estado = DescarregarProgramaAssinado(this, QStringLiteral("/download/") + kPrograma, descarregado, servidor);
        acabadoDeDescarregar = Estado < 0;
        if (Estado >= 0) {
            MostrarErroCopia();
            if (Estado == EstadoDescarga::VerificacaoFalhou) {
                done(QDialog::Rejected);
                return;
            }
        }
    }

    const QString programa = ProgramaInstalado();
    if (programa.isEmpty()) {
        AbrirPaginaSuporte();
        done(QDialog::Rejected);
        return;
    }
    auto recusar = [&] {
        if (acabadoDeDescarregar && programa == descarregado)
            ApagarProgramaDescarregado(programa);
        Estado = EstadoDescarga::VerificacaoFalhou;
        MostrarErroCopia();
        done(QDialog::Rejected);
    };
    if (!AssinaturaValida(programa, servidor)) {
        recusar();
        return;
    }

    ArranqueAssinado arranque;
    {
        EsperaACalcular espera(QStringLiteral("A Carregar o PelkoTeamViewerQS"), 400);
        Esperar(500);
        hide();
        QApplication::processEvents();
        arranque = IniciarProgramaAssinado(programa, servidor);
        if (arranque == ArranqueAssinado::Iniciado)
            Esperar(2000);
    }
    if (arranque == ArranqueAssinado::AssinaturaInvalida) {
        recusar();
        return;
    }
    if (arranque == ArranqueAssinado::NaoIniciado) {
        Estado = EstadoDescarga::ArranqueFalhou;
        MostrarErroCopia();
        done(QDialog::Rejected);
        return;
    }
    done(QDialog::Accepted);
}

void TAcessoRemoto::SpTBXButton1Click()
{
    done(QDialog::Rejected);
}
