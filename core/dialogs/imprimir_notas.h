#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// Prints the notes memo of a dialog after the system print dialog
// (through the interaction seam) was accepted: `trabalho` names the job,
// `titulo` (when given) heads the first page, the lines wrap at the page's
// width inside the report margins of the settings, on as many pages as
// they take. Sent to a file, the file is drawn aside and put in place
// whole by the shared folders' rule (report::printOn). False when the user
// gave up or the notes could not be printed (the user is told why).
bool ImprimirNotas(const QPlainTextEdit &notas, const QString &trabalho, const QString &titulo, QWidget *dono);
