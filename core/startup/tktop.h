#pragma once

#include <QObject>

// Keeps its owner window above the others while `KTop` is on. Changing it
// neither moves, resizes nor activates the window. On from construction;
// turned off when the component goes, so hold it as a member of the
// window (destroyed before the window itself).
class TKTop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool KTop READ KTop WRITE setKTop)

public:
    explicit TKTop(QObject *owner);
    ~TKTop() override;

    bool KTop() const { return m_ktop; }
    void setKTop(bool on);

private:
    bool m_ktop = false;
};
