#include "core/help/enderecos_fabricante.h"
#include "core/support/acesso_remoto.h"
#include "core/support/form_about.h"
#include "core/update/estado_descarga.h"
#include "platform/text/ini_file.h"
#include "update_fixture.h"

#include <QDate>
#include <QLabel>
#include <QTcpServer>

using namespace EstadoDescarga;

namespace
{

const QString kCaminho = QStringLiteral("/download/PelkoTeamViewerQS.exe");
const QByteArray kPrograma = "#!/bin/sh\necho suporte\n";
const QString kExecutar = QStringLiteral("&Executar o programa de suporte remoto");
const QString kDescarregar = QStringLiteral("Fazer o download e &Executar o programa");

class SuporteRemoto : public DescargasTest
{
protected:
    void SetUp() override
    {
        DescargasTest::SetUp();
        dialogo = std::make_unique<TAcessoRemoto>();
        dialogo->Servidor = [this] { return servidor; };
        dialogo->Esperar = [this](int ms) { esperas << ms; };
    }
    void TearDown() override
    {
        dialogo.reset();
        DescargasTest::TearDown();
    }
    void executar()
    {
        dialogo->FormShow();
        dialogo->BtnExecClick();
    }
    QString noSistema() const { return pasta.filePath(TAcessoRemoto::kProgramaSistema); }

    std::unique_ptr<TAcessoRemoto> dialogo;
    QList<int> esperas;
};

} // namespace

TEST_F(SuporteRemoto, AnInstalledCopyIsStartedWithoutADownload)
{
    ASSERT_TRUE(chave.writeSigned(pasta.filePath(TAcessoRemoto::kPrograma), kPrograma));

    dialogo->FormShow();
    EXPECT_FALSE(dialogo->Descarregar);
    EXPECT_EQ(dialogo->BtnExec->text(), kExecutar);
    EXPECT_EQ(dialogo->LabelAppName->text(), QStringLiteral("PelkoSNC"));
    dialogo->BtnExecClick();

    EXPECT_TRUE(http.requests().isEmpty());
    EXPECT_EQ(programaIniciado(), kPrograma);
    EXPECT_EQ(esperas, (QList<int>{500, 2000}));
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_EQ(dialogo->result(), QDialog::Accepted);
}

TEST_F(SuporteRemoto, ADownloadedProgramIsStartedWhenItsSignatureVerifies)
{
    publicarPrograma(kCaminho, kPrograma, chave);

    dialogo->FormShow();
    EXPECT_TRUE(dialogo->Descarregar);
    EXPECT_EQ(dialogo->BtnExec->text(), kDescarregar);
    dialogo->BtnExecClick();

    EXPECT_EQ(http.requests(), (QStringList{kCaminho, kCaminho + QStringLiteral(".sig")}));
    EXPECT_EQ(programaIniciado(), kPrograma);
    EXPECT_TRUE(QFile::exists(noSistema()));
    EXPECT_TRUE(respostas->messages.empty());
}

// A program whose signature does not verify is never started: a fresh
// download is deleted; a copy that was already there is refused every
// time it would be started.
TEST_F(SuporteRemoto, AProgramThatFailsItsCheckIsNeverStarted)
{
    const SigningKey outro;
    publicarPrograma(kCaminho, kPrograma, outro);
    executar();
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_FALSE(QFile::exists(noSistema()));
    ASSERT_EQ(respostas->messages.size(), 1u);
    const QString recusa = respostas->messages[0].text;
    EXPECT_TRUE(recusa.contains(QStringLiteral("assinatura digital"))) << recusa.toStdString();

    respostas->clear();
    ASSERT_TRUE(outro.writeSigned(noSistema(), kPrograma));
    executar();
    executar();
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_TRUE(QFile::exists(noSistema()));
    EXPECT_EQ(respostas->messages.size(), 2u);
    EXPECT_EQ(respostas->lastMessage(), recusa);

    respostas->clear();
    ASSERT_TRUE(QFile::remove(noSistema() + QStringLiteral(".sig")));
    executar();
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_EQ(respostas->lastMessage(), recusa);
}

