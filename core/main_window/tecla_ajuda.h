#pragma once

#include <QString>

class QWidget;

// F1 opens the help at the topic of the window, or the part of a window
// (a tab page), that holds the focus: the nearest widget up the parent
// chain that was given a topic; none gives the program's presentation.

void DefinirTopicoAjuda(QWidget *widget, const QString &topico);
// The same by the numbered help context a window carries.
void DefinirContextoAjuda(QWidget *widget, int contexto);
QString TopicoAjudaDe(const QWidget *widget);

// Makes F1 open the help in every window of the program. A window's own
// F1 shortcut still comes first. Calling it again does nothing.
void InstalarTeclaAjuda();
// Takes F1 away again.
void RetirarTeclaAjuda();
