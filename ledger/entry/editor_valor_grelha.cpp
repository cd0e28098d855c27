#include "ledger/entry/editor_valor_grelha.h"

#include "core/helpers/mensagens.h"
#include "ledger/entry/campo_recusado.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace entrada
{

EditorValorGrelha::EditorValorGrelha(Aceite aceite, QObject *parent)
    : QStyledItemDelegate(parent), m_aceite(std::move(aceite))
{
}

void EditorValorGrelha::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *linha = qobject_cast<QLineEdit *>(editor);
    if (!linha) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (!model->setData(index, linha->text(), Qt::EditRole))
        SomErro();
}

bool EditorValorGrelha::eventFilter(QObject *editor, QEvent *event)
{
    auto *linha = qobject_cast<QLineEdit *>(editor);
    if (linha && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const bool sai =
            tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
        if (sai && !m_aceite(linha->text())) {
            RecusarCampo(linha);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace entrada
