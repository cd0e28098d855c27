#include "ledger/charts/aspecto_tipos_lancamento.h"

#include "core/id/tid.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

QVariant AspectoTipoLancamento(const QString &campo, int role, bool automatico, qint64 taxaIva, bool iva50)
{
    const bool conta = campo == QLatin1String("LanConta1");
    const bool iva = campo == QLatin1String("LanPerIva1") || campo == QLatin1String("LanContaIva1");
    if (!conta && !iva && campo != QLatin1String("LanAuto"))
        return {};
    if (role == Qt::ForegroundRole) {
        if (campo == QLatin1String("LanPerIva1") && iva50)
            return QColor(Qt::red);
        return automatico ? QGuiApplication::palette().color(QPalette::WindowText) : QColor(Qt::gray);
    }
    if (role != Qt::BackgroundRole || (!conta && !iva))
        return {};
    const QColor fixa = ID && ID->CorGrelhaFixa.isValid() ? ID->CorGrelhaFixa : QColor(0xF0, 0xF0, 0xF0);
    const bool aplica = conta ? automatico : taxaIva != 0;
    return aplica ? QGuiApplication::palette().color(QPalette::Base) : fixa;
}
