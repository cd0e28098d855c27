#include "platform/ui/portuguese.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(PortugueseTranslations, StandardDialogsAndDatesSpeakPortugueseWhileInstalled)
{
    const QLocale antes;
    {
        const ui::PortugueseTranslations portugues;
        ASSERT_TRUE(portugues.loaded()) << "qt6-translations-l10n is not installed";

        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Teste"), QStringLiteral("?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save);
        const std::pair<QMessageBox::StandardButton, const char *> botoes[] = {{QMessageBox::Yes, "&Sim"},
                                                                               {QMessageBox::No, "&Não"},
                                                                               {QMessageBox::Cancel, "Cancelar"},
                                                                               {QMessageBox::Save, "Gravar"}};
        for (const auto &[botao, texto] : botoes)
            EXPECT_EQ(caixa.button(botao)->text(), QString::fromUtf8(texto));

        QFileDialog escolha;
        escolha.setOption(QFileDialog::DontUseNativeDialog);
        escolha.setAcceptMode(QFileDialog::AcceptSave);
        EXPECT_EQ(escolha.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
                  QStringLiteral("&Nome do Ficheiro:"));
        EXPECT_EQ(escolha.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Procurar em:"));

        QPrinter impressora;
        QPrintDialog imprimir(&impressora);
        EXPECT_EQ(imprimir.windowTitle(), QStringLiteral("Imprimir"));

        EXPECT_EQ(QLocale().toString(QDate(2026, 12, 16), QStringLiteral("dd/MM/yyyy")), QStringLiteral("16/12/2026"));
        EXPECT_TRUE(QLocale().monthName(12, QLocale::ShortFormat).startsWith(QStringLiteral("dez")))
            << QLocale().monthName(12, QLocale::ShortFormat).toStdString();
    }
    // Gone with the object.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    EXPECT_EQ(QLocale(), antes);
}
