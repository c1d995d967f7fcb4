#include "widgets/gridview.h"

#include "widgets/gridmodel.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include "platform/cp1251.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace kx {

namespace {

// A header of fixed extent (the heading row's height, the number column's width). The table
// asks for its size hint on every geometry update, and the stock hint measures the texts of
// the sections, only for the fixed extent to overrule it.
class FixedHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), minimumHeight()};
        return QHeaderView::sizeHint();
    }

    // The sections' colour. Painted with one palette kept here: a palette changed for each
    // section gets a new cache key at every paint, and the style's pixmap cache keeps them all.
    void setSectionColor(const QColor& color) {
        sectionColor_ = color;
        rebuildPalette();
        viewport()->update();
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        const QPalette::ColorGroup group = opt.palette.currentColorGroup();
        opt.palette = sectionPalette_;
        opt.palette.setCurrentColorGroup(group);
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(opt.rect.topLeft());
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->setBrushOrigin(origin);
    }

    void changeEvent(QEvent* event) override {
        QHeaderView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            rebuildPalette();
    }

private:
    void rebuildPalette() {
        sectionPalette_ = palette();
        if (sectionColor_.isValid()) {
            sectionPalette_.setColor(QPalette::Button, sectionColor_);
            sectionPalette_.setColor(QPalette::Window, sectionColor_);
        }
    }

    QColor sectionColor_;
    QPalette sectionPalette_;
};

} // namespace

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new TextGridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);

    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setSectionsMovable(false);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(1);
    h->setDefaultSectionSize(kDefaultColumnWidth);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setFixedHeight(kRowHeight + 1);

    // A fixed row height keeps a ledger of any length cheap to lay out.
    QHeaderView* v = verticalHeader();
    v->setSectionsClickable(false);
    v->setHighlightSections(false);
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(kRowHeight);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Beyond the last row and column the grid shows its own colour, not the fixed one.
    for (QHeaderView* header : {h, v}) {
        QPalette p = header->palette();
        p.setColor(QPalette::Button, p.color(QPalette::Base));
        p.setColor(QPalette::Window, p.color(QPalette::Base));
        header->setPalette(p);
    }

    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_)
        corner_->installEventFilter(this);

    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::afterReset);
    connect(model_, &TextGridModel::cellsRefreshed, this, &GridView::afterReset);
    // A column that comes into view as it fills gets its width as after a load.
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] {
        QHeaderView* header = horizontalHeader();
        for (int i = sections_; i < header->count(); ++i)
            header->resizeSection(i, widthFor(i + 1));
        sections_ = header->count();
        fitColumns();
    });
    // A changed cell may need more room than its column has; the heading row is the view's
    // header row, so its cells come as header changes.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int first = from.column() + 1;
                const int last = to.column() + 1;
                // A long run of changed rows is a ledger shifted by a row put in or taken
                // out: its texts were fitted already, save the rows at its ends and in view.
                if (to.row() - from.row() > 2000) {
                    fitColumns(first, last, from.row() + 1, from.row() + 1);
                    fitColumns(first, last, to.row() + 1, to.row() + 1);
                    const int top = std::max(rowAt(0), 0);
                    const int bottom = rowAt(viewport()->height() - 1);
                    fitColumns(first, last, top + 1, (bottom < 0 ? top + 60 : bottom) + 1);
                    return;
                }
                fitColumns(first, last, from.row() + 1, to.row() + 1);
            });
    connect(model_, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int first, int last) {
                if (o == Qt::Horizontal)
                    fitColumns(first + 1, last + 1, 0, grid() ? grid()->rowCount() - 1 : 0);
                else
                    fitColumns(0, 0, first + 1, last + 1);
            });
    connect(model_, &TextGridModel::cornerChanged, this, [this] {
        if (corner_)
            corner_->update();
    });
    setColumnWidths({});
}

void GridView::setGrid(TextGrid* grid) {
    if (TextGrid* old = model_->grid())
        disconnect(old, nullptr, this, nullptr);
    sections_ = 0;
    model_->setGrid(grid);
    if (grid)
        connect(grid, &TextGrid::currentRowMoved, this, &GridView::onCurrentRowMoved);
}

TextGrid* GridView::grid() const {
    return model_->grid();
}

void GridView::setColumnWidths(const QList<int>& widths) {
    widths_ = widths;
    verticalHeader()->setFixedWidth(widthFor(0));
    QHeaderView* h = horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        h->resizeSection(i, widthFor(i + 1));
    sections_ = h->count();
    fitColumns();
}

