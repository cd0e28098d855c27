#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio items with a Tag, as the side bar uses them.
// It announces an item that becomes selected, whether the user or the
// program selects it; selecting the item already selected, or clearing
// the selection (index -1), announces nothing.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString &caption, const QStringList &items, int tag, QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    int ItemIndex() const { return m_index; }
    void SetItemIndex(int index);
    int Count() const;
    QRadioButton *Item(int index) const;
    QStringList Items() const { return m_items; }

signals:
    void itemSeleccionado(int tag, int index);

private:
    void aoMudar(int id, bool marcado);

    QButtonGroup *m_grupo;
    QStringList m_items;
    int m_tag;
    int m_index = -1;
};
