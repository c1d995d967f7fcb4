/*
 * Lists the saved versions of the program's files, shows how a chosen version differs from the
 * file as it is now, and puts back the whole version or single records of it. refresh() fills the
 * file list and has to be called once, as the constructor leaves it empty; from there
 * showVersions, fillShownRows and showDiff each fill the next table. Table rows are indexes into
 * versions_, filled_ and diff_, so a table and its list have to be rebuilt together. Ledgers and
 * name lists are compared record by record, settings key by key.
 */
#include "dialogs/historywin.h"

#include "ledgers/amount.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/monthrecords.h"
#include "ledgers/records.h"
#include "ledgers/rowsums.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/columns.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "storage/settingskeys.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// The limit for reading a file as it is now; the bytes of versions come from history_ instead.
constexpr qint64 kMaxReadBytes = 256LL * 1024 * 1024;
// Rows filled beyond those in view: a window not yet shown has no view to measure.
constexpr int kRowsAhead = 40;
const QString kCaption = QStringLiteral("История");

// Brings paths to one spelling, so that they can be compared as text: "data/../data/x" and
// "data/x" come out equal. Links are not resolved and letter case is kept.
QString absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// What one content of a file holds, read for the lists of the window.
struct Content {
    // False only for a ledger that does not parse; an empty file is readable and has no records.
    bool readable = true;
    QList<QStringList> records; // each record's cells, the number column left out
    QList<int> gridRows;        // the grid row of each record (ledgers)
    kx::TextGrid grid;          // the whole ledger, for records taken from it
    QString total;              // empty for a list
};

// Judges by the parent folder alone, not by the file's name. No value means that the file is not a
// month ledger, and callers then treat it as a name list unless isSettings has caught it first.
std::optional<kx::LedgerKind> kindOf(const QString& dataFolder, const QString& path) {
    const QString dir = absolute(QFileInfo(path).absolutePath());
    if (dir == absolute(dataFolder + QStringLiteral("/charges")))
        return kx::LedgerKind::Expenses;
    if (dir == absolute(dataFolder + QStringLiteral("/incomes")))
        return kx::LedgerKind::Incomes;
    return std::nullopt;
}

// Counts from 1, as monthLedgerPath does; 0 means that the name is not in the month table.
int monthOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const auto& table = kx::monthTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].fileName == name)
            return int(i) + 1;
    return 0;
}

// Appends to c, so c has to be fresh. Without a kind the bytes are a name list and each name
// becomes a record of one cell.
void readContent(const QByteArray& bytes, std::optional<kx::LedgerKind> kind, Content& c) {
    if (!kind) {
        for (const QString& name : kx::splitNameList(bytes))
            c.records << QStringList{name};
        return;
    }
    if (bytes.isEmpty())
        return;
    if (kx::parseLedger(bytes, c.grid) != kx::LedgerRead::Loaded) {
        c.readable = false;
        return;
    }
    // The number of cells a record keeps even when they are empty. If it is 5, a row of 7 cells
    // whose last two are empty is cut to 5, but stays at 7 when the seventh is filled.
    const qsizetype own = *kind == kx::LedgerKind::Expenses ? kx::expense::ColumnCount - 1
                                                            : kx::income::ColumnCount - 1;
    // Row 0 holds the headings and column 0 the record number, so both loops start at 1.
    for (int r = 1; r < c.grid.rowCount(); ++r) {
        if (c.grid.isEmpty(1, r))
            continue;
        QStringList cells;
        for (int col = 1; col < c.grid.colCount(); ++col)
            cells << c.grid.cell(col, r);
        // Empty extra columns are no difference: one file may have them, the other not.
        while (cells.size() > own && cells.constLast().isEmpty())
            cells.removeLast();
        // Both lists grow together. Skipped rows make the indexes differ: with grid rows 1, 2 and
        // 4 filled, record 2 has grid row 4, and copying needs that row.
        c.records << cells;
        c.gridRows << r;
    }
    // A sum that cannot be formed does not make the ledger unreadable; its records can still be
    // compared.
    try {
        c.total = kx::formatAmount(kx::ledgerTotal(c.grid, kx::ledgerColumns(*kind)));
    } catch (const kx::Error&) {
        c.total = QStringLiteral("не число");
    }
}

