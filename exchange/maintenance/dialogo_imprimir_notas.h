#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// Prints the notes of a maintenance dialog after the system print dialog
// (through the interaction seam) was accepted: `trabalho` names the job,
// `titulo` heads the first page. False when the user gave up.
bool ImprimirNotas(const QPlainTextEdit &notas, const QString &trabalho, const QString &titulo, QWidget *dono);
