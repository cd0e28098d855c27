/*
 * Runs the program's update check against a local HTTP server and looks at what it returns, tells
 * the user, requests, leaves on disk and starts. The check fetches a version file, offers a newer
 * build, downloads the installer and its signature, announces the closing and starts the
 * installer. The tests complete that path or break it off through what the server serves and what
 * the scripted user answers, so both must be set up before the check is called. The status
 * mapping, its texts and the progress window are also tested alone.
 */
#include "core/update/estado_descarga.h"
#include "core/update/janela_descarga.h"
#include "core/update/programa_assinado.h"
#include "core/update/web_update.h"
#include "support/scoped_install.h"
#include "update_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>

using Behaviour = LocalHttpServer::Behaviour;
using namespace EstadoDescarga;

namespace
{

const QString kIni = QStringLiteral("/download/iPelkoSNC.ini");
const QString kExe = QStringLiteral("/download/iPelkoSNC.exe");
const QString kSig = QStringLiteral("/download/iPelkoSNC.exe.sig");
const QByteArray kInstalador = "#!/bin/sh\necho 'PelkoSNC 8.2.0'\n";
const QString kEncerrar =
    QStringLiteral("O programa irá agora ser encerrado para continuar com a instalação da nova versão.");

// Version and date are fixed, so the build number is what sets the cases apart.
QByteArray ficheiroVersao(const char *build)
{
    return QByteArray("[Version Control]\r\nBuild=") + build + "\r\nVersion=8.2.0\r\nDate=15/06/2015\r\n";
}

class Actualizacao : public DescargasTest
{
protected:
    // Plays an installed build 20150301, version 8.1.11, so that the served build decides whether
    // there is an offer. The call does not return until the check has ended, and gives an
    // EstadoDescarga status.
    int verificar()
    {
        return VerificarActualizacao(nullptr, 20150301, true, QStringLiteral("System/Update"),
                                     QStringLiteral("iPelkoSNC"), QStringLiteral("01/03/2015"),
                                     QStringLiteral("8.1.11"), servidor);
    }
    void publicarNovaVersao() { http.serve(kIni, ficheiroVersao("20150615")); }
};

} // namespace

TEST_F(Actualizacao, TheSameOrAnOlderBuildOffersNothing)
{
    // The third file names version 9.0 but no build, and still offers nothing: the build number
    // decides, not the version text.
    const std::pair<const char *, QByteArray> casos[] = {
        {"same build", ficheiroVersao("20150301")},
        {"older build", ficheiroVersao("20140101")},
        {"no build key", QByteArray("[Version Control]\nVersion=9.0\n")},
        {"not a version file", QByteArray("<html><body>Erro</body></html>")},
    };
    for (const auto &[nome, versao] : casos) {
        SCOPED_TRACE(nome);
        respostas->clear();
        http.serve(kIni, versao);
        // The installer is available in each case, so its absence from the requests below shows
        // that the check stopped by itself.
        publicarPrograma(kExe, kInstalador, chave);

        EXPECT_EQ(verificar(), SemVersaoNova);
        ASSERT_EQ(respostas->messages.size(), 1u);
        EXPECT_EQ(respostas->messages[0].text, QStringLiteral("Não existe nenhuma versão nova neste momento."));
        EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Information);
    }
    EXPECT_FALSE(http.requests().contains(kExe));
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
}

TEST_F(Actualizacao, ANewerBuildIsOfferedAndNoEndsTheCheck)
{
    publicarNovaVersao();
    publicarPrograma(kExe, kInstalador, chave);
    respostas->answers.push_back(ui::ModalResult::No);

    EXPECT_EQ(verificar(), Cancelado);

    ASSERT_EQ(respostas->messages.size(), 1u);
    // The running version and date come from the arguments in verificar(), the offered ones from
    // the served file.
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("Encontra-se disponível uma nova versão do programa:\r\n\r\n"
                                                          "    Versão em execução: 8.1.11 de 01/03/2015\r\n\r\n"
                                                          "         Versão disponível: 8.2.0 de 15/06/2015\r\n\r\n"
                                                          "      Deseja fazer o download da nova versão ?"));
    EXPECT_EQ(respostas->messages[0].buttons, ui::Button::Yes | ui::Button::No);
    EXPECT_EQ(http.requests(), QStringList{kIni});
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
}

