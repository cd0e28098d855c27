#pragma once

// What a row of the journal grid shows of its document's error flag: the
// pink behind its account, and the red of its number on the document's
// first line. Read from the grid's model, or from the pixels a window
// holds as painted.

#include <QAbstractItemModel>
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <QWindow>

#include <ostream>

struct JournalRowFace {
    QColor fundoConta;
    bool numeroVermelho = false;
    bool operator==(const JournalRowFace &) const = default;
    friend void PrintTo(const JournalRowFace &f, std::ostream *out)
    {
        *out << f.fundoConta.name().toStdString() << (f.numeroVermelho ? " red number" : "");
    }
};

inline bool CorVermelha(const QColor &c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

// The face the grid's model gives a row.
inline JournalRowFace FaceDoModelo(const QTableView *grelha, int linha)
{
    const QModelIndex conta = grelha->model()->index(linha, 2);
    const QModelIndex numero = grelha->model()->index(linha, 1);
    const QVariant fundo = conta.data(Qt::BackgroundRole);
    return {fundo.isValid() ? fundo.value<QBrush>().color() : grelha->palette().color(QPalette::Base),
            !numero.data().toString().isEmpty() &&
                CorVermelha(numero.data(Qt::ForegroundRole).value<QBrush>().color())};
}

// The window as painted last, not painted anew.
inline QImage JanelaPintada(QWidget *janela)
{
    return janela->windowHandle()->screen()->grabWindow(janela->winId()).toImage();
}

// The face a row shows in `pintada`, the picture of the grid's window.
inline JournalRowFace FaceNoEcra(const QImage &pintada, const QTableView *grelha, int linha)
{
    const QPoint origem = grelha->viewport()->mapTo(grelha->window(), QPoint());
    const QAbstractItemModel *m = grelha->model();
    const QRect conta = grelha->visualRect(m->index(linha, 2)).translated(origem);
    const QRect numero = grelha->visualRect(m->index(linha, 1)).translated(origem);
    // The account is written at the cell's left: its right end shows the
    // cell's background alone.
    JournalRowFace f{pintada.pixelColor(conta.right() - 3, conta.center().y()), false};
    for (int y = numero.top(); y <= numero.bottom(); ++y)
        for (int x = numero.left(); x <= numero.right(); ++x)
            f.numeroVermelho = f.numeroVermelho || CorVermelha(pintada.pixelColor(x, y));
    return f;
}