// settings.ini as the program reads it: case-insensitive sections and keys, blanks around
// values dropped, the first of a key counting.
struct IniKey {
    QString name; // "[Section] Key", as the file spells it
    QString value;
};
// Returns the keys in file order, each with an id of lower-case section, line break and lower-case
// key. The text is split at line breaks, so none can occur in either part and two different pairs
// cannot share an id. "[Main]" followed by "Dir = a=b" gives the id "main", break, "dir", the name
// "[Main] Dir" and the value "a=b".
QList<std::pair<QString, IniKey>> iniKeys(const QByteArray& bytes) {
    QList<std::pair<QString, IniKey>> out;
    QSet<QString> seen;
    QString section;
    for (const QString& raw : kx::cp1251::decode(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // A heading without its closing bracket takes the rest of the line as its name.
            const qsizetype end = line.indexOf(u']');
            section = (end > 0 ? line.mid(1, end - 1) : line.mid(1)).trimmed();
            continue;
        }
        // Skips lines without "=" and lines with nothing before it. Only the first "=" divides, so
        // a value may contain more of them.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString id = section.toLower() + u'\n' + key.toLower();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.append({id, {u'[' + section + QStringLiteral("] ") + key, line.mid(eq + 1).trimmed()}});
    }
    return out;
}

// Built just as iniKeys builds its ids. If the two ways drift apart, the lookups miss and the
// stored password would be shown among the differences.
const QString kPasswordId = kx::keys::Kopix.toLower() + u'\n' + kx::keys::Password.toLower();
const QString kDataDirId = kx::keys::MainSettings.toLower() + u'\n' + kx::keys::DataDir.toLower();

// A missing key and a key with an empty value give the same answer, so the comparisons do not tell
// them apart.
QString iniValue(const QList<std::pair<QString, IniKey>>& keys, const QString& id) {
    for (const auto& [k, v] : keys)
        if (k == id)
            return v.value;
    return {};
}

// The separator keeps cell borders in the key: "ab", "c" and "a", "bc" would otherwise look like
// the same record.
QString joined(const QStringList& cells) {
    return cells.join(QChar(0x1F));
}

// Records alike enough to be one record edited: at least half of the cells either fills
// the same.
bool alike(const QStringList& a, const QStringList& b) {
    // Cells beyond the shorter record count as empty. With 4 filled positions 2 equal ones are
    // enough (4 >= 4), with 5 they are not (4 < 5). Two different names in a list share nothing,
    // so a renamed entry shows as removed and added, not as changed.
    qsizetype filled = 0;
    qsizetype same = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i);
        const QString y = b.value(i);
        if (x.isEmpty() && y.isEmpty())
            continue;
        ++filled;
        same += x == y ? 1 : 0;
    }
    return filled > 0 && same * 2 >= filled;
}

QTableWidgetItem* item(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    // Leaves out the editable flag, so the tables can be read and selected but not typed into.
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return it;
}

QString countText(int n) {
    return QString::number(n);
}

} // namespace

