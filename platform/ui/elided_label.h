#pragma once

#include <QLabel>

namespace ui
{

// A one-line label that takes the width its layout gives it and never
// asks for more: text longer than that ends in "…" (the whole text in
// the tool tip), so a long description cannot widen a panel.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
