#include "core/dialogs/imprimir_notas.h"

#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "platform/report/error.h"
#include "platform/report/print_job.h"
#include "platform/ui/interaction.h"
#include "platform/ui/printed_font.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

namespace
{

// The margins the reports are printed with, in millimetres.
QMarginsF margensDasNotas()
{
    if (!ID)
        return {10, 10, 10, 10};
    return QMarginsF(ID->MargemEsquerda, ID->MargemSuperior, ID->MargemDireita, ID->MargemInferior);
}

// `texto` in `letra` on `impressora`, `titulo` (when given) above it.
// False when the printer could not be drawn on.
bool imprimirTexto(QPrinter &impressora, const QString &titulo, const QString &texto, const QFont &letra)
{
    impressora.setFullPage(false);
    impressora.setPageMargins(margensDasNotas(), QPageLayout::Millimeter);
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    QFont fonte = ui::printedFont(letra);
    if (fonte.pointSizeF() <= 0)
        fonte.setPointSizeF(10);
    // The notes line their figures up in columns: a line too long for the
    // page goes on below, a word longer than a line is broken.
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QPainter pintor;
    if (!pintor.begin(&impressora))
        return false;
    qreal y = 0;
    const QStringList paragrafos =
        (titulo.isEmpty() ? texto : titulo + QStringLiteral("\n\n") + texto).split(QLatin1Char('\n'));
    for (const QString &paragrafo : paragrafos) {
        // Measured on the printer, so that the lines break where they print.
        QTextLayout disposicao(paragrafo, fonte, &impressora);
        disposicao.setTextOption(opcao);
        disposicao.beginLayout();
        for (QTextLine linha = disposicao.createLine(); linha.isValid(); linha = disposicao.createLine())
            linha.setLineWidth(pagina.width());
        disposicao.endLayout();
        // Each line whole on one page.
        for (int i = 0; i < disposicao.lineCount(); ++i) {
            const QTextLine linha = disposicao.lineAt(i);
            if (y > 0 && y + linha.height() > pagina.height()) {
                impressora.newPage();
                y = 0;
            }
            linha.draw(&pintor, QPointF(0, y - linha.y()));
            y += linha.height();
        }
    }
    return pintor.end();
}

} // namespace

bool ImprimirNotas(const QPlainTextEdit &notas, const QString &trabalho, const QString &titulo, QWidget *dono)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(trabalho);
    QPrintDialog dialogo(&impressora, dono);
    dialogo.setObjectName(QStringLiteral("PrintDialog1"));
    if (ui::interaction().showModal(dialogo) != QDialog::Accepted)
        return false;
    try {
        report::printOn(impressora, [&](QPrinter &destino) {
            return imprimirTexto(destino, titulo, notas.toPlainText(), notas.font());
        });
    } catch (const report::Error &e) {
        Mensagem(QStringLiteral("Não foi possível imprimir as notas.\r\n\r\n") + e.text(), ui::MessageType::Error,
                 ui::Button::Ok);
        return false;
    }
    return true;
}
