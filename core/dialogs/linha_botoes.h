#pragma once

#include <QList>
#include <QString>

#include <utility>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The help button of a row: none, "?" (with the tip "Ajuda"), or "Ajuda".
enum class BotaoAjuda { Nenhum, Interrogacao, Texto };

// The row of buttons at the foot of a dialog: help and the extra buttons
// on the left, then the action (btnGravar: "&Gravar", "&Exportar", ...)
// and the exit (btnSair: "&Sair", "&Cancelar") on the right. None of them
// is a default button, so Enter stays with the fields; Enter on one of
// them presses that one (InstalarEnterMudaFoco). Created in the order
// action, exit, extras, help, which is their order under Tab.
struct LinhaBotoes {
    QHBoxLayout *linha = nullptr;
    QPushButton *gravar = nullptr;
    QPushButton *sair = nullptr;
    QPushButton *ajuda = nullptr; // null with BotaoAjuda::Nenhum
    QList<QPushButton *> extras;  // in the order asked
};

// An extra button: its object name and caption.
using BotaoExtra = std::pair<const char *, QString>;

LinhaBotoes CriarLinhaBotoes(QWidget *dono, const QString &textoGravar, const QString &textoSair,
                             BotaoAjuda ajuda = BotaoAjuda::Nenhum, const QList<BotaoExtra> &extras = {});