TEST_F(Actualizacao, ASignedInstallerIsStartedFromTheVerifiedBytes)
{
    publicarNovaVersao();
    publicarPrograma(kExe, kInstalador, chave);
    // Yes takes the offer and Ok accepts the closing notice; the answers are used in this order.
    respostas->answers = {ui::ModalResult::Yes, ui::ModalResult::Ok};

    EXPECT_EQ(verificar(), InstaladorIniciado);

    EXPECT_EQ(http.requests(), (QStringList{kIni, kExe, kSig}));
    EXPECT_EQ(textosMostrados().value(1), kEncerrar);
    EXPECT_EQ(programaIniciado(), kInstalador);
    // What is started lies under pastaExecucao, not in System/Update, where the downloaded files
    // stay behind.
    EXPECT_TRUE(ligacoes->iniciados.first().startsWith(servidor.pastaExecucao));
    EXPECT_EQ(ficheirosEm(QStringLiteral("System/Update")),
              (QStringList{QStringLiteral("iPelkoSNC.exe"), QStringLiteral("iPelkoSNC.exe.sig"),
                           QStringLiteral("iPelkoSNC.ini")}));
}

TEST_F(Actualizacao, DecliningTheCloseStartsNothing)
{
    publicarNovaVersao();
    publicarPrograma(kExe, kInstalador, chave);
    // The same path as a successful update up to the closing notice, where Cancel ends it with the
    // same status as declining the offer.
    respostas->answers = {ui::ModalResult::Yes, ui::ModalResult::Cancel};

    EXPECT_EQ(verificar(), Cancelado);
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
}

// Whatever goes wrong with the installer, the user is told, nothing is
// started and no installer is left to be run later.
TEST_F(Actualizacao, AnInstallerThatFailsStartsNothingAndIsNotKept)
{
    // A second key, so that the installer does carry a signature, but not one made with the key
    // the check accepts.
    const SigningKey outro;
    struct Caso {
        const char *nome;
        std::function<void()> publicar;
        int estado;
    };
    const std::vector<Caso> casos = {
        {"signed by another key", [&] { publicarPrograma(kExe, kInstalador, outro); }, VerificacaoFalhou},
        {"no signature", [&] { http.serve(kExe, kInstalador); }, VerificacaoFalhou},
        {"signature of other bytes",
         [&] {
             // Signed with the right key, but over other bytes than those served.
             http.serve(kExe, kInstalador);
             http.serve(kSig, chave.sign("outro programa"));
         },
         VerificacaoFalhou},
        {"closed half way",
         [&] {
             // The signature served with it is right for the whole installer, so the interrupted
             // transfer is what fails.
             http.serve(kExe, {200, kInstalador, Behaviour::Truncate});
             http.serve(kSig, chave.sign(kInstalador));
         },
         ErroLeitura},
        {"stalls half way",
         [&] {
             http.serve(kExe, {200, kInstalador, Behaviour::Stall});
             http.serve(kSig, chave.sign(kInstalador));
         },
         ErroLeitura},
        {"never answers",
         [&] {
             // No byte arrives here, so this counts as no connection, whereas the stall above has
             // delivered part of the file and counts as a read error.
             http.serve(kExe, {200, kInstalador, Behaviour::NeverAnswer});
         },
         SemLigacao},
        {"server error",
         [&] {
             http.serve(kExe, {500, "erro", Behaviour::Normal});
         },
         OrigemNaoEncontrada},
        {"empty", [&] { http.serve(kExe, QByteArray()); }, ComprimentoZero},
    };
    publicarNovaVersao();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Without the removal, files from the case before would still be served, and "no
        // signature" would find the signature made with outro.
        http.remove(kExe);
        http.remove(kSig);
        c.publicar();
        respostas->clear();
        // The second answer goes to the error message, since the closing notice is not reached.
        respostas->answers = {ui::ModalResult::Yes, ui::ModalResult::Ok};

        EXPECT_EQ(verificar(), c.estado);

        ASSERT_EQ(respostas->messages.size(), 2u);
        EXPECT_EQ(respostas->messages[1].text, MensagemDoEstado(c.estado, servidor.servidor)->texto);
        EXPECT_EQ(respostas->messages[1].type, ui::MessageType::Error);
        EXPECT_TRUE(ligacoes->iniciados.isEmpty());
        // The version file stays, while the installer and its signature must be gone.
        EXPECT_EQ(ficheirosEm(QStringLiteral("System/Update")), QStringList{QStringLiteral("iPelkoSNC.ini")});
    }
}

TEST_F(Actualizacao, AServerThatCannotBeReachedLeavesNoVersionFile)
{
    // Port 0 lets the system choose a free port. Closing the server again leaves an address on
    // which nothing listens, so the connection fails.
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost, 0));
    servidor.servidor = QStringLiteral("http://127.0.0.1:%1").arg(fechado.serverPort());
    fechado.close();

    EXPECT_EQ(verificar(), SemLigacao);

    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("Não foi possível conectar a\r\n") + servidor.servidor +
                                               QStringLiteral("\r\n\r\nPor favor tente mais tarde."));
    EXPECT_TRUE(ficheirosEm(QStringLiteral("System/Update")).isEmpty());
}

