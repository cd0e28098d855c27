#include "ledger/entry/campo_dia.h"

#include <QLineEdit>

#include <algorithm>

CampoDia::CampoDia(QWidget *parent) : QSpinBox(parent)
{
    setRange(0, 99);
    setValue(m_ultimoDia);
}

void CampoDia::setUltimoDia(int dia)
{
    m_ultimoDia = std::clamp(dia, 1, 31);
    if (value() > m_ultimoDia)
        setValue(m_ultimoDia);
}

int CampoDia::Dia() const
{
    bool ok = false;
    const int dia = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? dia : 0;
}

bool CampoDia::DiaValido() const
{
    const int dia = Dia();
    return dia >= 1 && dia <= m_ultimoDia;
}

void CampoDia::stepBy(int steps)
{
    setValue(std::clamp(Dia() + steps, 1, m_ultimoDia));
    selectAll();
}

QAbstractSpinBox::StepEnabled CampoDia::stepEnabled() const
{
    // A day beyond the month steps back into it either way.
    StepEnabled e = StepNone;
    if (Dia() != m_ultimoDia)
        e |= StepUpEnabled;
    if (Dia() > 1)
        e |= StepDownEnabled;
    return e;
}
