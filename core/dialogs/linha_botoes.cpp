/*
 * Builds the foot row of a dialog in two passes: creating the buttons settles their Tab order, and
 * filling the layout then settles where they stand.
 */
#include "core/dialogs/linha_botoes.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace
{

QPushButton *Botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

LinhaBotoes CriarLinhaBotoes(QWidget *dono, const QString &textoGravar, const QString &textoSair, BotaoAjuda ajuda,
                             const QList<BotaoExtra> &extras)
{
    LinhaBotoes b;
    b.gravar = Botao(dono, "btnGravar", textoGravar);
    b.sair = Botao(dono, "btnSair", textoSair);
    for (const auto &[nome, texto] : extras)
        b.extras << Botao(dono, nome, texto);
    if (ajuda != BotaoAjuda::Nenhum) {
        b.ajuda =
            Botao(dono, "btnAjuda", ajuda == BotaoAjuda::Interrogacao ? QStringLiteral("?") : QStringLiteral("Ajuda"));
        if (ajuda == BotaoAjuda::Interrogacao)
            b.ajuda->setToolTip(QStringLiteral("Ajuda"));
    }
    // The layout is created without a parent; the caller must add it to the dialog's own layout.
    b.linha = new QHBoxLayout;
    if (b.ajuda)
        b.linha->addWidget(b.ajuda);
    for (QPushButton *e : b.extras)
        b.linha->addWidget(e);
    b.linha->addStretch();
    b.linha->addWidget(b.gravar);
    b.linha->addWidget(b.sair);
    return b;
}