TEST_F(Actualizacao, AServerThatIsNotAWebAddressIsNeverFetched)
{
    const QString local = QDir(pasta.path()).filePath(QStringLiteral("PelkoSNC.ini"));
    // The # at the end turns whatever path is appended later into a URL fragment, so the first
    // address would name the local file itself. The second has a scheme other than HTTP and the
    // third has none.
    for (const QString &endereco : {QStringLiteral("file://") + local + QLatin1Char('#'),
                                    QStringLiteral("ftp://127.0.0.1"), QStringLiteral("127.0.0.1:8080")}) {
        SCOPED_TRACE(endereco.toStdString());
        respostas->clear();
        servidor.servidor = endereco;

        EXPECT_EQ(verificar(), EnderecoRecusado);

        ASSERT_EQ(respostas->messages.size(), 1u);
        const QString texto = respostas->messages[0].text;
        EXPECT_TRUE(texto.contains(QStringLiteral("\"Servidor de actualizações\""))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(endereco)) << texto.toStdString();
        EXPECT_TRUE(ficheirosEm(QStringLiteral("System/Update")).isEmpty());
    }
}

TEST_F(Actualizacao, AFileLargerThanTheProgramTakesIsRefusedWithItsSize)
{
    // 4000 bytes over the limit for control files, so the received size and the limit appear in
    // the text as different numbers.
    const QByteArray grande(kTamanhoMaximoControlo + 4000, 'x');
    http.serve(kIni, grande);

    EXPECT_EQ(verificar(), TamanhoRecusado);

    ASSERT_EQ(respostas->messages.size(), 1u);
    const QString texto = respostas->messages[0].text;
    // The sizes are expected in the Portuguese format, whatever the locale of the machine running
    // the test.
    const QLocale local(QLocale::Portuguese, QLocale::Portugal);
    EXPECT_TRUE(texto.contains(QStringLiteral("iPelkoSNC.ini"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("maior do que o programa aceita"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(local.toString(grande.size()) + QStringLiteral(" bytes"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(local.toString(kTamanhoMaximoControlo) + QStringLiteral(" bytes")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("tente mais tarde"))) << texto.toStdString();
    EXPECT_TRUE(ficheirosEm(QStringLiteral("System/Update")).isEmpty());
}

TEST(EstadoDescarga, AFileOfUnknownSizeIsSaidToBeLargerThanTheMaximum)
{
    // -1 means the size is not known, so the text can say no more than that it exceeds the maximum
    // of 1024 bytes.
    const QString texto = TextoTamanhoRecusado(QStringLiteral("iPelkoSNC.exe"), -1, 1024);
    EXPECT_TRUE(texto.contains(QStringLiteral("tem mais de ")) && texto.contains(QStringLiteral(" (1024 bytes)")))
        << texto.toStdString();
}

TEST_F(Actualizacao, CancelInTheProgressWindowEndsSilently)
{
    publicarNovaVersao();
    // The server never answers, so the download cannot complete and the cancel is what ends it.
    // The cancel has to be arranged before verificar(), which returns when the check is over.
    http.serve(kExe, {200, kInstalador, Behaviour::NeverAnswer});
    cancelarAoPedir(kExe);
    respostas->answers = {ui::ModalResult::Yes};

    EXPECT_EQ(verificar(), Cancelado);

    EXPECT_EQ(respostas->messages.size(), 1u); // the offer only
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_EQ(ficheirosEm(QStringLiteral("System/Update")), QStringList{QStringLiteral("iPelkoSNC.ini")});
}

// The installer is checked again when it is started: one replaced while
// the user read the closing notice is refused.
TEST_F(Actualizacao, AnInstallerChangedBeforeItsStartIsRefused)
{
    // Overwrites the downloaded installer at the moment the closing notice is shown, which is
    // after the download was accepted and before the installer is started.
    class TrocaInstalador : public ScriptedInteraction
    {
    public:
        QString instalador;
        ui::ModalResult message(const ui::MessageRequest &pedido) override
        {
            if (pedido.text == kEncerrar)
                SigningKey::write(instalador, "#!/bin/sh\necho outro\n");
            return ScriptedInteraction::message(pedido);
        }
    };
    auto troca = std::make_unique<TrocaInstalador>();
    troca->instalador = pasta.filePath(QStringLiteral("System/Update/iPelkoSNC.exe"));
    troca->answers = {ui::ModalResult::Yes, ui::ModalResult::Ok};
    // Kept because the move below gives the object away; valid while instalada lives. It records
    // this test's messages in place of respostas.
    TrocaInstalador *registo = troca.get();
    const ScopedInstall<std::unique_ptr<ui::Interaction>> instalada(ui::installInteraction, std::move(troca));
    publicarNovaVersao();
    publicarPrograma(kExe, kInstalador, chave);

    const int estado = verificar();

    EXPECT_EQ(estado, VerificacaoFalhou);
    EXPECT_EQ(registo->lastMessage(), MensagemDoEstado(VerificacaoFalhou, servidor.servidor)->texto);
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    // The refused file must also be removed, not left in System/Update.
    EXPECT_FALSE(QFile::exists(registo->instalador));
}

TEST(EstadoDescarga, EachEndOfADownloadHasItsStatus)
{
    using net::DownloadStatus;
    // For a timeout the bytes received decide: with 0 there was no answer and the status is
    // SemLigacao, with 10 the transfer broke off and it is ErroLeitura. The other rows depend on
    // the download status.
    const struct {
        DownloadStatus estado;
        qint64 recebidos;
        int esperado;
    } casos[] = {
        {DownloadStatus::Ok, 10, NadaReportado},
        {DownloadStatus::Cancelled, 10, Cancelado},
        {DownloadStatus::ConnectionFailed, 0, SemLigacao},
        {DownloadStatus::TimedOut, 0, SemLigacao},
        {DownloadStatus::TimedOut, 10, ErroLeitura},
        {DownloadStatus::NotFound, 0, NaoExisteNoServidor},
        {DownloadStatus::HttpError, 0, OrigemNaoEncontrada},
        {DownloadStatus::Empty, 0, ComprimentoZero},
        {DownloadStatus::Truncated, 10, ErroLeitura},
        {DownloadStatus::TargetNotWritable, 0, DestinoNaoGravavel},
        {DownloadStatus::WriteFailed, 10, ErroEscrita},
        {DownloadStatus::TooLarge, 10, TamanhoRecusado},
    };
    for (const auto &c : casos) {
        net::DownloadResult r;
        r.status = c.estado;
        r.received = c.recebidos;
        EXPECT_EQ(EstadoDaDescarga(r), c.esperado) << net::toString(c.estado).toStdString();
    }
    // Statuses that end silently.
    for (const int e : {NadaReportado, InstaladorIniciado, Cancelado})
        EXPECT_FALSE(MensagemDoEstado(e, QString())) << e;
}

TEST(UpdateDownloadWindow, WhileRunningItCancelsAndOnceEndedItClosesOrOpensTheFile)
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(QStringLiteral("iPelkoSNC.exe"));
    // One pass for a download that ended incomplete and one for a complete one.
    for (const bool completa : {false, true}) {
        SCOPED_TRACE(completa);
        LigacoesGravadasGuard ligacoes;
        // The test plays the download by calling ACopiar() and Terminada() itself; no server is
        // involved.
        JanelaDescarga janela(QUrl(QStringLiteral("https://exemplo.pt/download/iPelkoSNC.exe")), destino);
        int cancelamentos = 0;
        QObject::connect(&janela, &JanelaDescarga::cancelar, [&] { ++cancelamentos; });
        janela.show();
        EXPECT_TRUE(janela.BtnAbrirFicheiro->isHidden());
        // While the download runs, the click just emits cancelar, and the window stays open until
        // it is told of the end.
        janela.BtnCancelar->click();
        EXPECT_EQ(cancelamentos, 1);
        EXPECT_TRUE(janela.isVisible());

        janela.ACopiar();
        EXPECT_EQ(janela.BarraProgresso->format(), QStringLiteral("A copiar"));
        janela.Terminada(completa);
        EXPECT_EQ(janela.BtnCancelar->text(), QStringLiteral("Fechar"));
        EXPECT_EQ(janela.BtnAbrirFicheiro->isVisible(), completa);
        EXPECT_EQ(janela.BtnAbrirPasta->isVisible(), completa);
        if (completa) {
            EXPECT_EQ(janela.BtnAbrirFicheiro->text(), QStringLiteral("Abrir ficheiro"));
            EXPECT_EQ(janela.BtnAbrirPasta->text(), QStringLiteral("Abrir pasta"));
            janela.BtnAbrirFicheiro->click();
            janela.BtnAbrirPasta->click();
            // The file comes first and then the folder that holds it, both as local file URLs.
            EXPECT_EQ(ligacoes.gravadas->urls,
                      (std::vector<QUrl>{QUrl::fromLocalFile(destino), QUrl::fromLocalFile(pasta.path())}));
        }
        // After the end the same button closes the window and must not emit cancelar again, so the
        // count stays at 1.
        janela.BtnCancelar->click();
        EXPECT_EQ(cancelamentos, 1);
        EXPECT_FALSE(janela.isVisible());
    }
}
