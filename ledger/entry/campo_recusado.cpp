#include "ledger/entry/campo_recusado.h"

#include "core/helpers/ui_helpers.h"
#include "ledger/entry/dialogo_entrada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariant>

namespace entrada
{

namespace
{

const char *const kRecusado = "recusado";

// The colours of a document in error in the journal grid.
const QString kEstilo = QStringLiteral("%1 { background-color: #ffe0e0; border: 1px solid #c00000; }");

void desmarcar(QWidget *campo)
{
    if (!CampoRecusado(campo))
        return;
    campo->setProperty(kRecusado, false);
    campo->setStyleSheet(QString());
}

void marcar(QWidget *campo)
{
    if (CampoRecusado(campo))
        return;
    campo->setProperty(kRecusado, true);
    campo->setStyleSheet(kEstilo.arg(QLatin1String(campo->metaObject()->className())));
    // The mark goes with the first change the user (or the program)
    // makes to what the field holds.
    const auto mudou = [campo] { desmarcar(campo); };
    if (auto *linha = qobject_cast<QLineEdit *>(campo))
        QObject::connect(linha, &QLineEdit::textChanged, campo, mudou, Qt::SingleShotConnection);
    else if (auto *numero = qobject_cast<QSpinBox *>(campo))
        QObject::connect(numero, &QSpinBox::textChanged, campo, mudou, Qt::SingleShotConnection);
    else if (auto *lista = qobject_cast<QComboBox *>(campo))
        QObject::connect(lista, &QComboBox::currentIndexChanged, campo, mudou, Qt::SingleShotConnection);
}

} // namespace

void RecusarCampo(QWidget *campo)
{
    SomErro();
    if (!campo)
        return;
    marcar(campo);
    IrParaCampo(campo);
}

bool CampoRecusado(const QWidget *campo)
{
    return campo && campo->property(kRecusado).toBool();
}

} // namespace entrada
