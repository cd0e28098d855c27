#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// A PDF as poppler reads it back: what a search or a copy of its text
// finds, where a reader sees it.

// The text of the document (pdftotext with `options`); the test fails
// when it cannot be read.
QString pdfText(const QString &pdf, const QStringList &options = {});

// The pages' sizes and the words on them (pdftotext -bbox), each with its
// box in points from its page's top-left corner.
struct PdfWords {
    struct Word {
        QString text;
        int page = 0; // from 0
        QRectF box;
    };
    std::vector<QSizeF> pages;
    std::vector<Word> words;

    // The words of one page.
    std::vector<Word> onPage(int page) const;
    // The words of one page whose middle lies in `box` (points), as they
    // come: what a reader sees in that place, whether or not the box holds
    // them whole.
    std::vector<Word> centredIn(int page, const QRectF &box) const;
};
PdfWords pdfWords(const QString &pdf);
