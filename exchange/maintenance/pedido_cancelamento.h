#pragma once

#include "platform/db/progress.h"
#include "platform/ui/progress.h"

// Thrown out of a long operation when the user asked it to stop; the
// operation's transaction goes back on the way out.
struct OperacaoCancelada {
};

// The user's request to stop a long operation: a dialog's button sets it
// while the operation lets window events through.
class PedidoCancelamento
{
public:
    void Pedir() { m_pedido = true; }
    void Limpar() { m_pedido = false; }
    bool Pedido() const { return m_pedido; }
    // Throws OperacaoCancelada when a stop was asked.
    void Verificar() const
    {
        if (m_pedido)
            throw OperacaoCancelada{};
    }

private:
    bool m_pedido = false;
};

// A progress that looks at the request each time it has let window
// events through (that is when a click can arrive) and stops the work
// there. Everything else goes to the progress it wraps (may be null).
class ProgressoCancelavel final : public ui::Progress
{
public:
    ProgressoCancelavel(ui::Progress *dentro, const PedidoCancelamento *pedido) : m_dentro(dentro), m_pedido(pedido) {}

    void setRange(qint64 minimo, qint64 maximo) override
    {
        if (m_dentro)
            m_dentro->setRange(minimo, maximo);
    }
    void setPosition(qint64 posicao) override
    {
        if (m_dentro)
            m_dentro->setPosition(posicao);
    }
    void note(const QString &linha) override
    {
        if (m_dentro)
            m_dentro->note(linha);
    }
    void processEvents() override
    {
        if (m_dentro)
            m_dentro->processEvents();
        if (m_pedido)
            m_pedido->Verificar();
    }

private:
    ui::Progress *m_dentro;
    const PedidoCancelamento *m_pedido;
};

// The database layer's progress for a bar: the position in hundredths,
// window events let through, false (stop) when a stop was asked.
db::Progress ProgressoDaBase(ui::Progress *barra, const PedidoCancelamento *pedido);
