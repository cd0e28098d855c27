#pragma once

#include "platform/db/cursor_model.h"

#include <QFont>

#include <array>
#include <optional>

// The journal grid's rows: period, number (shown only on a document's
// first line), account, value, description, analytic account, cost centre
// and side ("Db" / "Cr"), coloured by document, period, side and error flag.
class ModeloLancamentos : public db::CursorModel
{
    Q_OBJECT

public:
    explicit ModeloLancamentos(db::CursorBase &diario, QObject *parent = nullptr);

    // Lines of other periods are drawn greyed.
    void setMesActual(int mes);
    int mesActual() const { return m_mesActual; }

    // The grid's columns, in order.
    static QList<db::CursorColumn> colunas();

protected:
    QVariant cellData(const QModelIndex &index, int role) const override;

private:
    // The cursor's places of the fields the colours depend on.
    struct Campos {
        int mes = -1;
        int nint = -1;
        int erro = -1;
        int deb = -1;
    };

    QVariant campo(int row, int field) const { return rowValues(row).value(field); }
    bool numeroRepetido(int row) const;
    const QFont &fonte(bool negrito, bool italico) const;
    void localizarCampos();

    Campos m_campos;
    mutable std::optional<QFont> m_fonteBase;
    mutable std::array<QFont, 4> m_fontes; // plain, italic, bold, bold italic
    int m_mesActual = -1;
};
