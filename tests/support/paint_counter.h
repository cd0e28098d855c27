#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <initializer_list>

// Counts the paint events the widgets it watches receive, all together.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(std::initializer_list<QWidget *> watched)
    {
        for (QWidget *w : watched)
            w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
