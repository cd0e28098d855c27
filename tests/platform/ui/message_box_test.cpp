#include "platform/ui/interaction.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

// What users typed reaches the desktop's message box as it was typed.
TEST(DesktopMessage, TheTextIsPlainWhateverItHolds)
{
    Qt::TextFormat formato = Qt::AutoText;
    QString texto;
    // Closes the box as soon as it shows, after reading it.
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *caixa = qobject_cast<QMessageBox *>(w); caixa && caixa->isVisible()) {
                formato = caixa->textFormat();
                texto = caixa->text();
                caixa->done(QMessageBox::Ok);
            }
    });
    fechar.start(10);

    ui::MessageRequest pedido;
    pedido.text = QStringLiteral("Deseja apagar a firma Firma <u>HTML</u> &amp; x ?\r\n\r\nConfirme.");
    ui::DesktopInteraction().message(pedido);

    EXPECT_EQ(formato, Qt::PlainText);
    EXPECT_EQ(texto, QStringLiteral("Deseja apagar a firma Firma <u>HTML</u> &amp; x ?\n\nConfirme."));
}
