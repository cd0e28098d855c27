#pragma once

#include <QStringList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// The group selector at the foot of the side bar: one button per group,
// one group selected at a time. Setting the group, by the user or by the
// program, announces it.
class TOutlookBar : public QWidget
{
    Q_OBJECT

public:
    // The two looks the themes choose between.
    enum class Estilo { Office2007, WindowsLive };

    explicit TOutlookBar(QWidget *parent = nullptr);

    void AdicionarGrupo(const QString &caption);
    int Count() const { return int(m_botoes.size()); }
    QString Caption(int index) const;
    QToolButton *Botao(int index) const;
    // -1 when no group is selected.
    int GroupIndex() const { return m_index; }
    void SetGroupIndex(int index);

    Estilo EstiloActual() const { return m_estilo; }
    void SetEstilo(Estilo estilo);

signals:
    void grupoSeleccionado(int index);

private:
    QVBoxLayout *m_layout;
    QList<QToolButton *> m_botoes;
    int m_index = -1;
    Estilo m_estilo = Estilo::Office2007;
};