int GridView::textWidth(int gridCol) const {
    const TextGrid* g = grid();
    if (!g || gridCol < 0 || gridCol >= g->colCount())
        return 0;
    const QFontMetrics fm = fontMetrics();
    int need = 0;
    for (int row = 0; row < g->rowCount(); ++row)
        need = std::max(need, inkWidth(fm, gridCol, row, g->cell(gridCol, row)));
    return need;
}

int GridView::inkWidth(const QFontMetrics& fm, int gridCol, int row, const QString& cell) const {
    if (cell.trimmed().isEmpty())
        return 0;
    // The text starts after the left margin (the header's for the fixed cells); its last
    // inked pixel must stand left of the grid line.
    const int margin = row == 0 || gridCol == 0
                           ? style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this)
                           : style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect ink = fm.boundingRect(cell);
    return margin + ink.x() + ink.width() + 1;
}

// What the stored bytes of a column's cells say of their widths: the cells that may not fit
// (with their bounds), those only a measurement can tell, whether any holds text. Made of
// plain data alone, so that the columns of a long ledger are bounded on threads of their own.
struct ColumnBounds {
    std::vector<std::pair<int, int>> candidates; // bound, row
    std::vector<int> measured;                   // rows to measure whatever their bound
    bool anyText = false;
};

static ColumnBounds boundColumn(const TextGrid& g, int col, int from, int to, int floor, int margin,
                                const std::int32_t* advances, const std::int32_t* overhangs,
                                const std::uint8_t* inkedBytes, std::int32_t controlAdvance) {
    ColumnBounds out;
    g.forEachCellBytes(col, from, to, [&](int row, QByteArrayView bytes, bool held) {
        if (!held) {
            out.measured.push_back(row);
            return;
        }
        const qsizetype n = bytes.size();
        std::int64_t pen = 0;
        std::int64_t right = 0;
        unsigned inked = 0;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            pen += advances[b];
            right = std::max(right, pen + overhangs[b]);
            inked |= inkedBytes[b];
        }
        if (!inked)
            return; // blanks alone
        out.anyText = true;
        if (right >= controlAdvance) {
            // A tab or another control character: Qt lays it out its own way.
            out.measured.push_back(row);
            return;
        }
        // Rounding of each glyph and kerning allowed for.
        const int bound = margin + 3 + int((right + 63) / 64) + int(n / 8);
        if (bound > floor)
            out.candidates.emplace_back(bound, row);
    });
    return out;
}

int GridView::boundsMargin() const {
    if (advancesFont_ != font() || advances_.empty()) {
        // Every cp1251 byte's advance and how far its ink reaches past it in the view's font,
        // in 1/64 pixels, so that a stored cell's width is bounded from its bytes without
        // decoding or shaping it. A control character is shaped as Qt pleases: its advance is
        // too big for any column, so that such a cell is measured.
        const QFontMetricsF fmf(font());
        advances_.assign(256, 0);
        overhangs_.assign(256, 0);
        inked_.assign(256, 0);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QChar c = cp1251::decode(QByteArrayView(&byte, 1)).at(0);
            const qreal advance = fmf.horizontalAdvance(c);
            const qreal inkRight = std::max(advance, fmf.boundingRect(c).right() + 1);
            advances_[b] = b < 0x20 ? kControlAdvance : std::int32_t(std::ceil(advance * 64));
            overhangs_[b] = std::int32_t(std::ceil((inkRight - advance) * 64));
            // What QString::trimmed() takes for a blank.
            const bool blank = b == 0x20 || b == 0xA0 || (b >= 0x09 && b <= 0x0D);
            inked_[b] = blank ? 0 : 1;
        }
        advancesFont_ = font();
    }
    return std::max(style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this),
                    style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

