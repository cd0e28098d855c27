#include "core/companies/form_firma_nova.h"
#include "core/companies/frame_firmas.h"
#include "core/help/topicos_ajuda.h"
#include "core/main_window/tecla_ajuda.h"
#include "core/users/form_tab_users.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/entry/form_lancamentos_opcoes.h"
#include "main_window_support.h"
#include "reports/dialogs/form_mapa_balancetes.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace
{

struct Seccao {
    QString titulo;
    qsizetype caracteres = 0;
};

struct FicheiroAjuda {
    QString lingua;
    std::map<QString, Seccao> seccoes; // by anchor
    QStringList ligacoes;              // the anchors its own links point at
    QString erro;
};

FicheiroAjuda lerAjuda(const QString &caminho)
{
    FicheiroAjuda a;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        a.erro = f.errorString();
        return a;
    }
    QXmlStreamReader xml(&f);
    QString actual;
    QString elemento;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            elemento = xml.name().toString();
            if (elemento == QLatin1String("html"))
                a.lingua = xml.attributes().value(QLatin1String("lang")).toString();
            else if (elemento == QLatin1String("section"))
                actual = xml.attributes().value(QLatin1String("id")).toString();
            else if (elemento == QLatin1String("a")) {
                const QString destino = xml.attributes().value(QLatin1String("href")).toString();
                if (destino.startsWith(QLatin1Char('#')))
                    a.ligacoes << destino.mid(1);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("section"))
                actual.clear();
            break;
        case QXmlStreamReader::Characters:
            if (!actual.isEmpty()) {
                Seccao &s = a.seccoes[actual];
                if (elemento == QLatin1String("h2") && s.titulo.isEmpty())
                    s.titulo = xml.text().toString().trimmed();
                s.caracteres += xml.text().trimmed().size();
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        a.erro = xml.errorString() + QStringLiteral(" (linha %1)").arg(xml.lineNumber());
    return a;
}

// The program's source files.
QStringList fontesDoPrograma()
{
    QStringList fontes;
    for (const char *pasta : {"app", "core", "ledger", "reports", "exchange"}) {
        QDirIterator it(QStringLiteral(PELKO_SOURCE_DIR "/") + QLatin1String(pasta),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            fontes << it.next();
    }
    return fontes;
}

// Every topic the program's code names: the literals of the statements
// that open or give a topic, and the topic that the shared report and
// export dialogs receive after their header.
std::map<QString, QString> topicosNoCodigo()
{
    static const QRegularExpression literal(QStringLiteral(R"re("([^"\\]*)")re"));
    static const QRegularExpression chamada(
        QStringLiteral(R"re(Abrir\w*Ajuda\w*\s*\(|DefinirTopicoAjuda\s*\(|topicosAjuda|topicoAjuda\s*=[^=])re"));
    static const QRegularExpression directiva(QStringLiteral(R"re(^\s*#.*$)re"), QRegularExpression::MultilineOption);
    static const QRegularExpression dialogo(QStringLiteral(
        R"re((?:TFormMapaConsulta|TFormExportacao)\s*\(\s*QStringLiteral\("[^"]*"\)\s*,\s*QStringLiteral\("([^"]*)"\))re"));
    std::map<QString, QString> topicos; // topic -> a file naming it
    for (const QString &caminho : fontesDoPrograma()) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Without the preprocessor lines, whose file names are not topics.
        const QString texto = QString::fromUtf8(f.readAll()).remove(directiva);
        for (const QString &instrucao : texto.split(QLatin1Char(';'))) {
            if (!instrucao.contains(chamada))
                continue;
            for (auto m = literal.globalMatch(instrucao); m.hasNext();)
                topicos.emplace(m.next().captured(1), caminho);
        }
        for (auto m = dialogo.globalMatch(texto); m.hasNext();)
            topicos.emplace(m.next().captured(1), caminho);
    }
    return topicos;
}

class Ajuda : public JanelaPrincipalTest
{
protected:
    bool comFrames() const override { return false; }
    void SetUp() override
    {
        JanelaPrincipalTest::SetUp();
        InstalarTeclaAjuda();
    }
    // The topic of the last page handed to the desktop, checking that the
    // page is the help file.
    QString ultimoTopico() const
    {
        if (ligacoes->urls.empty())
            return QString();
        const QUrl &u = ligacoes->urls.back();
        EXPECT_EQ(u.toLocalFile(), QFileInfo(ID->FicheiroAjuda).absoluteFilePath());
        return u.fragment();
    }
};

} // namespace

TEST_F(Ajuda, EveryTopicHasItsSectionInTheInstalledHelpFile)
{
    EXPECT_TRUE(ID->FicheiroAjuda.endsWith(QStringLiteral("System/Docs/PelkoSNC.html")))
        << ID->FicheiroAjuda.toStdString();
    const FicheiroAjuda ajuda = lerAjuda(ID->FicheiroAjuda);
    ASSERT_TRUE(ajuda.erro.isEmpty()) << ajuda.erro.toStdString();
    EXPECT_EQ(ajuda.lingua, QStringLiteral("pt-PT"));

    for (const QString &topico : TopicosAjuda()) {
        const auto s = ajuda.seccoes.find(topico);
        ASSERT_NE(s, ajuda.seccoes.end()) << "sem secção: " << topico.toStdString();
        EXPECT_FALSE(s->second.titulo.isEmpty()) << topico.toStdString();
        EXPECT_GT(s->second.caracteres, 300) << topico.toStdString();
    }
    // No section that no topic reaches (a misspelt anchor), no link to a
    // section that is not there.
    for (const auto &[id, s] : ajuda.seccoes)
        EXPECT_TRUE(TopicosAjuda().contains(id)) << "secção sem tópico: " << id.toStdString();
    for (const QString &destino : ajuda.ligacoes)
        EXPECT_TRUE(ajuda.seccoes.count(destino)) << "ligação sem secção: " << destino.toStdString();

    QSet<int> contextos;
    for (const auto &[numero, topico] : ContextosAjuda()) {
        EXPECT_FALSE(contextos.contains(numero)) << numero;
        contextos << numero;
        EXPECT_TRUE(TopicosAjuda().contains(topico)) << numero;
        EXPECT_EQ(TopicoDoContexto(numero), topico);
    }
    EXPECT_TRUE(TopicoDoContexto(1).isEmpty());
}

// Windows written later are covered too: every topic named in the code is
// a topic of the help file, and only the help opener builds addresses in
// the file.
TEST_F(Ajuda, EveryTopicTheCodeOpensIsATopicOfTheHelpFile)
{
    const std::map<QString, QString> topicos = topicosNoCodigo();
    for (const char *conhecido : {"Apresentacao", "Lancamentos_Normais", "Chaves_de_acesso", "Firmas_Dados",
                                  "Mapas_Balancetes", "Exportar_para_SAFT"})
        EXPECT_TRUE(topicos.count(QString::fromLatin1(conhecido))) << "não encontrado: " << conhecido;
    for (const auto &[topico, ficheiro] : topicos)
        EXPECT_TRUE(TopicosAjuda().contains(topico)) << topico.toStdString() << " em " << ficheiro.toStdString();

    QStringList fora;
    for (const QString &caminho : fontesDoPrograma()) {
        if (caminho.contains(QLatin1String("/core/id/")) || caminho.endsWith(QLatin1String("/ligacoes_externas.cpp")))
            continue;
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("FicheiroAjuda"))
            fora << caminho;
    }
    EXPECT_TRUE(fora.isEmpty()) << fora.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Ajuda, HelpButtonsAndF1OpenTheTopicOfTheirWindow)
{
    struct Janela {
        const char *nome;
        std::function<std::unique_ptr<QWidget>()> criar;
        const char *botao;
        const char *topico;
    };
    const std::vector<Janela> janelas = {
        {"utilizadores", [] { return std::make_unique<TFormTabUsers>(); }, "btnAjuda", "Chaves_de_acesso"},
        {"nova firma", [] { return std::make_unique<TFormFirmaNova>(); }, "btnAjuda", "Firmas_Seleccao"},
        {"emendar lançamento", [] { return std::make_unique<TFormLancamentosEmendar>(); }, "btnAjuda",
         "Lancamentos_Normais"},
        {"opções dos lançamentos", [] { return std::make_unique<TFormLancamentosOpcoes>(); }, "btnAjuda",
         "Lancamentos_Normais"},
        {"conta do plano geral", [] { return std::make_unique<TFormPlanoGerInserir>(); }, "btnAjuda",
         "Planos_de_Contas"},
        {"balancetes", [] { return std::make_unique<TFormMapaBalancetes>(); }, "btnAjuda", "Mapas_Balancetes"},
        {"firmas: dados", [] { return std::make_unique<TFrameFirmas>(); }, "btnAjuda2", "Firmas_Dados"},
        {"firmas: manutenção", [] { return std::make_unique<TFrameFirmas>(); }, "btnAjuda3", "Firmas_Manutencao"},
    };
    for (const Janela &j : janelas) {
        SCOPED_TRACE(j.nome);
        ligacoes->urls.clear();
        std::unique_ptr<QWidget> w = j.criar();
        auto *botao = w->findChild<QAbstractButton *>(QString::fromLatin1(j.botao));
        ASSERT_TRUE(botao);
        botao->click();
        EXPECT_EQ(ultimoTopico(), QString::fromLatin1(j.topico));

        // F1 inside the window.
        QTest::keyClick(botao, Qt::Key_F1);
        EXPECT_EQ(ligacoes->urls.size(), 2u);
        EXPECT_EQ(ultimoTopico(), QString::fromLatin1(j.topico));
    }
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(Ajuda, F1OutsideAnyTopicOpensThePresentationAndAMissingFileIsReported)
{
    QWidget solta;
    QTest::keyClick(&solta, Qt::Key_F1);
    EXPECT_EQ(ultimoTopico(), QStringLiteral("Apresentacao"));
    QTest::keyClick(&solta, Qt::Key_F2);
    EXPECT_EQ(ligacoes->urls.size(), 1u);

    // A tab page given a numbered context opens the topic of that context.
    auto *pagina = new QLineEdit(&solta);
    DefinirContextoAjuda(&solta, 1920);
    QTest::keyClick(pagina, Qt::Key_F1);
    EXPECT_EQ(ultimoTopico(), QStringLiteral("Tabelas_Movimentos"));

    ASSERT_TRUE(QFile::remove(ID->FicheiroAjuda));
    QTest::keyClick(&solta, Qt::Key_F1);
    EXPECT_EQ(ligacoes->urls.size(), 2u);
    EXPECT_EQ(respostas->messages.size(), 1u);
}
