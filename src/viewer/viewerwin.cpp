#include "viewer/viewerwin.h"

#include "platform/safefile.h"
#include "storage/archive.h"
#include "storage/months.h"
#include "storage/settings.h"
#include "widgets/artwork.h"
#include "widgets/gridview.h"
#include "widgets/modal.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kx {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kMonthRole = Qt::UserRole + 1;

const QList<int> kExpenseWidths{28, 169, 42, 56, 80, 34, 41, 113};
const QList<int> kIncomeWidths{28, 169, 79, 58, 36, 195};

QString kindTitle(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? QStringLiteral("Расходы") : QStringLiteral("Доходы");
}

QString monthName(int month) {
    return month >= 1 && month <= 12 ? monthTable()[static_cast<size_t>(month - 1)].name
                                     : QString();
}

} // namespace

ViewerFolders viewerFolders(const QString& programFolder) {
    const Settings settings{ProgramFolder(programFolder)};
    const QFileInfo given(programFolder);
    const QString above = given.absolutePath();
    // The archive named on its own: the program folder is the one that holds it.
    if (given.fileName() == kArchiveFolderName && !QFileInfo::exists(settings.path()))
        return viewerFolders(above);
    ViewerFolders f;
    f.programFolder = programFolder;
    f.dataFolder = settings.dataFolder();
    f.currency = settings.currency();
    // A data folder given by itself: it holds the ledger folders and no settings of its own.
    const QString charges = programFolder + QStringLiteral("/charges");
    const QString incomes = programFolder + QStringLiteral("/incomes");
    if (!QFileInfo::exists(settings.path()) && !QFileInfo(f.dataFolder).isDir() &&
        (QFileInfo(charges).isDir() || QFileInfo(incomes).isDir())) {
        f.dataFolder = programFolder;
        // The program folder's own data folder: its archive lies beside it.
        if (QFileInfo(ProgramFolder(above).archiveFolder()).isDir())
            f.programFolder = above;
    }
    return f;
}

ViewerWindow::ViewerWindow(Modal& modal, ViewerFolders folders, QWidget* parent)
    : QMainWindow(parent), modal_(modal), folders_(std::move(folders)),
      grid_(static_cast<int>(expenseHeadings().size()), 1) {
    setObjectName(QStringLiteral("ViewerWindow"));
    setWindowTitle(QStringLiteral("Копилакс - просмотр"));
    setWindowIcon(art::windowIcon());
    for (int c = 0; c < expenseHeadings().size(); ++c)
        grid_.setCell(c, 0, expenseHeadings()[c]);

    auto* splitter = new QSplitter(this);
    sources = new QTreeWidget(splitter);
    sources->setObjectName(QStringLiteral("sources"));
    sources->setHeaderHidden(true);
    sources->setAccessibleName(QStringLiteral("Месяцы"));
    sources->setMinimumWidth(180);

    auto* right = new QWidget(splitter);
    auto* box = new QVBoxLayout(right);
    heading = new QLabel(right);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    table = new GridView(right);
    table->setObjectName(QStringLiteral("table"));
    table->setAccessibleName(QStringLiteral("Записи"));
    table->setColumnWidths(kExpenseWidths);
    table->setGrid(&grid_);
    total = new QLabel(right);
    total->setObjectName(QStringLiteral("total"));
    total->setAlignment(Qt::AlignRight);
    total->setFont(bold);
    box->addWidget(heading);
    box->addWidget(table, 1);
    box->addWidget(total);
    splitter->addWidget(sources);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    resize(860, 420);

    connect(sources, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onItemActivated(item); });
    refreshBrowser();
}

void ViewerWindow::showBrowser(bool shown) {
    sources->setVisible(shown);
}

QTreeWidgetItem* ViewerWindow::addMonth(QTreeWidgetItem* parent, int month, const QString& text) {
    // By its text too: the two files of a data month may hold different years.
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->data(0, kMonthRole).toInt() == month &&
            parent->child(i)->text(0) == text)
            return parent->child(i);
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kMonthRole, month);
    return item;
}

void ViewerWindow::addLedger(QTreeWidgetItem* monthItem, LedgerKind kind, const QString& path) {
    QString text = kindTitle(kind);
    const QString name = QFileInfo(path).fileName();
    const int month = monthOfFileName(name);
    if (month > 0 && name != monthTable()[static_cast<size_t>(month - 1)].fileName)
        text += QStringLiteral(" (") + name + u')';
    auto* item = new QTreeWidgetItem(monthItem, {text});
    item->setData(0, kPathRole, path);
    item->setToolTip(0, path);
}

void ViewerWindow::refreshBrowser() {
    sources->clear();
    auto* dataItem = new QTreeWidgetItem(sources, {QStringLiteral("Данные")});
    dataItem->setToolTip(0, folders_.dataFolder);
    for (int m = 1; m <= 12; ++m) {
        for (LedgerKind kind : {LedgerKind::Expenses, LedgerKind::Incomes}) {
            const QString& file = monthTable()[static_cast<size_t>(m - 1)].fileName;
            const QString path = kind == LedgerKind::Expenses
                                     ? expenseLedgerPath(folders_.dataFolder, file)
                                     : incomeLedgerPath(folders_.dataFolder, file);
            if (!QFileInfo(path).isFile())
                continue;
            const int year = viewedYear(path, m);
            addLedger(addMonth(dataItem, m, monthName(m) + u' ' + QString::number(year)), kind,
                      path);
        }
    }
    const Archive archive(folders_.programFolder, folders_.dataFolder);
    QTreeWidgetItem* root = nullptr;
    for (int year : archive.archivedYears()) {
        // A year's folder without a month file has nothing to show.
        const QList<ArchivedMonth> months = archive.archivedMonths(year);
        if (months.isEmpty())
            continue;
        if (!root) {
            root = new QTreeWidgetItem(sources, {kArchiveFolderName});
            root->setToolTip(0, archive.root());
        }
        auto* yearItem = new QTreeWidgetItem(root, {QString::number(year)});
        for (const ArchivedMonth& m : months)
            addLedger(addMonth(yearItem, m.month, monthName(m.month)), m.kind, m.path);
    }
    sources->expandToDepth(1);
}

void ViewerWindow::onItemActivated(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString path = item->data(0, kPathRole).toString();
    if (!path.isEmpty())
        openFile(path);
}

void ViewerWindow::openFile(const QString& path) {
    // The table lets go of the grid while the file is read and its kind's widths are set:
    // taken back, it fits them to the new records once, as a load of the main window does,
    // not once for the load and again for the widths.
    table->setGrid(nullptr);
    viewed_ = openLedgerReadOnly(path, grid_, folders_.currency);
    // Something is there that is no file to read (a pipe, a device, a folder): the program's
    // own words for it, not "not found". Nothing was opened, so a pipe cannot hold us up.
    if (viewed_.status == LedgerRead::NoFile && somethingAt(path))
        viewed_.message = fileErrorText(FileOp::Read, path, kNotRegularFile);
    table->setColumnWidths(viewed_.kind == LedgerKind::Expenses ? kExpenseWidths : kIncomeWidths);
    table->setGrid(&grid_);
    QString text = kindTitle(viewed_.kind);
    if (viewed_.month > 0)
        text +=
            QStringLiteral(" — ") + monthName(viewed_.month) + u' ' + QString::number(viewed_.year);
    heading->setText(text);
    total->setText(viewed_.total);
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Копилакс - просмотр"));
    statusBar()->showMessage(QFileInfo(path).absoluteFilePath());
    if (!viewed_.message.isEmpty())
        modal_.showMessage(viewed_.message);
}

} // namespace kx
