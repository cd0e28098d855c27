// Values that must fit the tax authority's schema: the company's
// identification and texts longer than an element may hold; and the
// warning before a file the authority would refuse is written.
#include "saft_fixture.h"

#include "exchange/saft/definicoes_saft.h"
#include "exchange/saft/form_exportar_saft.h"
#include "platform/text/ini_file.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace
{

TEST_F(SaftTest, CompanyIdTakesTheRegistryPlaceInPlainLettersOrTheTaxNumber)
{
    struct Caso {
        const char *nome;
        QString local;
        QString numero;
        QString esperado;
    };
    // This must equal the tax number the fixture gives company 1, since it is the value expected
    // whenever place and registry number cannot be used.
    const QString nif = QStringLiteral("501234567");
    // In the long case the element holds 50 characters, so a blank and six digits leave 43 for the
    // place. The 43rd is the blank after "Vila", which is dropped, giving 49 in all. In the
    // refused cases the tax number replaces the whole value: "Æ" and "ø" do not decompose into a
    // plain letter and an accent, and the text is not patched up.
    const Caso casos[] = {
        {"accents are taken off", QStringLiteral("Setúbal"), QStringLiteral("12345"), QStringLiteral("Setubal 12345")},
        {"blanks around both are dropped", QStringLiteral("  São João da Madeira "), QStringLiteral(" 77 "),
         QStringLiteral("Sao Joao da Madeira 77")},
        {"a long place is cut so that the number fits",
         QStringLiteral("Conservatória do Registo Comercial de Vila Nova de Famalicão"), QStringLiteral("123456"),
         QStringLiteral("Conservatoria do Registo Comercial de Vila 123456")},
        {"no registry number", QStringLiteral("Lisboa"), QString(), nif},
        {"no place", QString(), QStringLiteral("12345"), nif},
        {"a number that is not digits", QStringLiteral("Lisboa"), QStringLiteral("12/345"), nif},
        {"a sign the schema does not take", QStringLiteral("Lisboa (2.ª Secção)"), QStringLiteral("12345"), nif},
        {"a letter with no plain form", QStringLiteral("Ærøskøbing"), QStringLiteral("12345"), nif},
        {"a number too long for the element", QStringLiteral("Lisboa"), QString(50, QLatin1Char('7')), nif},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both columns are set in each case, so nothing carries over from the one before.
        comum().exec(QStringLiteral("UPDATE Firmas SET FirCrcLoc = :l, FirCrcNum = :n WHERE FirNumero = 1"),
                     {{QStringLiteral("l"), caso.local}, {QStringLiteral("n"), caso.numero}});
        const QByteArray bytes = exportar(opcoes());
        // Comparing with a list of one also proves that the element occurs exactly once.
        EXPECT_EQ(Valores(bytes, QStringLiteral("Header/CompanyID")), QStringList{caso.esperado});
        EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
    }
}

// `texto` as the file must hold it in an element of at most `limite`
// characters: cleaned, cut to that many characters (not bytes, not UTF-16
// units), trimmed; a character windows-1252 lacks reads back as "?".
QString cortado(QString texto, int limite)
{
    // Blanks are trimmed before the cut so that leading ones do not use up the limit. Replacing
    // "&" swaps one character for one and leaves the length alone.
    texto = texto.trimmed();
    texto.replace(QLatin1Char('&'), QLatin1Char('e'));
    QList<uint> caracteres = texto.toUcs4();
    // The size is tested first because resize would pad a shorter text with zeros.
    if (caracteres.size() > limite)
        caracteres.resize(limite);
    QString out;
    // Characters above 0xFFFF are replaced after the cut, so the clef has already counted as one.
    // Other characters that windows-1252 lacks are not handled here, so the test text must not
    // contain them.
    for (const uint c : caracteres)
        out += c > 0xFFFF ? QStringLiteral("?") : QString(QChar(char16_t(c)));
    // The cut can fall just after a word. At a limit of 50 the last character of the text used
    // below is the blank after "Conservação", so 49 remain.
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

TEST_F(SaftTest, TextsLongerThanTheSchemaAllowsAreCutToItsLength)
{
    // Accents take two bytes in UTF-8 and the clef two UTF-16 units, but
    // each is one character of the file.
    const QString longo = QStringLiteral("Calçado 𝄞 Ñandú & Irmãos — Reparação, Conservação e Venda de Sapatos, "
                                         "Botas e Sandálias de Senhora, Homem e Criança, Lda.");
    // The text has to exceed the largest limit in the table, 60, or some elements would not be cut
    // at all.
    ASSERT_GT(longo.size(), 100);
    comum().exec(QStringLiteral("UPDATE Firmas SET FirNome = :t, FirMorada = :t, FirLocal = :t WHERE FirNumero = 1"),
                 {{QStringLiteral("t"), longo}});
    comum().exec(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = :t WHERE DiaCod = 1"), {{QStringLiteral("t"), longo}});
    // These two accounts supply the first customer and the first supplier that the table below
    // looks at.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaDes = :t, PlaContrib = :t WHERE PlaCon IN ('2111', '2211')"),
                 {{QStringLiteral("t"), longo}});
    escrever({1, 3, 5, 8, QStringLiteral("6221"), true, 1000, longo});
    escrever({1, 3, 5, 8, QStringLiteral("6222"), false, 1000, longo});
    OpcoesSaft o = opcoes();
    // These three values reach the header from the options and not from the company's row.
    o.contribuinteProdutor = longo;
    o.versao = longo;
    o.emailProdutor = longo;
    const QByteArray bytes = exportar(o);
    EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());

    // The position of 2111 among the account numbers is used as its position among the
    // descriptions, which holds as long as each account has exactly one. indexOf gives -1 for a
    // missing account, hence the check that follows.
    const int conta2111 =
        int(Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/AccountID")).indexOf(QStringLiteral("2111")));
    ASSERT_GE(conta2111, 0);
    struct Caso {
        const char *caminho;
        int indice;
        int limite;
    };
    // Each entry names the element, which of its occurrences holds the long text, and the schema's
    // limit. Index 1 for the line description picks the second line of the document.
    const Caso casos[] = {
        {"Header/CompanyName", 0, 60},
        {"Header/CompanyAddress/AddressDetail", 0, 60},
        {"Header/CompanyAddress/City", 0, 50},
        {"Header/ProductCompanyTaxID", 0, 20},
        {"Header/ProductVersion", 0, 30},
        {"Header/Email", 0, 60},
        {"MasterFiles/GeneralLedger/AccountDescription", conta2111, 60},
        {"MasterFiles/Customer/CompanyName", 0, 60},
        {"MasterFiles/Customer/CustomerTaxID", 0, 20},
        {"MasterFiles/Supplier/CompanyName", 0, 60},
        {"MasterFiles/Supplier/SupplierTaxID", 0, 20},
        {"GeneralLedgerEntries/Journal/Description", 0, 60},
        {"GeneralLedgerEntries/Journal/Transaction/Description", 0, 60},
        {"GeneralLedgerEntries/Journal/Transaction/Line/Description", 1, 60},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.caminho);
        const QStringList valores = Valores(bytes, QLatin1String(caso.caminho));
        // The assertion stops the test before at() is called past the end of the list.
        ASSERT_GT(valores.size(), caso.indice);
        EXPECT_EQ(valores.at(caso.indice), cortado(longo, caso.limite));
    }
}

// The default is not a possible path, so a missing setting differs from any file name saved.
QString definicao(const QString &seccao, const QString &chave)
{
    return FicheiroConfiguracao->readString(seccao, chave, QStringLiteral("<nenhum>"));
}

TEST_F(SaftTest, AnIdentificationTheAuthorityRefusesIsWrittenOnlyWhenTheUserSaysSo)
{
    struct Caso {
        const char *nome;
        qlonglong contribuinte;
        QString codigoPostal;
        std::optional<ui::ModalResult> resposta; // none: no warning
        bool escrito;
    };
    // For 50123456 the digits weighted 9 down to 2 add up to 122, which leaves 1 when divided by
    // 11, and a remainder of 0 or 1 calls for the check digit 0. So 501234560 is valid and
    // 501234567 is not. The ten-digit number does not fit in 32 bits, hence qlonglong.
    const Caso casos[] = {
        {"a valid tax number and postal code", 501234560, QStringLiteral("7000-001"), std::nullopt, true},
        {"a wrong check digit, cancelled", 501234567, QStringLiteral("7000-001"), ui::ModalResult::No, false},
        {"a wrong check digit, written anyway", 501234567, QStringLiteral("7000-001"), ui::ModalResult::Yes, true},
        {"eight digits", 50123456, QStringLiteral("7000-001"), ui::ModalResult::No, false},
        {"ten digits", 5417000000, QStringLiteral("7000-001"), ui::ModalResult::No, false},
        {"a postal code of another form", 501234560, QStringLiteral("7000"), ui::ModalResult::Yes, true},
    };
    escrever({1, 3, 5, 8, QStringLiteral("6221"), true, 1000, QStringLiteral("Reparação")});
    escrever({1, 3, 5, 8, QStringLiteral("2211"), false, 1000, QStringLiteral("Reparação")});
    TFormExportarSaft dialogo;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = :c, FirCodPostal = :p WHERE FirNumero = 1"),
                     {{QStringLiteral("c"), caso.contribuinte}, {QStringLiteral("p"), caso.codigoPostal}});
        // The file, the saved setting and the messages of the previous case are removed, since the
        // checks below would otherwise take them for results of this one.
        QFile::remove(caminhoSaft());
        FicheiroConfiguracao->deleteKey(kSeccaoSaft, kChaveFicheiroSaft);
        respostas->clear();
        // The answer has to be queued before the click, because the warning is answered while the
        // click is being handled.
        if (caso.resposta)
            respostas->answers.push_back(*caso.resposta);
        dialogo.FormShow();
        dialogo.EditFileName->setText(caminhoSaft());
        dialogo.btnGravar->click();

        ASSERT_FALSE(respostas->messages.empty());
        const ui::MessageRequest &primeira = respostas->messages.front();
        if (caso.resposta) {
            EXPECT_EQ(primeira.type, ui::MessageType::Warning);
            EXPECT_EQ(primeira.caption, QStringLiteral(" ATENÇÃO"));
            EXPECT_EQ(primeira.buttons, ui::Button::Yes | ui::Button::No);
            EXPECT_EQ(primeira.defaultButton, ui::Button::No);
            // An empty queue shows that the question was asked and took the answer.
            EXPECT_TRUE(respostas->answers.empty());
        }
        EXPECT_EQ(QFileInfo::exists(caminhoSaft()), caso.escrito);
        // After a refusal the warning is itself the last message and has another caption. After an
        // export the last one is the closing message.
        EXPECT_EQ(respostas->messages.back().caption == QStringLiteral("Exportação SAF-T PT"), caso.escrito);
        // The path is remembered when the file is written and not when the user backs out.
        EXPECT_EQ(definicao(kSeccaoSaft, kChaveFicheiroSaft) == caminhoSaft(), caso.escrito);
        // The button must be usable again on both outcomes: click() does nothing on a disabled
        // button, and the next case uses the same dialog.
        EXPECT_TRUE(dialogo.btnGravar->isEnabled());
        if (caso.escrito) {
            // A number the user chose to export regardless is written unchanged, wrong digit
            // included.
            EXPECT_EQ(Valores(ler(caminhoSaft()), QStringLiteral("Header/TaxRegistrationNumber")),
                      QStringList{QString::number(caso.contribuinte)});
        }
    }

    // The words of the warning.
    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 501234567, FirCodPostal = '7000' WHERE FirNumero = 1"));
    respostas->clear();
    respostas->answers.push_back(ui::ModalResult::No);
    // FormShow is not called again after the update, yet the new number is expected in the text,
    // so the company's data must be read at the click.
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    // Both faults have to appear in one question, each quoting the value that is wrong.
    EXPECT_EQ(respostas->messages[0].text,
              QStringLiteral("A Autoridade Tributária recusará este ficheiro SAF-T:\r\n\r\n"
                             " - o número de contribuinte da empresa (501234567) não é válido: tem de ter nove "
                             "algarismos, o último dos quais o dígito de controlo dos outros oito;\r\n"
                             " - o código postal da empresa (\"7000\") não tem a forma 0000-000.\r\n\r\n"
                             "Corrija os dados da empresa antes de entregar o ficheiro.\r\n\r\n"
                             "Deseja exportar mesmo assim?"));
}

} // namespace
