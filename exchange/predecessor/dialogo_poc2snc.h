#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// What the two small dialogs of the conversion share: the caption
// " Importação de ficheiros ...", a tool window without border icons, a
// header, their own controls, the read-only notes under "Notas", and the
// buttons "&Importar" and "&Sair".
struct PartesDialogoPoc2snc {
    QLabel *cabecalho = nullptr;
    QVBoxLayout *corpo = nullptr;
    QPlainTextEdit *notas = nullptr;
    QPushButton *gravar = nullptr;
    QPushButton *sair = nullptr;
};
PartesDialogoPoc2snc MontarDialogoPoc2snc(QDialog *dialogo, const QString &cabecalho, const QStringList &notas);

// Centres the dialog over the conversion dialog when it is open, else over
// the main window.
void CentrarSobreConversao(QDialog *dialogo);
