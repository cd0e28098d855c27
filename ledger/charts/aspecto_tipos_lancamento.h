#pragma once

#include <QString>
#include <QVariant>

// The look of a movement type's cells, shared by every list of movement
// types: a type that posts nothing by itself is greyed, the counterpart
// and VAT cells that do not apply take the fixed-grid colour, and the rate
// of a type that deducts only half its VAT is red. For the columns
// LanAuto, LanConta1, LanPerIva1 and LanContaIva1 and the foreground and
// background roles; an invalid value elsewhere.
QVariant AspectoTipoLancamento(const QString &campo, int role, bool automatico, qint64 taxaIva, bool iva50);
