#include "ledger/journal/mensagem_lancamento.h"

#include "core/helpers/mensagens.h"

void MostrarMensagens(const QList<MensagemLancamento> &mensagens)
{
    for (const MensagemLancamento &m : mensagens) {
        if (m.sistema) {
            ui::MessageRequest pedido;
            pedido.text = m.texto;
            pedido.type = m.tipo;
            pedido.buttons = ui::Button::Ok;
            pedido.caption = m.titulo;
            pedido.system = true;
            ui::interaction().message(pedido);
        } else {
            Mensagem(m.texto, m.tipo, ui::Button::Ok, m.titulo);
        }
    }
}