int GridView::fitted(int gridCol, ColumnBounds&& bounds) const {
    const TextGrid* g = grid();
    const QFontMetrics fm = fontMetrics();
    int need = 0;
    for (const int row : bounds.measured)
        need = std::max(need, inkWidth(fm, gridCol, row, g->cell(gridCol, row)));
    // The widest bounds are measured, at most kMeasured of them, widest first: once a bound is
    // below the widest text measured, no text left can be wider. A long ledger's texts beyond
    // those widen the column to their bound, which they never exceed.
    constexpr size_t kMeasured = 256;
    std::vector<std::pair<int, int>>& candidates = bounds.candidates;
    if (candidates.size() > kMeasured) {
        std::nth_element(candidates.begin(), candidates.begin() + kMeasured, candidates.end(),
                         std::greater<>());
        const int rest = std::max_element(candidates.begin() + kMeasured, candidates.end())->first;
        candidates.resize(kMeasured);
        need = std::max(need, rest);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    // A text that stands in many rows (a name, a buyer) is measured once.
    std::unordered_set<std::string_view> measured;
    for (const auto& [bound, row] : candidates) {
        if (bound <= need)
            break;
        QByteArrayView bytes;
        if (row > 0 && g->cellBytes(gridCol, row, bytes) &&
            !measured.insert(std::string_view(bytes.data(), size_t(bytes.size()))).second)
            continue;
        need = std::max(need, inkWidth(fm, gridCol, row, g->cell(gridCol, row)));
    }
    // A column with text that fits as it is still counts as one with text.
    return bounds.anyText ? std::max(need, 1) : need;
}

void GridView::fitColumns(int firstCol, int lastCol, int firstRow, int lastRow) {
    QHeaderView* h = horizontalHeader();
    const TextGrid* g = grid();
    if (!g)
        return;
    const bool wholeColumns = firstRow <= 0 && lastRow >= g->rowCount() - 1;
    const int from = std::max(firstRow, 0);
    const int to = std::min(lastRow, g->rowCount() - 1);
    // Grid column 0 is the row header; the others are sections one to the left.
    std::vector<int> cols;
    if (firstCol == 0)
        cols.push_back(0);
    for (int col = std::max(firstCol, 1); col <= lastCol && col - 1 < h->count(); ++col)
        cols.push_back(col);
    const auto floorOf = [&](int col) {
        return col == 0 ? verticalHeader()->width() : h->sectionSize(col - 1);
    };
    const int margin = boundsMargin();
    std::vector<ColumnBounds> bounds(cols.size());
    const auto bound = [&](size_t i) {
        bounds[i] = boundColumn(*g, cols[i], from, to, floorOf(cols[i]), margin, advances_.data(),
                                overhangs_.data(), inked_.data(), kControlAdvance);
    };
    // A long ledger's columns are bounded at once on a few threads: the grid is only read.
    constexpr int kThreadedRows = 20000;
    const size_t workers =
        std::min<size_t>(cols.size(), std::max(1u, std::thread::hardware_concurrency()));
    if (to - from >= kThreadedRows && workers > 1) {
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t i = next++; i < cols.size(); i = next++)
                bound(i);
        };
        std::vector<std::future<void>> running;
        for (size_t w = 1; w < workers; ++w)
            running.push_back(std::async(std::launch::async, work));
        work();
        for (std::future<void>& f : running)
            f.get();
    } else {
        for (size_t i = 0; i < cols.size(); ++i)
            bound(i);
    }
    for (size_t i = 0; i < cols.size(); ++i) {
        const int col = cols[i];
        const int need = fitted(col, std::move(bounds[i]));
        if (col == 0) {
            if (verticalHeader()->width() < need)
                verticalHeader()->setFixedWidth(need);
            continue;
        }
        // A column with neither heading nor records (an income in the filter's expense
        // layout) is not shown as a blank one.
        if (hideBlank_ && (need > 0 || wholeColumns))
            h->setSectionHidden(col - 1, need == 0);
        if (h->sectionSize(col - 1) < need)
            h->resizeSection(col - 1, need);
    }
}

void GridView::setHidesBlankColumns(bool hide) {
    hideBlank_ = hide;
    if (!hide) {
        for (int i = 0; i < horizontalHeader()->count(); ++i)
            horizontalHeader()->setSectionHidden(i, false);
    }
    fitColumns();
}

void GridView::fitColumns() {
    if (const TextGrid* g = grid())
        fitColumns(0, g->colCount() - 1, 0, g->rowCount() - 1);
}

void GridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitColumns();
}

int GridView::gridColumnWidth(int gridCol) const {
    if (gridCol == 0)
        return verticalHeader()->width();
    return horizontalHeader()->sectionSize(gridCol - 1);
}

int GridView::widthFor(int gridCol) const {
    return gridCol < widths_.size() ? widths_[gridCol] : kDefaultColumnWidth;
}

void GridView::setFixColor(const QColor& color) {
    model_->setFixColor(color);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()})
        static_cast<FixedHeader*>(header)->setSectionColor(color);
    cornerBase_ = 0;
}

QColor GridView::fixColor() const {
    return model_->fixColor();
}

// Every move selects the row it moves to, and only that row: the toolkit's Ctrl+arrow moves
// without selecting, Ctrl+click unselects, and a click below the rows would clear the
// highlight while the current row stays.
QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index,
                                                               const QEvent*) const {
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (quiet_ || !current.isValid())
        return;
    reportRow(current.row());
}

