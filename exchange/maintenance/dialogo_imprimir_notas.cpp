#include "exchange/maintenance/dialogo_imprimir_notas.h"

#include "platform/ui/interaction.h"

#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

bool ImprimirNotas(const QPlainTextEdit &notas, const QString &trabalho, const QString &titulo, QWidget *dono)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(trabalho);
    impressora.setFullPage(true);
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPrintDialog dialogo(&impressora, dono);
    if (ui::interaction().showModal(dialogo) != QDialog::Accepted)
        return false;
    QTextDocument documento;
    documento.setDefaultFont(notas.font());
    QTextCursor cursor(&documento);
    cursor.insertText(titulo + QStringLiteral("\n\n") + notas.toPlainText());
    documento.print(&impressora);
    return true;
}
