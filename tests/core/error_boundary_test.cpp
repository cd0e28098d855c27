#include "core/database/table_error_handlers.h"
#include "platform/db/error.h"
#include "support/scripted_interaction.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

enum class Origem { Clique, Tecla, Temporizador };

TEST(ErrorBoundary, AFailingHandlerIsToldOnceAndTheProgramGoesOn)
{
    using Kind = db::Error::Kind;
    struct Caso {
        Origem origem;
        std::function<void()> falha;
        QString texto;
        ui::MessageType tipo;
    };
    const QString bloqueado = QStringLiteral("O ficheiro está bloqueado por outro utilizador.");
    const QString margem = QStringLiteral("Margem fora dos limites");
    const Caso casos[] = {
        {Origem::Clique, [&] { throw db::Error(Kind::FileLocked, bloqueado); }, bloqueado, ui::MessageType::Error},
        {Origem::Tecla, [] { throw db::Error(Kind::ReadOnly, QStringLiteral("attempt to write a readonly database")); },
         QString::fromUtf8(kTextoSoDeLeitura), ui::MessageType::Warning},
        {Origem::Temporizador, [&] { throw std::runtime_error(margem.toStdString()); }, margem, ui::MessageType::Error},
        {Origem::Clique, [] { throw 42; }, QStringLiteral("Ocorreu um erro inesperado."), ui::MessageType::Error},
    };
    for (const Caso &c : casos) {
        ScriptedInteractionGuard ecra;
        QWidget janela;
        auto *falha = new QPushButton(QStringLiteral("Falha"), &janela);
        auto *campo = new QLineEdit(&janela);
        auto *segue = new QPushButton(QStringLiteral("Segue"), &janela);
        auto *layout = new QVBoxLayout(&janela);
        layout->addWidget(falha);
        layout->addWidget(campo);
        layout->addWidget(segue);
        int seguiu = 0;
        QObject::connect(falha, &QPushButton::clicked, c.falha);
        QObject::connect(campo, &QLineEdit::returnPressed, c.falha);
        QObject::connect(segue, &QPushButton::clicked, [&] { ++seguiu; });
        janela.show();

        switch (c.origem) {
        case Origem::Clique:
            QTest::mouseClick(falha, Qt::LeftButton);
            break;
        case Origem::Tecla:
            QTest::keyClick(campo, Qt::Key_Return);
            break;
        case Origem::Temporizador:
            QTimer::singleShot(0, &janela, c.falha);
            QCoreApplication::processEvents();
            break;
        }
        ASSERT_EQ(ecra->messages.size(), 1u) << c.texto.toStdString();
        EXPECT_EQ(ecra->messages[0].text, c.texto);
        EXPECT_EQ(ecra->messages[0].type, c.tipo);

        QTest::mouseClick(segue, Qt::LeftButton);
        EXPECT_EQ(seguiu, 1);
        EXPECT_EQ(ecra->messages.size(), 1u);
    }
}

} // namespace