void GridView::dropHighlight() {
    dropped_ = true;
    quiet_ = true;
    selectionModel()->clearSelection();
    quiet_ = false;
}

void GridView::highlightCurrentRow() {
    dropped_ = false;
    TextGrid* g = grid();
    if (!g || g->currentRow() < 1)
        return;
    const QModelIndex idx = model_->index(TextGridModel::viewRow(g->currentRow()),
                                          std::max(currentIndex().column(), 0));
    if (idx.isValid())
        standOn(idx);
}

void GridView::reportRow(int viewRow) {
    dropped_ = false;
    // Whatever moved the view there, the row told to the grid is the highlighted one.
    const QModelIndex idx = model_->index(viewRow, std::max(currentIndex().column(), 0));
    if (idx.isValid() && !selectionModel()->isRowSelected(viewRow, {}))
        standOn(idx);
    if (TextGrid* g = grid()) {
        fromView_ = true;
        reported_ = true;
        g->setCurrentRow(TextGridModel::gridRow(viewRow));
        fromView_ = false;
    }
}

void GridView::onCurrentRowMoved(int row) {
    if (fromView_)
        return;
    dropped_ = false;
    const QModelIndex idx =
        model_->index(TextGridModel::viewRow(row), std::max(currentIndex().column(), 0));
    if (!idx.isValid())
        return;
    standOn(idx);
    scrollTo(idx);
}

// Makes the row of idx the view's current and only selected row without telling the grid,
// which already stands there; with the highlight dropped, the current row only.
void GridView::standOn(const QModelIndex& idx) {
    quiet_ = true;
    if (dropped_) {
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::Clear);
    } else {
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    }
    quiet_ = false;
}

// After a load or a change of shape: keep the widths the user gave the columns that stay,
// give new columns theirs, and stand on the grid's current row again without reporting it
// (loading moves nothing).
void GridView::afterReset() {
    QHeaderView* h = horizontalHeader();
    for (int i = sections_; i < h->count(); ++i)
        h->resizeSection(i, widthFor(i + 1));
    sections_ = h->count();
    TextGrid* g = grid();
    // A row opened or closed in a long ledger (a record added, deleted, undone) needs no new
    // widths: the cells it writes come as changes of their own. Anything else is fitted.
    const bool oneRow = g && g->colCount() == fittedCols_ &&
                        std::abs(g->rowCount() - fittedRows_) <= 1 && fittedRows_ > 2000;
    if (!oneRow)
        fitColumns();
    fittedRows_ = g ? g->rowCount() : 0;
    fittedCols_ = g ? g->colCount() : 0;
    if (!g || g->currentRow() < 1)
        return;
    const QModelIndex idx = model_->index(TextGridModel::viewRow(g->currentRow()), 0);
    if (!idx.isValid())
        return;
    standOn(idx);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // The row popup opens over whatever row is current; a right click selects nothing.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // A click on the row that is already current selects it all the same: after a month
    // change the highlighted row is not the selected one until it is clicked.
    reported_ = false;
    QTableView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!reported_ && event->button() == Qt::LeftButton && at.isValid() &&
        at.row() == currentIndex().row())
        reportRow(at.row());
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    if (popup_) {
        popup_->popup(event->globalPos());
        event->accept();
        return;
    }
    QTableView::contextMenuEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner(corner_);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// The corner is cell (0,0): drawn as a header section with its text.
void GridView::paintCorner(QWidget* corner) {
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.text = model_->cornerText();
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The corner button is disabled (a click selects nothing); its text is not greyed.
    opt.state |= QStyle::State_Raised | QStyle::State_Enabled;
    opt.state &= ~QStyle::State_HasFocus;
    // One palette for every paint (see FixedHeader::setSectionColor), made again only when the
    // corner's own palette or the colour changes.
    if (cornerBase_ == 0 || cornerBase_ != corner->palette().cacheKey()) {
        cornerBase_ = corner->palette().cacheKey();
        cornerPalette_ = corner->palette();
        QColor c = model_->fixColor();
        if (!c.isValid())
            c = palette().color(QPalette::Base);
        cornerPalette_.setColor(QPalette::Button, c);
        cornerPalette_.setColor(QPalette::Window, c);
    }
    opt.palette = cornerPalette_;
    opt.palette.setCurrentColorGroup(QPalette::Active);
    QStylePainter p(corner);
    p.drawControl(QStyle::CE_Header, opt);
}

} // namespace kx
