#include "core/dialogs/campo_data.h"

#include "core/dialogs/enter_muda_foco.h"
#include "core/helpers/mensagens.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

const QString kFormato = QStringLiteral("dd/MM/yyyy");

} // namespace

CampoData::CampoData(QWidget *parent) : QLineEdit(parent)
{
    // Typing fills the day, the month and the year in turn, over what was there.
    setInputMask(QStringLiteral("99/99/9999;_"));
    setProperty(kEnterProprio, true);
    const int largura = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000"));
    setMinimumWidth(largura + 2 * (textMargins().left() + 6));
    m_calendario = new QToolButton(parent);
    m_calendario->setText(QStringLiteral("..."));
    m_calendario->setToolTip(QStringLiteral("Calendário"));
    m_calendario->setFocusPolicy(Qt::NoFocus);
    connect(m_calendario, &QToolButton::clicked, this, [this] { abrirCalendario(); });
}

QDate CampoData::date() const
{
    return QDate::fromString(text(), kFormato);
}

void CampoData::setDate(const QDate &data)
{
    setText(data.toString(kFormato));
}

void CampoData::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The whole date is selected, so that a date typed replaces it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void CampoData::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (date().isValid()) {
            emit confirmado();
        } else {
            BeepErro();
            selectAll();
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CampoData::abrirCalendario()
{
    auto *janela = new QWidget(this, Qt::Popup);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendario = new QCalendarWidget(janela);
    calendario->setGridVisible(true);
    if (date().isValid())
        calendario->setSelectedDate(date());
    auto *l = new QVBoxLayout(janela);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(calendario);
    connect(calendario, &QCalendarWidget::activated, this, [this, janela](const QDate &d) {
        setDate(d);
        janela->close();
        setFocus();
    });
    connect(calendario, &QCalendarWidget::clicked, this, [this, janela](const QDate &d) {
        setDate(d);
        janela->close();
        setFocus();
    });
    janela->move(mapToGlobal(QPoint(0, height())));
    janela->show();
}