// The settings file lies beside the program where every user can write
// it: a key named there trusts nothing, only the key built into the
// program does. The server may still come from the settings.
TEST_F(SuporteRemoto, AKeyNamedOnlyInTheSettingsIsNeverTrusted)
{
    const SigningKey intruso;
    const QString seccao = QStringLiteral("Sistema e Interface");
    ASSERT_TRUE(FicheiroConfiguracao->writeString(seccao, QStringLiteral("Chave pública de assinatura.."),
                                                  intruso.publicKeyText()));
    ASSERT_TRUE(FicheiroConfiguracao->writeString(seccao, QStringLiteral("Servidor de actualizações...."),
                                                  http.baseUrl().toString()));
    const ServidorDescargas definicoes = ServidorDescargas::DasDefinicoes();
    EXPECT_EQ(definicoes.servidor, http.baseUrl().toString());
    EXPECT_EQ(QString::fromLatin1(definicoes.chavePublica.toBase64()), ChavePublicaAssinatura());
    EXPECT_NE(definicoes.chavePublica, intruso.publicKey());

    dialogo->Servidor = [this] {
        ServidorDescargas s = ServidorDescargas::DasDefinicoes();
        s.pastaExecucao = servidor.pastaExecucao;
        return s;
    };
    // Planted beside the program, and offered again by the server.
    ASSERT_TRUE(intruso.writeSigned(noSistema(), kPrograma));
    executar();
    ASSERT_TRUE(QFile::remove(noSistema()));
    publicarPrograma(kCaminho, kPrograma, intruso);
    executar();
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_FALSE(QFile::exists(noSistema()));
    ASSERT_EQ(respostas->messages.size(), 2u);
    for (const auto &m : respostas->messages)
        EXPECT_TRUE(m.text.contains(QStringLiteral("assinatura digital"))) << m.text.toStdString();
}

TEST_F(SuporteRemoto, WithoutProgramOrConnectionTheSupportPageOpens)
{
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost, 0));
    servidor.servidor = QStringLiteral("http://127.0.0.1:%1").arg(fechado.serverPort());
    fechado.close();

    executar();

    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, MensagemDoEstado(SemLigacao, servidor.servidor)->texto);
    ASSERT_EQ(ligacoes->urls.size(), 1u);
    EXPECT_EQ(ligacoes->urls[0], UrlFabricante(QStringLiteral("/suporte/suporteremoto.htm")));
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
    EXPECT_TRUE(ficheirosEm(QStringLiteral("System/Data")).filter(QStringLiteral("PelkoTeamViewerQS")).isEmpty());
}

TEST_F(SuporteRemoto, ACancelledDownloadSaysNothingAndOpensThePage)
{
    http.serve(kCaminho, {200, kPrograma, LocalHttpServer::Behaviour::NeverAnswer});
    cancelarAoPedir(kCaminho);

    executar();

    EXPECT_EQ(dialogo->Estado, Cancelado);
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_EQ(ligacoes->urls.size(), 1u);
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());
}

TEST_F(SuporteRemoto, TheAboutBoxShowsTitleVersionAndDate)
{
    TFormAbout acerca;
    acerca.FormShow();
    const QString ano = QString::number(QDate::currentDate().year());
    EXPECT_EQ(acerca.windowTitle(), QStringLiteral("Acerca do PelkoSNC . . ."));
    EXPECT_EQ(acerca.LabelFullName->text(), ID->NomePrograma);
    EXPECT_EQ(acerca.LabelVersion->text(), QStringLiteral("Versão 8.1.11"));
    EXPECT_EQ(acerca.LabelVerDate->text(), QStringLiteral("01/03/2015"));
    EXPECT_TRUE(acerca.LabelCopyright->text().endsWith(ano));
    EXPECT_TRUE(acerca.LabelCopyDate->text().endsWith(ano));

    RegistarAcerca();
    ExecutarOpcaoRegistada(QStringLiteral("TFormAbout"));
    RegistarOpcao(QStringLiteral("TFormAbout"), {});
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_EQ(respostas->shownDialogs[0].className, QStringLiteral("TFormAbout"));
}
