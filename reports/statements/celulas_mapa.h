#pragma once

#include "platform/types/money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <vector>

// Report variables of a statement, in the order they are set: a QString
// is handed over as text (quoted), a Money, integer or bool as a typed
// value, and a null QVariant opens a category (its name begins with a
// blank).
using VariaveisMapa = QList<QPair<QString, QVariant>>;

// The numbered money cells of a cell statement, 1 to `ultima`, all 0 at
// first.
class CelulasMapa
{
public:
    explicit CelulasMapa(int ultima) : m_valores(size_t(ultima) + 1) {}

    int Ultima() const { return int(m_valores.size()) - 1; }
    bool Existe(int celula) const { return celula >= 1 && celula <= Ultima(); }
    // Cell `celula`, which must exist (std::out_of_range otherwise).
    Money &operator[](int celula) { return m_valores.at(posicao(celula)); }
    Money operator[](int celula) const { return m_valores.at(posicao(celula)); }

private:
    size_t posicao(int celula) const { return Existe(celula) ? size_t(celula) : m_valores.size(); }
    std::vector<Money> m_valores;
};
