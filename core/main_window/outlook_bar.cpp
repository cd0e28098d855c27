/*
 * A vertical bar of checkable buttons, one per group, of which at most one is checked. Clicks and
 * calls from code both go through SetGroupIndex, which stores the index, updates the buttons and
 * emits grupoSeleccionado, even when the index has not changed.
 */
#include "core/main_window/outlook_bar.h"

#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TOutlookBar::TOutlookBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setProperty("estilo", QStringLiteral("office"));
}

void TOutlookBar::AdicionarGrupo(const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setText(caption);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(26);
    // Taken before the button is appended, so it equals its position in m_botoes: the third group
    // gets 2.
    const int index = int(m_botoes.size());
    connect(b, &QToolButton::clicked, this, [this, index] { SetGroupIndex(index); });
    m_botoes << b;
    m_layout->addWidget(b);
}

QString TOutlookBar::Caption(int index) const
{
    return index >= 0 && index < Count() ? m_botoes.at(index)->text() : QString();
}

QToolButton *TOutlookBar::Botao(int index) const
{
    return index >= 0 && index < Count() ? m_botoes.at(index) : nullptr;
}

void TOutlookBar::SetGroupIndex(int index)
{
    // With three groups, 3 or -5 becomes -1, which leaves no button checked.
    if (index < -1 || index >= Count())
        index = -1;
    m_index = index;
    // A click on the current button has just unchecked it; this loop checks it again.
    for (int i = 0; i < Count(); ++i)
        m_botoes.at(i)->setChecked(i == index);
    emit grupoSeleccionado(index);
}

void TOutlookBar::SetEstilo(Estilo estilo)
{
    m_estilo = estilo;
    setProperty("estilo", estilo == Estilo::WindowsLive ? QStringLiteral("live") : QStringLiteral("office"));
    // The style sheet matches on the property: polish again.
    style()->unpolish(this);
    style()->polish(this);
    for (QToolButton *b : m_botoes) {
        style()->unpolish(b);
        style()->polish(b);
    }
}
