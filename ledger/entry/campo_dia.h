#pragma once

#include <QSpinBox>

// The day of a journal line. Two digits are taken as typed, so that a
// day the period does not have is refused where the line is checked
// instead of being cut to one it has (31 typed in February must not
// become 3); the arrows, the wheel and Page Up/Down stay within 1 to the
// period's last day.
class CampoDia : public QSpinBox
{
public:
    explicit CampoDia(QWidget *parent = nullptr);

    // The period's last day (the arrows' upper bound); the value is
    // brought within it.
    void setUltimoDia(int dia);
    int UltimoDia() const { return m_ultimoDia; }
    // The day as it stands in the field; 0 while the text is no number.
    int Dia() const;
    // Whether the day typed lies within 1 to UltimoDia().
    bool DiaValido() const;

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    int m_ultimoDia = 31;
};
