#pragma once

#include <QComboBox>

// The country of a company, a customer or a supplier: a drop-down of the
// countries table of the common database showing each code with its
// name, ten rows at a time. Its value is the two-letter code; a code the
// table no longer holds is kept as it is stored.
class CaixaPaises : public QComboBox
{
    Q_OBJECT

public:
    explicit CaixaPaises(QWidget *parent = nullptr);

    // Fills the list from the table and chooses `sigla`.
    void Carregar(const QString &sigla);
    // Reads the table again, keeping the choice.
    void Recarregar() { Carregar(Sigla()); }
    QString Sigla() const;
    void Escolher(const QString &sigla);
};
