#include "core/main_window/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, int tag, QWidget *parent)
    : QGroupBox(caption, parent), m_grupo(new QButtonGroup(this)), m_items(items), m_tag(tag)
{
    auto *l = new QVBoxLayout(this);
    l->setSpacing(2);
    l->setContentsMargins(6, 4, 4, 4);
    for (int i = 0; i < items.size(); ++i) {
        // Every caption shows whole: the group is as wide as its longest.
        auto *b = new QRadioButton(items.at(i), this);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_grupo->addButton(b, i);
        l->addWidget(b);
    }
    connect(m_grupo, &QButtonGroup::idToggled, this, &TRadioGroup::aoMudar);
}

int TRadioGroup::Count() const
{
    return int(m_items.size());
}

QRadioButton *TRadioGroup::Item(int index) const
{
    return qobject_cast<QRadioButton *>(m_grupo->button(index));
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == m_index)
        return;
    if (index < 0 || index >= Count()) {
        // An exclusive group cannot be emptied by unticking its item.
        m_index = -1;
        if (QAbstractButton *b = m_grupo->checkedButton()) {
            m_grupo->setExclusive(false);
            b->setChecked(false);
            m_grupo->setExclusive(true);
        }
        return;
    }
    Item(index)->setChecked(true);
}

void TRadioGroup::aoMudar(int id, bool marcado)
{
    if (!marcado || id == m_index)
        return;
    m_index = id;
    emit itemSeleccionado(m_tag, id);
}
