#include "support/pdf_words.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

QString pdfText(const QString &pdf, const QStringList &options)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext " << options.join(QLatin1Char(' ')).toStdString() << " " << pdf.toStdString()
                      << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::vector<PdfWords::Word> PdfWords::onPage(int page) const
{
    std::vector<Word> out;
    for (const Word &w : words)
        if (w.page == page)
            out.push_back(w);
    return out;
}

std::vector<PdfWords::Word> PdfWords::centredIn(int page, const QRectF &box) const
{
    std::vector<Word> out;
    for (const Word &w : words)
        if (w.page == page && box.contains(w.box.center()))
            out.push_back(w);
    return out;
}

PdfWords pdfWords(const QString &pdf)
{
    PdfWords r;
    QXmlStreamReader xml(pdfText(pdf, {QStringLiteral("-bbox")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        const auto number = [&](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            r.pages.emplace_back(number("width"), number("height"));
        } else if (xml.name() == QLatin1String("word")) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            r.words.push_back({xml.readElementText(), int(r.pages.size()) - 1, box});
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << "pdftotext -bbox " << pdf.toStdString() << ": " << xml.errorString().toStdString();
    return r;
}
