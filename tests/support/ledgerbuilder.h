#pragma once

#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace kx::test {

// The ledger files of the tests, made by the program's own writer so that a fixture holds
// exactly the bytes a save of the same table gives. Rows follow the heading row in the order
// given: a record gets its row number in column 0 and its cells from column 1 on, a row is
// taken whole from column 0 on. A cell past the last column is dropped, as the grid drops it.
class LedgerBuilder {
public:
    explicit LedgerBuilder(int cols) : cols_(cols) {}

    // The heading row from column 0 on (none by default).
    LedgerBuilder& headings(const QStringList& cells) {
        headings_ = cells;
        return *this;
    }
    // "№" and "Наименование", the two headings every ledger kind begins with.
    LedgerBuilder& firstHeadings() {
        return headings({QStringLiteral("№"), QStringLiteral("Наименование")});
    }
    LedgerBuilder& record(const QStringList& cells) {
        return row(QStringList{QString::number(rows_.size() + 1)} + cells);
    }
    LedgerBuilder& records(const QList<QStringList>& each) {
        for (const QStringList& cells : each)
            record(cells);
        return *this;
    }
    LedgerBuilder& row(const QStringList& cells) {
        rows_.append(cells);
        return *this;
    }

    // Gives the grid this table (its shape first; cells it already held elsewhere stay).
    void fill(TextGrid& g) const {
        g.setColCount(cols_);
        g.setRowCount(static_cast<int>(rows_.size()) + 1);
        for (int c = 0; c < headings_.size(); ++c)
            g.setCell(c, 0, headings_[c]);
        for (int r = 0; r < rows_.size(); ++r)
            for (int c = 0; c < rows_[r].size(); ++c)
                g.setCell(c, r + 1, rows_[r][c]);
    }
    QByteArray bytes() const {
        TextGrid g;
        fill(g);
        return ledgerBytes(g);
    }
    // Through writeLedgerFile (its folder made first), so the file counts as this program's
    // last save of it; modified, when given, becomes its time of last change.
    void write(const QString& path, const QDateTime& modified = {}) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        TextGrid g;
        fill(g);
        writeLedgerFile(path, g);
        if (modified.isValid()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

private:
    int cols_;
    QStringList headings_;
    QList<QStringList> rows_;
};

// The common case: the first two headings, then the records.
inline void writeLedger(const QString& path, int cols, const QList<QStringList>& records,
                        const QDateTime& modified = {}) {
    LedgerBuilder(cols).firstHeadings().records(records).write(path, modified);
}

} // namespace kx::test
