#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace entrada
{

// The editor of the amount cells of a grid, refusing as the entry fields
// do: Enter or Tab on a text that `aceite` refuses gives the error sound
// and keeps the editor open, with the focus, its whole text selected and
// the mark of a refusal (RecusarCampo). Leaving the editor any other way
// with such a text gives the sound and the cell keeps what it had.
class EditorValorGrelha : public QStyledItemDelegate
{
public:
    using Aceite = std::function<bool(const QString &texto)>;

    EditorValorGrelha(Aceite aceite, QObject *parent);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    Aceite m_aceite;
};

} // namespace entrada
