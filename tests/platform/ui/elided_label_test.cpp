#include "platform/ui/elided_label.h"

#include <QTextDocument>

#include <gtest/gtest.h>

// A description cut to the label's width shows as typed, in the label and
// in the tip that holds the whole of it.
TEST(ElidedLabel, ATextWrittenAsMarkupShowsAsTyped)
{
    const QString descricao = QStringLiteral("Fornecedor <u>HTML</u> &amp; outros, conta corrente de longa duração");
    ui::ElidedLabel rotulo(descricao);
    rotulo.resize(60, 20);
    rotulo.grab(); // painted: the tip is set as it is drawn

    EXPECT_EQ(rotulo.textFormat(), Qt::PlainText);
    ASSERT_NE(rotulo.shownText(), descricao);
    QTextDocument dica;
    dica.setHtml(rotulo.toolTip());
    EXPECT_EQ(dica.toPlainText().trimmed(), descricao);
}
