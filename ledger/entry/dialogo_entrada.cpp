#include "ledger/entry/dialogo_entrada.h"

#include <QFont>
#include <QLabel>

namespace entrada
{

QLabel *TituloDialogo(const QString &texto, QWidget *pai)
{
    auto *titulo = new QLabel(texto, pai);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    return titulo;
}

} // namespace entrada