THistoryWin::THistoryWin(kx::LedgerModel& model, kx::History& history, const kx::Services& services,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), model_(model),
      history_(history), services_(services) {
    setObjectName(QStringLiteral("THistoryWin"));
    setWindowTitle(kCaption);
    resize(760, 520);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filesBox = new QVBoxLayout;
    filesBox->addWidget(
        kx::textLabel(this, QStringLiteral("LabelFiles"), QStringLiteral("Файлы:"), 0, 0));
    ListFiles = kx::named(new QListWidget(this), "ListFiles");
    ListFiles->setAccessibleName(QStringLiteral("Файлы"));
    filesBox->addWidget(ListFiles);
    top->addLayout(filesBox, 1);

    auto* versionsBox = new QVBoxLayout;
    versionsBox->addWidget(kx::textLabel(this, QStringLiteral("LabelVersions"),
                                         QStringLiteral("Версии (новые сверху):"), 0, 0));
    TableVersions = kx::named(new QTableWidget(0, 4, this), "TableVersions");
    TableVersions->setAccessibleName(QStringLiteral("Версии"));
    TableVersions->setHorizontalHeaderLabels({QStringLiteral("Дата и время"),
                                              QStringLiteral("Компьютер"),
                                              QStringLiteral("Записей"), QStringLiteral("Сумма")});
    TableVersions->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The handlers take the first selected row as the chosen version, so there must not be more
    // than one.
    TableVersions->setSelectionMode(QAbstractItemView::SingleSelection);
    TableVersions->verticalHeader()->hide();
    versionsBox->addWidget(TableVersions);
    top->addLayout(versionsBox, 2);
    root->addLayout(top, 1);

    LabelDiff = kx::textLabel(this, QStringLiteral("LabelDiff"), QString(), 0, 0);
    LabelDiff->setWordWrap(true);
    root->addWidget(LabelDiff);
    TableDiff = kx::named(new QTableWidget(0, 1, this), "TableDiff");
    TableDiff->setAccessibleName(QStringLiteral("Отличия версии от файла"));
    TableDiff->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several records may be copied at once.
    TableDiff->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableDiff->verticalHeader()->hide();
    root->addWidget(TableDiff, 1);

    auto* buttons = new QHBoxLayout;
    ButtonRestore =
        kx::pushButton(this, QStringLiteral("ButtonRestore"), QStringLiteral("&Восстановить"));
    ButtonCopy =
        kx::pushButton(this, QStringLiteral("ButtonCopy"), QStringLiteral("&Копировать записи"));
    ButtonClose = kx::pushButton(this, QStringLiteral("ButtonClose"), QStringLiteral("&Закрыть"));
    buttons->addWidget(ButtonRestore);
    buttons->addWidget(ButtonCopy);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);
    root->addLayout(buttons);

    // From here a change of file leads to showVersions and a change of version to showDiff.
    // refresh and showVersions block these signals while they rebuild and call the next step
    // themselves.
    connect(ListFiles, &QListWidget::currentRowChanged, this,
            [this] { kx::guarded(services_.modal, [this] { showVersions(); }); });
    connect(TableVersions, &QTableWidget::itemSelectionChanged, this,
            [this] { kx::guarded(services_.modal, [this] { showDiff(); }); });
    // A long history is read as it comes into view: every version at once would take seconds.
    connect(TableVersions->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { kx::guarded(services_.modal, [this] { fillShownRows(); }); });
    // A taller window brings rows into view without any scrolling, so resizing has to fill them as
    // well.
    TableVersions->viewport()->installEventFilter(this);
    connect(ButtonRestore, &QPushButton::clicked, this,
            [this] { kx::guarded(services_.modal, [this] { restoreClick(); }); });
    connect(ButtonCopy, &QPushButton::clicked, this,
            [this] { kx::guarded(services_.modal, [this] { copyClick(); }); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool THistoryWin::isLedger(const QString& path) const {
    return kindOf(model_.dataFolder(), path).has_value();
}

// With no file selected the answer is no, so callers may pass selectedFile() as it is.
bool THistoryWin::isSettings(const QString& path) const {
    return !path.isEmpty() && absolute(path) == absolute(services_.paths.current().settingsFile());
}

void THistoryWin::refresh() {
    // Taken before the list is cleared, so that the same file can be selected again afterwards.
    const QString keep = selectedFile();
    const kx::ProgramFolder files = services_.paths.current();
    QList<std::pair<QString, QString>> entries{
        {QStringLiteral("Список пользователей"), files.usersList()},
        {QStringLiteral("Список расходов"), files.chargesList()},
        {QStringLiteral("Список доходов"), files.incomesList()},
        {QStringLiteral("Настройки"), files.settingsFile()},
    };
    const auto& table = kx::monthTable();
    // A data folder elsewhere: its months go by its name, apart from the program folder's.
    const QString dataDir = absolute(model_.dataFolder());
    const QString root = absolute(files.path());
    // The slash after the root keeps a neighbour out: with the program in D:/kx, D:/kx/data gets
    // no suffix, while D:/kx2 is not taken for a folder inside it and gets " (kx2)".
    const QString where = dataDir.startsWith(root + u'/')
                              ? QString()
                              : QStringLiteral(" (") + QFileInfo(dataDir).fileName() + u')';
    for (const auto& [word, kind] : {std::pair(QStringLiteral("Расходы"), kx::LedgerKind::Expenses),
                                     std::pair(QStringLiteral("Доходы"), kx::LedgerKind::Incomes)})
        for (int m = 1; m <= 12; ++m)
            entries.append({word + QStringLiteral(": ") +
                                table[static_cast<size_t>(m - 1)].name.toLower() + where,
                            kx::monthLedgerPath(model_.dataFolder(), m, kind)});
    // Without it, clearing, filling and selecting would each start showVersions on a half-built
    // list; it runs once at the end.
    const QSignalBlocker block(ListFiles);
    ListFiles->clear();
    for (const auto& [text, path] : entries) {
        // Only what is there or was: a month never written has nothing to show.
        if (!QFileInfo::exists(path) && history_.versions(path).isEmpty())
            continue;
        auto* it = new QListWidgetItem(text, ListFiles);
        // The path is what identifies an entry; selectedFile and selectFile read it, and the text
        // is for display only.
        it->setData(Qt::UserRole, path);
        it->setToolTip(QDir::toNativeSeparators(path));
    }
    // A file that has left the list gives way to the first entry.
    if (!selectFile(keep) && ListFiles->count() > 0)
        ListFiles->setCurrentRow(0);
    showVersions();
}

QString THistoryWin::selectedFile() const {
    const QListWidgetItem* it = ListFiles ? ListFiles->currentItem() : nullptr;
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// Selecting a row shows that file's versions through the list's signal, unless the caller blocks
// it, as refresh does. An empty path matches nothing.
bool THistoryWin::selectFile(const QString& path) {
    for (int i = 0; i < ListFiles->count(); ++i)
        if (!path.isEmpty() &&
            absolute(ListFiles->item(i)->data(Qt::UserRole).toString()) == absolute(path)) {
            ListFiles->setCurrentRow(i);
            return true;
        }
    return false;
}

// False for a row outside the table. Otherwise the selection signal brings up the comparison.
bool THistoryWin::selectVersion(int row) {
    if (row < 0 || row >= TableVersions->rowCount())
        return false;
    TableVersions->selectRow(row);
    return true;
}

bool THistoryWin::eventFilter(QObject* watched, QEvent* event) {
    if (TableVersions && watched == TableVersions->viewport() && event->type() == QEvent::Resize)
        kx::guarded(services_.modal, [this] { fillShownRows(); });
    return QDialog::eventFilter(watched, event);
}

// Loads the versions of the selected file and rebuilds the table, where row i is versions_[i] and
// filled_[i]. Only date and computer are written here; the count and the sum need the version's
// contents and are left to fillShownRows.
void THistoryWin::showVersions() {
    const QString path = selectedFile();
    versions_ = path.isEmpty() ? QList<kx::FileVersion>{} : history_.versions(path);
    filled_ = QList<bool>(versions_.size(), false);
    // Keeps row changes and selectRow from starting showDiff early; it runs once, when the table
    // is complete.
    const QSignalBlocker block(TableVersions);
    TableVersions->clearContents();
    TableVersions->setRowCount(int(versions_.size()));
    for (int i = 0; i < versions_.size(); ++i) {
        const kx::FileVersion& v = versions_[i];
        TableVersions->setItem(i, 0, item(v.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
        TableVersions->setItem(i, 1, item(v.computer));
        // The empty items have to exist, because fillShownRows sets their text without creating
        // them.
        TableVersions->setItem(i, 2, item(QString()));
        TableVersions->setItem(i, 3, item(QString()));
    }
    // Comes before fillShownRows, which measures what is in view.
    TableVersions->scrollToTop();
    fillShownRows();
    TableVersions->resizeColumnsToContents();
    if (!versions_.isEmpty())
        TableVersions->selectRow(0);
    showDiff();
}

// Reads a version once and keeps its record count and sum. The contents are interpreted by the
// kind of the selected file, so the version has to belong to that file.
THistoryWin::Summary THistoryWin::summaryOf(const kx::FileVersion& version) {
    // The key has no part for the selected file's kind: the stored file's name and size alone tell
    // versions apart.
    const QString key = version.file + u'\n' + QString::number(version.size);
    const auto known = summaries_.constFind(key);
    if (known != summaries_.cend())
        return *known;
    Content c;
    try {
        const QByteArray bytes = history_.bytes(version);
        if (isSettings(selectedFile())) {
            // Its keys are its records.
            const Summary s{true, int(iniKeys(bytes).size()), {}};
            summaries_.insert(key, s);
            return s;
        }
        readContent(bytes, kindOf(model_.dataFolder(), selectedFile()), c);
    } catch (const kx::Error&) {
        // Not cached: a version that could not be read now may be read later.
        return Summary{false, 0, {}};
    }
    // A version that was read but does not parse is cached as well, unlike one whose reading
    // failed.
    const Summary s{c.readable, int(c.records.size()), c.total};
    summaries_.insert(key, s);
    return s;
}

// Fills count and sum for the rows in view and kRowsAhead more, skipping those already filled.
// With 200 versions and rows 50 to 69 in view, it covers 50 to 109.
void THistoryWin::fillShownRows() {
    const int rows = int(versions_.size());
    if (rows == 0)
        return;
    // rowAt gives -1 where there is no row. With 10 versions in a tall view top is 0 and bottom
    // -1, so last becomes min(9, 0 + 40) = 9.
    const int top = std::max(0, TableVersions->rowAt(0));
    const int bottom = TableVersions->rowAt(TableVersions->viewport()->height() - 1);
    const int last = std::min(rows - 1, std::max(bottom, top) + kRowsAhead);
    bool any = false;
    for (int i = top; i <= last; ++i) {
        if (filled_[i])
            continue;
        const Summary s = summaryOf(versions_[i]);
        TableVersions->item(i, 2)->setText(s.readable ? countText(s.records)
                                                      : QStringLiteral("файл повреждён"));
        TableVersions->item(i, 3)->setText(s.readable ? s.total : QString());
        filled_[i] = true;
        any = true;
    }
    // Wider where a row now in view needs it; never narrower while scrolling.
    if (any)
        for (int col : {2, 3}) {
            // Noted first, because resizeColumnToContents may also shrink the column.
            const int was = TableVersions->columnWidth(col);
            TableVersions->resizeColumnToContents(col);
            if (TableVersions->columnWidth(col) < was)
                TableVersions->setColumnWidth(col, was);
        }
}

// Compares the chosen version with the file on disk and fills diff_, versionGrid_ and the lower
// table. It is also the way to bring them up to date after records were copied.
void THistoryWin::showDiff() {
    // Emptied before anything can return or throw, so that no row of an earlier comparison can be
    // copied by mistake.
    diff_.clear();
    TableDiff->clearContents();
    TableDiff->setRowCount(0);
    const QString path = selectedFile();
    const QModelIndexList chosen = TableVersions->selectionModel()->selectedRows();
    const bool any = !path.isEmpty() && !chosen.isEmpty();
    ButtonRestore->setEnabled(any);
    ButtonCopy->setEnabled(false);
    if (!any) {
        LabelDiff->setText(versions_.isEmpty() && !path.isEmpty()
                               ? QStringLiteral("У этого файла ещё нет сохранённых версий.")
                               : QString());
        return;
    }
    // Settings have no records to copy: diff_ stays empty and the copy button stays disabled.
    if (isSettings(path)) {
        QByteArray current;
        if (QFileInfo::exists(path)) {
            const auto bytes = kx::readRegularFile(path, kMaxReadBytes);
            if (!bytes)
                throw kx::Error(kx::fileErrorText(kx::FileOp::Read, path, errno));
            current = *bytes;
        }
        showSettingsDiff(history_.bytes(versions_[chosen.first().row()]), current);
        return;
    }
    const auto kind = kindOf(model_.dataFolder(), path);
    Content then;
    Content now;
    readContent(history_.bytes(versions_[chosen.first().row()]), kind, then);
    // A missing file counts as one without records, so everything in the version shows as removed.
    if (QFileInfo::exists(path)) {
        const auto bytes = kx::readRegularFile(path, kMaxReadBytes);
        if (!bytes)
            throw kx::Error(kx::fileErrorText(kx::FileOp::Read, path, errno));
        readContent(*bytes, kind, now);
    }
    if (!then.readable || !now.readable) {
        LabelDiff->setText(!then.readable ? QStringLiteral("Версия повреждена: записи не читаются.")
                                          : QStringLiteral("Файл сейчас повреждён: записи не "
                                                           "читаются."));
        return;
    }

    // The same record anywhere is the same record; what is left pairs up in order when alike.
    QHash<QString, QList<int>> nowAt;
    // Each content leads to all its places in the file, in order, so duplicates pair one to one: a
    // record found twice in the version and once in the file leaves one removed.
    for (int j = 0; j < now.records.size(); ++j)
        nowAt[joined(now.records[j])].append(j);
    QList<bool> nowTaken(now.records.size(), false);
    QList<int> thenLeft;
    for (int i = 0; i < then.records.size(); ++i) {
        // The lookup creates an empty list for content the file lacks, which the next test
        // catches.
        QList<int>& at = nowAt[joined(then.records[i])];
        if (at.isEmpty()) {
            thenLeft << i;
            continue;
        }
        nowTaken[at.takeFirst()] = true;
    }
    QList<int> nowLeft;
    for (int j = 0; j < now.records.size(); ++j)
        if (!nowTaken[j])
            nowLeft << j;
    qsizetype a = 0;
    qsizetype b = 0;
    // Walks both remainders in step. With A and B left in the version and an edited B in the file,
    // A is not alike and goes out as removed, then B pairs up as changed. Added rows come only
    // once the version's side is used up.
    while (a < thenLeft.size() || b < nowLeft.size()) {
        const QStringList* v = a < thenLeft.size() ? &then.records[thenLeft[a]] : nullptr;
        const QStringList* n = b < nowLeft.size() ? &now.records[nowLeft[b]] : nullptr;
        if (v && n && alike(*v, *n)) {
            // Name lists have no grid rows, so value() yields 0 for them; copying goes by the name
            // there.
            diff_.append({DiffRow::Changed, *v, *n, then.gridRows.value(thenLeft[a])});
            ++a;
            ++b;
        } else if (v) {
            diff_.append({DiffRow::Removed, *v, {}, then.gridRows.value(thenLeft[a])});
            ++a;
        } else {
            diff_.append({DiffRow::Added, {}, *n, 0});
            ++b;
        }
    }
    // Outlives the local contents: copyRecords takes whole rows from it by gridRow, with the
    // headings in row 0 and any extra columns. For a name list it stays empty.
    versionGrid_ = std::make_shared<kx::TextGrid>();
    if (kind) {
        versionGrid_->setColCount(then.grid.colCount());
        versionGrid_->setRowCount(then.grid.rowCount());
        for (int c = 0; c < then.grid.colCount(); ++c)
            for (int r = 0; r < then.grid.rowCount(); ++r)
                versionGrid_->setCell(c, r, then.grid.cell(c, r));
    }

    QStringList headings{QStringLiteral("Отличие")};
    // The number column is dropped here as in the records, so column c of the table shows cell c -
    // 1.
    headings << (kind ? kx::ledgerColumns(*kind).headings.mid(1)
                      : QStringList{QStringLiteral("Имя")});
    TableDiff->setColumnCount(int(headings.size()));
    TableDiff->setHorizontalHeaderLabels(headings);
    TableDiff->setRowCount(int(diff_.size()));
    for (int r = 0; r < diff_.size(); ++r) {
        const DiffRow& d = diff_[r];
        const QString what = d.kind == DiffRow::Added     ? QStringLiteral("добавлена")
                             : d.kind == DiffRow::Removed ? QStringLiteral("удалена")
                                                          : QStringLiteral("изменена");
        TableDiff->setItem(r, 0, item(what));
        for (int c = 1; c < headings.size(); ++c) {
            const QString was = d.version.value(c - 1);
            const QString is = d.now.value(c - 1);
            // A changed record shows both values only where they differ: 100 that became 120 reads
            // "100 → 120", and an equal cell is shown once.
            const QString text = d.kind == DiffRow::Added     ? is
                                 : d.kind == DiffRow::Removed ? was
                                 : was == is                  ? is
                                                              : was + QStringLiteral(" → ") + is;
            TableDiff->setItem(r, c, item(text));
        }
    }
    TableDiff->resizeColumnsToContents();
    LabelDiff->setText(diff_.isEmpty()
                           ? QStringLiteral("Версия совпадает с тем, что в файле сейчас.")
                           : QStringLiteral("Чем версия отличается от файла сейчас (записей в "
                                            "версии: %1, сейчас: %2):")
                                 .arg(then.records.size())
                                 .arg(now.records.size()));
    ButtonCopy->setEnabled(!diff_.isEmpty());
}

// Lists the keys whose values differ, with the file's value before the version's.
void THistoryWin::showSettingsDiff(const QByteArray& then, const QByteArray& now) {
    const auto was = iniKeys(then);
    const auto is = iniKeys(now);
    QList<QStringList> rows;
    QSet<QString> done;
    // The file's keys come first in their own order, then those only the version has; done keeps a
    // key found on both sides from appearing twice.
    for (const auto* side : {&is, &was})
        for (const auto& [id, key] : *side) {
            if (done.contains(id))
                continue;
            done.insert(id);
            const QString a = iniValue(is, id);
            const QString b = iniValue(was, id);
            if (a == b)
                continue;
            // The password's stored form is never shown, not even scrambled.
            if (id == kPasswordId)
                rows.append({key.name, QStringLiteral("(пароль изменён)"),
                             QStringLiteral("(пароль изменён)")});
            else
                rows.append({key.name, a, b});
        }
    TableDiff->setColumnCount(3);
    TableDiff->setHorizontalHeaderLabels(
        {QStringLiteral("Параметр"), QStringLiteral("Сейчас"), QStringLiteral("В версии")});
    TableDiff->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            TableDiff->setItem(r, c, item(rows[r][c]));
    TableDiff->resizeColumnsToContents();
    LabelDiff->setText(rows.isEmpty()
                           ? QStringLiteral("Версия совпадает с тем, что в файле сейчас.")
                           : QStringLiteral("Чем версия отличается от файла сейчас:"));
}

// Puts a whole version back in place of the file. The checks, the question and the reading of the
// present file all come before the write, so a refusal or a failed read leaves the file as it was.
// The signals follow the write, so listeners that read the file find the restored contents.
kx::Outcome THistoryWin::restoreVersion(const QString& path, const kx::FileVersion& version) {
    const auto kind = kindOf(model_.dataFolder(), path);
    // True when the file is one of the two ledgers open in the main window, whose table then has
    // to be reloaded.
    const bool shown = kind && (absolute(path) == absolute(model_.expensePath()) ||
                                absolute(path) == absolute(model_.incomePath()));
    const QByteArray bytes = history_.bytes(version);
    // The grid is parsed only as a test; the version's bytes are written unchanged. An empty
    // version skips the test, as readContent also takes an empty ledger for one without records.
    if (kind && !bytes.isEmpty()) {
        kx::TextGrid grid;
        if (kx::parseLedger(bytes, grid) != kx::LedgerRead::Loaded)
            return {kx::Outcome::DamagedFile,
                    QStringLiteral("Версия повреждена: её записи не читаются. Файл не изменён.")};
    }
    if (shown && model_.dirty() &&
        !services_.modal.askYesNo(QStringLiteral("В таблице есть несохранённые изменения: "
                                                 "восстановленная версия их заменит. "
                                                 "Восстановить?"),
                                  kCaption))
        return {kx::Outcome::Unchanged, {}};
    // Read before it goes, so that the restore can be taken back.
    const bool existed = QFileInfo::exists(path);
    // Stays empty when there was no file; existed tells that apart from a file that was empty.
    QByteArray before;
    if (existed) {
        const auto current = kx::readRegularFile(path, kMaxReadBytes);
        if (!current)
            throw kx::Error(kx::fileErrorText(kx::FileOp::Read, path, errno));
        before = *current;
    }
    // What the file holds now becomes a version on the way (the writer's hook keeps it).
    kx::writeFileAtomically(path, bytes);
    // Written by this program, as a save is: the next save over it asks nothing.
    if (kind)
        kx::rememberLedgerBytes(path, bytes);
    if (shown) {
        // Unsaved changes were given up with the answer above, and the table now shows what is on
        // disk.
        model_.setDirty(false);
        model_.reloadMonth();
    }
    const bool settings = isSettings(path);
    if (settings)
        emit settingsRestored();
    else if (!kind)
        emit listRestored(path);
    // Carries the contents before and after, and whether there was a file at all, which is what
    // taking the restore back requires.
    emit versionRestored(path, before, existed, bytes);
    QString text = QStringLiteral("Версия от %1 восстановлена. То, что было в файле, сохранено в "
                                  "истории.")
                       .arg(version.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    if (settings) {
        // The running window has its data folder and passed its password gate: those two
        // wait for the next start.
        const auto was = iniKeys(before);
        // Both sides go through iniKeys, so differences in letter case or blanks around a value do
        // not bring up the notes on the next start.
        const auto is = iniKeys(bytes);
        if (iniValue(was, kDataDirId) != iniValue(is, kDataDirId))
            text += QStringLiteral(" Папка данных из этих настроек будет использована при "
                                   "следующем запуске программы.");
        if (iniValue(was, kPasswordId) != iniValue(is, kPasswordId))
            text += QStringLiteral(" Пароль из этих настроек будет действовать со следующего "
                                   "запуска программы.");
    }
    return {kx::Outcome::Done, text};
}

// Adds records of the version to the file beside what it holds; a changed record comes in as a
// further one and replaces nothing. diffRows are indexes into diff_, so they are good only for the
// comparison now shown.
kx::Outcome THistoryWin::copyRecords(const QList<int>& diffRows) {
    const QString path = selectedFile();
    QList<int> gridRows;
    QStringList names;
    for (int r : diffRows) {
        // An added record exists only in the file, so the version has nothing to give. Rows out of
        // range are skipped too.
        if (r < 0 || r >= diff_.size() || diff_[r].kind == DiffRow::Added)
            continue;
        // Rows and names are copied out here, because showDiff clears diff_ at the end.
        gridRows << diff_[r].gridRow;
        names << diff_[r].version.value(0);
    }
    if (gridRows.isEmpty())
        return {kx::Outcome::NoRowSelected,
                QStringLiteral("Выберите записи версии: удалённые или изменённые.")};
    const auto kind = kindOf(model_.dataFolder(), path);
    if (!kind) {
        // Names are appended to the list file one by one, and the signal follows once they are all
        // in.
        for (const QString& name : names)
            kx::AppendName(path, name);
        emit listRestored(path);
    } else if (absolute(path) == absolute(model_.expensePath()) ||
               absolute(path) == absolute(model_.incomePath())) {
        // Every cell as the version has it, the extra columns too.
        QStringList headings;
        // Row 0 names the version's columns; the headings go along with each record, as its extra
        // columns may differ from those of the open table.
        for (int c = 0; c < versionGrid_->colCount(); ++c)
            headings << versionGrid_->cell(c, 0);
        for (int row : gridRows) {
            if (*kind == kx::LedgerKind::Expenses)
                model_.addStoredExpense(kx::rows::expenseAt(*versionGrid_, row), headings);
            else
                model_.addStoredIncome(kx::rows::incomeAt(*versionGrid_, row), headings);
        }
    } else {
        // A month that is not open is changed through its file, with all the records gathered into
        // one set of changes.
        kx::MonthChanges month;
        month.month = monthOf(path);
        month.kind = *kind;
        for (int row : gridRows) {
            kx::RecordChange change;
            change.kind = kx::RecordChange::Add;
            if (*kind == kx::LedgerKind::Expenses)
                change.expense = kx::rows::expenseAt(*versionGrid_, row);
            else
                change.income = kx::rows::incomeAt(*versionGrid_, row);
            month.changes.push_back(change);
        }
        const auto done =
            kx::applyMonthChanges(model_.dataFolder(), {month}, services_.clock.today());
        // Anything but success is passed on as it is, and the comparison on screen stays.
        if (!done.empty() && done.front().outcome.kind != kx::Outcome::Done)
            return done.front().outcome;
    }
    showDiff();
    return {kx::Outcome::Done, QStringLiteral("Записей скопировано: %1.").arg(gridRows.size())};
}

void THistoryWin::restoreClick() {
    const QModelIndexList chosen = TableVersions->selectionModel()->selectedRows();
    const QString path = selectedFile();
    if (chosen.isEmpty() || path.isEmpty())
        return;
    // A copy, because refresh() replaces versions_. The refresh is needed since the overwritten
    // contents have become a version themselves, and it keeps the same file selected.
    const kx::FileVersion version = versions_.value(chosen.first().row());
    services_.modal.show(restoreVersion(path, version));
    refresh();
}

void THistoryWin::copyClick() {
    QList<int> rows;
    for (const QModelIndex& i : TableDiff->selectionModel()->selectedRows())
        rows << i.row();
    // Selected rows may come in the order they were clicked; sorted, the records are added in the
    // order the table shows.
    std::sort(rows.begin(), rows.end());
    services_.modal.show(copyRecords(rows));
}
