#pragma once

#include <QDate>
#include <QLineEdit>

class QToolButton;

// A date field typed as day, month and year ("dd/mm/aaaa"): a whole date
// typed over the field ("31012026") takes its place whatever date was
// there, the calendar button beside it picks one with the mouse, and
// Enter confirms a valid date (a date that does not exist sounds the
// error beep and stays to be corrected).
class CampoData : public QLineEdit
{
    Q_OBJECT

public:
    explicit CampoData(QWidget *parent = nullptr);

    // The date typed; invalid while the text is not a real date.
    QDate date() const;
    void setDate(const QDate &data);

    // The button that opens the calendar, for the caller to place beside
    // the field.
    QToolButton *BotaoCalendario() const { return m_calendario; }

signals:
    // Enter on a valid date.
    void confirmado();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void abrirCalendario();

    QToolButton *m_calendario = nullptr;
};
