#pragma once

#include "platform/report/layout.h"
#include "platform/report/page_progress.h"
#include "platform/report/value.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <QByteArray>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class QDataStream;

namespace report
{

// One thing to draw, placed on its page in mm from the paper's corner.
struct DrawItem {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect; // a line runs from the top-left to the bottom-right corner
    QString text;
    QFont font;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    int frame = FrameNone;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    // The typed value of a text that is one expression, for the tabular
    // exports (numbers stay numbers); decimals as the text shows them.
    Value value;
    int decimals = 2;
    int band = -1; // index into RenderedReport::bands
    // The text holds kPageTotalMark where the report's page count goes;
    // the page list writes it in when the page is read (a text that is
    // only the count gets it as its value too).
    bool pageTotal = false;

    Look look() const { return {font, color, fill, frame, frameWidth, frameColor}; }
    void setLook(const Look &look)
    {
        font = look.font;
        color = look.color;
        fill = look.fill;
        frame = look.frame;
        frameWidth = look.frameWidth;
        frameColor = look.frameColor;
    }
};

// Stands for the page count in a text made before the last page was.
inline constexpr QChar kPageTotalMark{0xFDD0};

struct RenderedPage {
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF size; // mm, in the page's orientation
    std::vector<DrawItem> items;
};

// The pages of a report as they are made, kept outside the program's
// memory: each page goes, encoded, to a temporary file the moment it is
// finished, its fonts, colours and frames written once to a table of
// looks that all pages share. Reading a page decodes it again (the last
// one read is kept), so memory does not grow with the number of pages.
// Copies share the same pages.
class PageList
{
public:
    PageList();

    int size() const { return static_cast<int>(m_offsets.size()); }
    bool empty() const { return m_offsets.empty(); }
    RenderedPage operator[](size_t index) const { return at(static_cast<int>(index)); }
    RenderedPage at(int index) const;
    RenderedPage front() const { return at(0); }
    RenderedPage back() const { return at(size() - 1); }

    // Throws report::Error when the temporary file cannot be written.
    void push_back(const RenderedPage &page);
    void clear();

    // The page count, and its text, for the texts that wait for it
    // (DrawItem::pageTotal): pages read from now on have it written in.
    void setPageTotal(int total, const QString &text);
    const QString &pageTotalText() const;

    // Pages one after another, by value.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RenderedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RenderedPage;
        const_iterator(const PageList *list, int index) : m_list(list), m_index(index) {}
        RenderedPage operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        const PageList *m_list;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The encoded form, for the saved prepared reports: the shared looks
    // and the pages. `progress` hears of every page; Cancelled when it
    // asks to stop.
    void write(QDataStream &out, const PageProgress &progress = {}) const;
    // Reads the pages from a saved prepared report's file, each checked
    // and copied to the temporary file as it is read, none held in
    // memory. Throws DamagedReport when the data are damaged (`bands` is
    // how many bands the report printed, which the items may name),
    // report::Error when the temporary file cannot be written. Cancelled
    // when `progress` asks to stop.
    void read(QDataStream &in, int bands, const PageProgress &progress = {});

    struct Store;

private:
    std::shared_ptr<Store> m_store;
    std::vector<std::pair<std::int64_t, std::int32_t>> m_offsets; // offset and length in the store
};

// One printed band: what the tabular exports turn into a row.
struct RenderedBand {
    BandType type = BandType::MasterData;
    int page = 0;
    // A page header, column header or page footer printed again on a
    // later page.
    bool repeated = false;
};

// An entry of the report's outline, for the preview: a group as its
// header printed it, or what a data band's rows name (a document, a day);
// the page it starts on (0-based) and how deep it lies (0 for the
// outermost groups).
struct OutlineEntry {
    QString text;
    int page = 0;
    int level = 0;
};

// The report paginated once; preview, printer, PDF and exports all draw
// these same pages.
struct RenderedReport {
    PageList pages;
    std::vector<RenderedBand> bands;
    QString title;
    std::vector<OutlineEntry> outline; // in the order the groups were printed
};

} // namespace report
