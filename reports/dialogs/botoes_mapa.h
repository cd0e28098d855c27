#pragma once

#include <QList>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// What every report dialog shares, whatever it prints: its buttons, the
// theme's panel colour on its option groups when it shows and the help
// topic. The message of a print that could not be made is the runner's
// (AvisarErroMapa).

struct BotoesMapa {
    QPushButton *imprimir = nullptr; // "&Imprimir", the default button
    QPushButton *sair = nullptr;     // "&Sair"
    QPushButton *ajuda = nullptr;    // help
    QPushButton *estilo = nullptr;   // the report-style menu ("Estilo do Mapa (cores)")
};
// The four buttons, named as the dialogs name them; the style button
// already opens the report-style menu.
BotoesMapa CriarBotoesMapa(QDialog *dialogo);

// Centres the dialog over the main window, below its tool bar, and paints
// the groups in the theme's panel colour.
void MostrarDialogoMapa(QDialog *dialogo, const QList<QWidget *> &grupos);

// Opens the help at a topic; nothing without a help file.
void AbrirAjudaMapa(const QString &topico);
