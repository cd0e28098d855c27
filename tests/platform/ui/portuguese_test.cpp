/*
 * Checks that standard dialogs and dates turn Portuguese while a ui::PortugueseTranslations object
 * lives, and turn back when it goes. The test notes a translation and the locale first, starts
 * counting language changes, and only then creates the object in an inner block. The dialogs are
 * built inside that block, and leaving it destroys them before the translations.
 */
#include "platform/ui/portuguese.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Counts the catalogues put on and taken off the application.
class MudancasDeLingua : public QObject
{
public:
    MudancasDeLingua() { qApp->installEventFilter(this); }
    int vezes = 0;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        // A filter on the application object also sees events bound for other objects, so the
        // target is compared; otherwise a widget's own LanguageChange would be counted too.
        if (alvo == qApp && evento->type() == QEvent::LanguageChange)
            ++vezes;
        // False lets the event go on to its receiver, so counting does not stop the change.
        return false;
    }
};

} // namespace

TEST(PortugueseTranslations, StandardDialogsAndDatesSpeakPortugueseWhileInstalled)
{
    const QLocale antes;
    const QString simAntes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    MudancasDeLingua mudancas;
    int postos = 0;
    {
        const ui::PortugueseTranslations portugues;
        ASSERT_TRUE(portugues.loaded()) << "qt6-translations-l10n is not installed";
        // Read once the constructor is done, this is the number of installs alone. With three
        // catalogues it would be 3, and 6 after their removal.
        postos = mudancas.vezes;
        EXPECT_GT(postos, 0);

        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Teste"), QStringLiteral("?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save);
        const std::pair<QMessageBox::StandardButton, const char *> botoes[] = {{QMessageBox::Yes, "&Sim"},
                                                                               {QMessageBox::No, "&Não"},
                                                                               {QMessageBox::Cancel, "Cancelar"},
                                                                               {QMessageBox::Save, "Gravar"}};
        for (const auto &[botao, texto] : botoes)
            EXPECT_EQ(caixa.button(botao)->text(), QString::fromUtf8(texto));

        QFileDialog escolha;
        // The labels looked up below are child widgets of Qt's own dialog, which a native one
        // would not offer.
        escolha.setOption(QFileDialog::DontUseNativeDialog);
        escolha.setAcceptMode(QFileDialog::AcceptSave);
        EXPECT_EQ(escolha.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
                  QStringLiteral("&Nome do Ficheiro:"));
        EXPECT_EQ(escolha.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Procurar em:"));

        QPrinter impressora;
        QPrintDialog imprimir(&impressora);
        EXPECT_EQ(imprimir.windowTitle(), QStringLiteral("Imprimir"));

        EXPECT_EQ(QLocale().toString(QDate(2026, 12, 16), QStringLiteral("dd/MM/yyyy")), QStringLiteral("16/12/2026"));
        // Only the beginning is compared, so an abbreviation ending in a point passes too.
        EXPECT_TRUE(QLocale().monthName(12, QLocale::ShortFormat).startsWith(QStringLiteral("dez")))
            << QLocale().monthName(12, QLocale::ShortFormat).toStdString();
    }
    // Gone with the object: every catalogue it put on is taken off, and the
    // texts and dates are as they were (the test program itself runs, as
    // the program does, with catalogues of its own).
    EXPECT_EQ(mudancas.vezes, 2 * postos);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), simAntes);
    EXPECT_EQ(QLocale(), antes);
}
