#include "platform/dbf/shapelib_hooks.h"

namespace dbf
{

namespace
{

thread_local ShapelibHooks *current = nullptr;
thread_local QByteArray *currentMessage = nullptr;

void keep(const char *message)
{
    if (currentMessage && message) {
        if (!currentMessage->isEmpty())
            currentMessage->append("; ");
        currentMessage->append(message);
    }
}

} // namespace

ShapelibHooks::ShapelibHooks() : m_previous(current)
{
    SASetupDefaultHooks(&m_hooks);
    m_hooks.Error = keep;
    current = this;
    currentMessage = &m_message;
}

ShapelibHooks::~ShapelibHooks()
{
    current = m_previous;
    currentMessage = m_previous ? &m_previous->m_message : nullptr;
}

QString ShapelibHooks::detail() const
{
    return m_message.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(m_message).trimmed();
}

} // namespace dbf
