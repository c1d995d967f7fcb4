/*
 * Tests the ledger viewer at two levels: a ViewerWindow driven inside the test process, and the
 * built kopixview program started as a child process. Most window tests build an Accounts folder
 * on disk, open files or browser items in it and compare the heading, total, grid and table with
 * the records written. Years in the expected headings come from the change times set on the files
 * or, in the archive, from the folder name, so those times must be set after the last write to a
 * file. Other tests compare the folder before and after use to show that viewing leaves it alone.
 * The child process tests choose the Qt platform through the environment, so they need no display,
 * and the memory test reads Linux's /proc.
 */
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"
#include "support/peakmemory.h"
#include "support/scriptedmodal.h"
#include "support/tempfolder.h"
#include "viewer/viewercmd.h"
#include "viewer/viewerwin.h"
#include "widgets/gridview.h"

using kx::LedgerKind;
using kx::TextGrid;
using kx::ViewerCommand;
using kx::ViewerWindow;
using kx::test::ScriptedModal;
using kx::test::TempProgramFolder;

namespace {

// The file has to be open for setFileTime to work. A QVERIFY that fails here marks the running
// test as failed but returns from this helper alone, so the caller goes on.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// A ledger of `cols` columns whose records are given from column 1 on.
void writeLedger(const QString& path, int cols, const QList<QStringList>& records,
                 const QDateTime& when) {
    // Six columns stand for incomes; any other count gets the expense headings.
    kx::test::LedgerBuilder(cols)
        .headings(cols == 6 ? kx::incomeHeadings() : kx::expenseHeadings())
        .records(records)
        .write(path);
    // Comes after the write, which would otherwise leave the current time on the file and move the
    // month to another year.
    setModified(path, when);
}

// Grid columns 1 to 7 of an expense record. The amount is 2 × 12,5 = 25, which gives the totals of
// 25 for one such record and 50 for two.
const QStringList kBread{QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("12,5"),
                         QStringLiteral("Маша"), QStringLiteral("3"), QStringLiteral("9:05"),
                         QStringLiteral("к чаю")};
// Grid columns 1 to 5 of an income record; the 1000 in column 3 is the whole total of a file
// holding this record once.
const QStringList kPay{QStringLiteral("Зарплата"), QStringLiteral("Петя"), QStringLiteral("1000"),
                       QStringLiteral("5"), QStringLiteral("")};

// Local time at noon, far from either midnight, so that a shift of an hour cannot change the date
// the viewer derives a year from.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// Every file and folder below a folder with its size and time of last change.
QStringList snapshot(const QString& root) {
    // Two snapshots are equal when nothing was added, removed, resized or given a new change time.
    // The root folder has no line of its own, but a file created directly in it shows up as an
    // extra entry.
    QStringList out;
    // Hidden and System bring in dot files and entries such as pipes and broken links, so a stray
    // lock or temporary file is noticed too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo i = it.fileInfo();
        // Folders get -1 because their reported size depends on the file system, not on what the
        // viewer did.
        out.append(QStringLiteral("%1 %2 %3")
                       .arg(i.filePath())
                       .arg(i.isDir() ? -1 : i.size())
                       .arg(i.lastModified().toMSecsSinceEpoch()));
    }
    // The iterator promises no order, and the lists are compared element by element.
    out.sort();
    return out;
}

// A program folder whose settings put the data in "books" and count in hryvnias, with a month
// of each ledger and an archived year.
struct Accounts {
    // Members are destroyed in reverse order, so the window goes first, while the modal it was
    // given and the folder it shows still exist. Keep w last.
    TempProgramFolder dir;
    ScriptedModal modal;
    std::unique_ptr<ViewerWindow> w;

    // Without settings the ledgers go into "data" and no settings.ini is written. With them,
    // DataDir holds the absolute path of "books" and the file is encoded as cp1251.
    explicit Accounts(bool settings = true) {
        if (settings)
            dir.write(QStringLiteral("settings.ini"),
                      kx::cp1251::encode(QStringLiteral("[MainSettings]\r\nDataDir=%1/books\r\n"
                                                        "Currency=грн.\r\n")
                                             .arg(dir.path())));
        // Must agree with DataDir above, or the window would look for the ledgers in a folder that
        // was never filled.
        const QString data = settings ? QStringLiteral("books") : QStringLiteral("data");
        // The change times decide the years expected later: January changed on 20 January 2026 is
        // January 2026, while May changed on 1 June 2025 is May 2025. The archived files carry a
        // 2026 time on purpose, so a year taken from it instead of the folder 2024 would be
        // caught.
        writeLedger(dir.file(data + QStringLiteral("/charges/january.kpx")), 8, {kBread},
                    at(2026, 1, 20));
        writeLedger(dir.file(data + QStringLiteral("/incomes/may.kpx")), 6, {kPay}, at(2025, 6, 1));
        writeLedger(dir.file(QStringLiteral("Архив/2024/charges/march.kpx")), 8, {kBread, kBread},
                    at(2026, 1, 2));
        writeLedger(dir.file(QStringLiteral("Архив/2024/incomes/march (2).kpx")), 6, {kPay},
                    at(2026, 1, 2));
    }
    // The folders are worked out here and not in the constructor, so a test can add or damage
    // files first. The returned reference lasts until the next open() or a reset of w.
    ViewerWindow& open() {
        w = std::make_unique<ViewerWindow>(modal, kx::viewerFolders(dir.path()));
        return *w;
    }
};

// The browser's items as indented lines.
void listItems(QTreeWidgetItem* item, int depth, QStringList& out) {
    // Two spaces per level, parent before children: a month directly under a top item becomes "
    // Январь 2026", the ledger below it "    Расходы".
    out.append(QString(depth * 2, u' ') + item->text(0));
    for (int i = 0; i < item->childCount(); ++i)
        listItems(item->child(i), depth + 1, out);
}

// Items without children, in the order they appear from top to bottom. The list is complete before
// the caller selects anything, so selecting does not disturb the walk.
QList<QTreeWidgetItem*> leaves(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> out;
    QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren);
    for (; *it; ++it)
        out.append(*it);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot ending in _data is not a
// test: it fills the table of rows for the slot of the same name, which then runs once per row.
class TestViewer : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void programAnswersWithoutWindow_data();
    void programAnswersWithoutWindow();
    void opensLedger_data();
    void opensLedger();
    void damagedFileGivesMessageAndEmptyView_data();
    void damagedFileGivesMessageAndEmptyView();
    void badNumberShowsInTotal();
    void browsesDataAndArchive();
    void dataMonthOfTwoYears();
    void folders();
    void writesNothing();
    void programWritesNothing_data();
    void programWritesNothing();
    void hugeColumnCountStaysSmall();
    void widthsFollowTheFileShown();
};

// The rows fix the precedence of the parser: help wins even after a file name and drops the path,
// "--" ends the options so that a name may begin with a dash, and a single "-" is an ordinary
// name. Failures carry exit code 2, the other actions 0.
void TestViewer::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("nothing") << QStringList{} << int(ViewerCommand::Open) << "" << 0;
    QTest::newRow("file") << QStringList{QStringLiteral("a.kpx")} << int(ViewerCommand::Open)
                          << QStringLiteral("a.kpx") << 0;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << int(ViewerCommand::Help)
                          << QStringLiteral("") << 0;
    QTest::newRow("-h after a file") << QStringList{QStringLiteral("a.kpx"), QStringLiteral("-h")}
                                     << int(ViewerCommand::Help) << QStringLiteral("") << 0;
    QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                             << int(ViewerCommand::Version) << QStringLiteral("") << 0;
    QTest::newRow("unknown") << QStringList{QStringLiteral("--open")} << int(ViewerCommand::Fail)
                             << QStringLiteral("") << 2;
    QTest::newRow("two files") << QStringList{QStringLiteral("a.kpx"), QStringLiteral("b.kpx")}
                               << int(ViewerCommand::Fail) << QStringLiteral("") << 2;
    QTest::newRow("dash file after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("-x.kpx")} << int(ViewerCommand::Open)
        << QStringLiteral("-x.kpx") << 0;
    QTest::newRow("lone dash is a name")
        << QStringList{QStringLiteral("-")} << int(ViewerCommand::Open) << QStringLiteral("-") << 0;
}

void TestViewer::commandLine() {
    QFETCH(QStringList, args);
    // Parsing takes just the argument list, so no window or process is needed here.
    const ViewerCommand c = kx::parseViewerArgs(args);
    QTEST(int(c.action), "action");
    QTEST(c.path, "path");
    QTEST(c.exitCode, "exitCode");
}

// Help, version and errors come before any window: they work without a display.
void TestViewer::programAnswersWithoutWindow_data() {
    // out and err are the beginnings of what the program prints, not the whole of it; an empty one
    // means that stream must stay silent.
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << "--help" << 0 << "Использование: kopixview"
                          << "";
    QTest::newRow("version") << "--version" << 0 << "kopixview 3.1.0.3\n"
                             << "";
    QTest::newRow("unknown") << "--frob" << 2 << ""
                             << "kopixview: неизвестный параметр «--frob»";
}

void TestViewer::programAnswersWithoutWindow() {
    QFETCH(QString, arg);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No Qt platform plugin has this name, so creating a GUI application would abort the process.
    // A normal exit therefore shows that the answer came before that point.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none-such"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KOPIXVIEW_EXE), {arg});
    QVERIFY(p.waitForFinished(10000));
    // Checked ahead of the exit code, which means nothing after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QTEST(p.exitCode(), "exitCode");
    const QString stdoutText = QString::fromUtf8(p.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(p.readAllStandardError());
    // Emptiness needs its own check, since every string starts with the empty string and
    // startsWith would accept any output.
    if (out.isEmpty())
        QVERIFY(stdoutText.isEmpty());
    else
        QVERIFY2(stdoutText.startsWith(out), qPrintable(stdoutText));
    if (err.isEmpty())
        QVERIFY(stderrText.isEmpty());
    else
        QVERIFY2(stderrText.startsWith(err), qPrintable(stderrText));
}

void TestViewer::opensLedger_data() {
    // file is relative to the Accounts folder; records counts the rows below the headings.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("records");
    QTest::newRow("expenses") << "books/charges/january.kpx" << int(LedgerKind::Expenses)
                              << "Расходы — Январь 2026"
                              << "Всего: 25 грн." << 1;
    // Changed in June: last May's records are still the latest May.
    QTest::newRow("incomes") << "books/incomes/may.kpx" << int(LedgerKind::Incomes)
                             << "Доходы — Май 2025"
                             << "Всего: 1000 грн." << 1;
    // The folder, not the change time, gives an archived month's year.
    QTest::newRow("archived month")
        << "Архив/2024/charges/march.kpx" << int(LedgerKind::Expenses) << "Расходы — Март 2024"
        << "Всего: 50 грн." << 2;
    // The "(2)" in the name changes neither the month nor the year in the heading.
    QTest::newRow("second copy in the archive")
        << "Архив/2024/incomes/march (2).kpx" << int(LedgerKind::Incomes) << "Доходы — Март 2024"
        << "Всего: 1000 грн." << 1;
}

void TestViewer::opensLedger() {
    QFETCH(QString, file);
    Accounts a;
    ViewerWindow& w = a.open();
    w.openFile(a.dir.file(file));
    // The log stays empty when the file opens without any message to the user.
    QVERIFY(a.modal.log.isEmpty());
    QTEST(int(w.viewed().kind), "kind");
    QTEST(w.heading->text(), "heading");
    QTEST(w.total->text(), "total");
    // Row 0 of the grid holds the headings, so one record makes two rows.
    QTEST(w.grid().rowCount() - 1, "records");
    // cell() takes the column first, then the row. Column 1 has this heading in both ledgers, so
    // the check does not depend on the kind.
    QCOMPARE(w.grid().cell(1, 0), QStringLiteral("Наименование"));
    // The table's model counts records alone, without the heading row, and its column 0 shows what
    // the grid keeps in column 1.
    QCOMPARE(w.table->model()->rowCount(), w.grid().rowCount() - 1);
    const QString name = w.viewed().kind == LedgerKind::Expenses ? kBread[0] : kPay[0];
    QCOMPARE(w.table->model()->index(0, 0).data().toString(), name);
    // Every heading and cell whole, in the viewer's own font.
    for (int col = 0; col < w.grid().colCount(); ++col)
        QVERIFY2(w.table->textWidth(col) <= w.table->gridColumnWidth(col),
                 qPrintable(w.grid().cell(col, 0)));
    QVERIFY(!w.windowIcon().isNull());
}

// Outside the ledger folders the column count tells the ledger; inside them the folder does.
void TestViewer::damagedFileGivesMessageAndEmptyView_data() {
    QTest::addColumn<QByteArray>("bytes"); // or what to put there: "fifo", "device", "folder"
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("cols");
    // The header gives no usable column count here, so the 6 expected can come just from the file
    // lying in "incomes".
    QTest::newRow("word for a count")
        << QByteArray("eight\r\n2\r\n") << "books/incomes/may.kpx" << kx::kBadLedgerFormat << 6;
    QTest::newRow("zero rows") << QByteArray("8\r\n0\r\n") << "books/charges/may.kpx"
                               << kx::kBadLedgerFormat << 8;
    // Empty bytes mean that nothing is created at the path.
    QTest::newRow("missing") << QByteArray() << "books/charges/june.kpx"
                             << "Файл не найден: %1" << 8;
    QTest::newRow("dangling link") << QByteArray("dangling") << "books/charges/june.kpx"
                                   << "Файл не найден: %1" << 8;
    // There, but no file: said so, and a pipe with no writer does not hold the viewer up.
    const QString notAFile = QStringLiteral("Не удалось прочитать файл \"%1\". Это не обычный "
                                            "файл, а папка, канал или устройство.");
    QTest::newRow("pipe") << QByteArray("fifo") << "books/charges/june.kpx" << notAFile << 8;
    QTest::newRow("link to a device")
        << QByteArray("device") << "books/incomes/june.kpx" << notAFile << 6;
    QTest::newRow("folder") << QByteArray("folder") << "books/charges/june.kpx" << notAFile << 8;
}

void TestViewer::damagedFileGivesMessageAndEmptyView() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Accounts a;
    const QString path = a.dir.file(file);
    const QByteArray native = QFile::encodeName(path);
    // The four words create something other than a regular file; any other non-empty bytes become
    // the file's content, replacing the ledger Accounts wrote if the path is the same.
    if (bytes == "fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (bytes == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else if (bytes == "dangling")
        QVERIFY(QFile::link(a.dir.file(QStringLiteral("none such")), path));
    else if (bytes == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (!bytes.isEmpty())
        kx::test::writeAll(path, bytes);
    ViewerWindow& w = a.open();
    // A good file goes first, so that there is a record on show (headings plus one row) which the
    // failed opening has to clear away.
    w.openFile(a.dir.file(QStringLiteral("books/charges/january.kpx")));
    QCOMPARE(w.grid().rowCount(), 2);
    w.openFile(path);
    // Comparing the whole list also proves that there was exactly one message. Texts without a
    // placeholder are used as they are, because arg() warns when it finds nothing to replace.
    QCOMPARE(a.modal.messages, QStringList{message.contains(u'%') ? message.arg(path) : message});
    // Nothing of the file shown before, nothing half-read: the headings alone.
    QCOMPARE(w.grid().rowCount(), 1);
    // Even after a failure the empty view keeps the shape of its ledger: 6 columns for a file in
    // "incomes", 8 for one in "charges".
    QTEST(w.grid().colCount(), "cols");
    QCOMPARE(w.grid().cell(1, 0), QStringLiteral("Наименование"));
    QCOMPARE(w.table->model()->rowCount(), 0);
    QCOMPARE(w.total->text(), QStringLiteral("Всего: 0 грн."));
}

void TestViewer::badNumberShowsInTotal() {
    Accounts a;
    // "loose" is neither ledger folder, so the kind must come from the six columns and the year
    // from the change time of 2 April 2026.
    const QString path = a.dir.file(QStringLiteral("loose/april.kpx"));
    writeLedger(path, 6,
                {{QStringLiteral("Премия"), QStringLiteral("Петя"), QStringLiteral("1,2,3"),
                  QStringLiteral("1"), QStringLiteral("")}},
                at(2026, 4, 2));
    ViewerWindow& w = a.open();
    w.openFile(path);
    QCOMPARE(w.viewed().kind, LedgerKind::Incomes);
    QCOMPARE(w.heading->text(), QStringLiteral("Доходы — Апрель 2026"));
    // The total line shows the conversion error in place of a sum, while the cell keeps the text
    // exactly as it stood in the file.
    QCOMPARE(w.total->text(), QStringLiteral("'1,2,3' is not a valid floating point value"));
    QCOMPARE(w.grid().cell(3, 1), QStringLiteral("1,2,3"));
}

void TestViewer::browsesDataAndArchive() {
    Accounts a;
    // Folders and files that are no archived months are left out, a year with none of them too.
    a.dir.write(QStringLiteral("Архив/2023/charges/notes.kpx"), "x\r\n");
    // Lies directly in the year folder instead of in a ledger folder, so it is not a month; the
    // next file is a proper month, but "old" is not a year.
    a.dir.write(QStringLiteral("Архив/2023/users.kpx"), "Mama\r\n");
    a.dir.write(QStringLiteral("Архив/old/charges/may.kpx"), "x\r\n");
    ViewerWindow& w = a.open();
    QStringList items;
    for (int i = 0; i < w.sources->topLevelItemCount(); ++i)
        listItems(w.sources->topLevelItem(i), 0, items);
    // A plain archived file is listed by its ledger alone; the second copy adds its file name, so
    // that the two can be told apart.
    QCOMPARE(items, (QStringList{QStringLiteral("Данные"), QStringLiteral("  Январь 2026"),
                                 QStringLiteral("    Расходы"), QStringLiteral("  Май 2025"),
                                 QStringLiteral("    Доходы"), QStringLiteral("Архив"),
                                 QStringLiteral("  2024"), QStringLiteral("    Март"),
                                 QStringLiteral("      Расходы"),
                                 QStringLiteral("      Доходы (march (2).kpx)")}));

    // From top to bottom the leaves are January's expenses (0), May's incomes (1), March's
    // expenses (2) and the March copy (3).
    const QList<QTreeWidgetItem*> files = leaves(w.sources);
    // Making an item current is enough to open its file; no click or activation is needed.
    w.sources->setCurrentItem(files.at(3));
    QCOMPARE(w.viewed().path, a.dir.file(QStringLiteral("Архив/2024/incomes/march (2).kpx")));
    QCOMPARE(w.heading->text(), QStringLiteral("Доходы — Март 2024"));
    w.sources->setCurrentItem(files.at(0));
    QCOMPARE(w.heading->text(), QStringLiteral("Расходы — Январь 2026"));
    QVERIFY(a.modal.log.isEmpty());
}

// The two files of a month can hold different years: each stands under its own year.
void TestViewer::dataMonthOfTwoYears() {
    Accounts a;
    // January's expenses were changed in 2026 and these incomes in January 2025, so one month name
    // has to appear twice.
    writeLedger(a.dir.file(QStringLiteral("books/incomes/january.kpx")), 6, {kPay},
                at(2025, 1, 30));
    ViewerWindow& w = a.open();
    QStringList items;
    listItems(w.sources->topLevelItem(0), 0, items);
    // January 2025 stands before May 2025, so the order is not simply newest first.
    QCOMPARE(items, (QStringList{QStringLiteral("Данные"), QStringLiteral("  Январь 2026"),
                                 QStringLiteral("    Расходы"), QStringLiteral("  Январь 2025"),
                                 QStringLiteral("    Доходы"), QStringLiteral("  Май 2025"),
                                 QStringLiteral("    Доходы")}));
}

void TestViewer::folders() {
    Accounts a;
    const kx::ViewerFolders set = kx::viewerFolders(a.dir.path());
    QCOMPARE(set.dataFolder, a.dir.file(QStringLiteral("books")));
    QCOMPARE(set.currency, QStringLiteral("грн."));
    // A data folder named on its own, and a plain accounts folder without settings.
    const kx::ViewerFolders books = kx::viewerFolders(a.dir.file(QStringLiteral("books")));
    QCOMPARE(books.dataFolder, a.dir.file(QStringLiteral("books")));
    QCOMPARE(books.currency, QStringLiteral("руб."));
    // With no settings.ini, the data folder is the one called "data" inside the folder named.
    Accounts plain(false);
    QCOMPARE(kx::viewerFolders(plain.dir.path()).dataFolder,
             plain.dir.file(QStringLiteral("data")));
    // The archive, or a data folder beside it, named on its own: the archive is still found.
    const kx::ViewerFolders archive = kx::viewerFolders(a.dir.file(QStringLiteral("Архив")));
    QCOMPARE(archive.programFolder, a.dir.path());
    QCOMPARE(archive.dataFolder, a.dir.file(QStringLiteral("books")));
    QCOMPARE(archive.currency, QStringLiteral("грн."));
    const kx::ViewerFolders data = kx::viewerFolders(plain.dir.file(QStringLiteral("data")));
    QCOMPARE(data.dataFolder, plain.dir.file(QStringLiteral("data")));
    QCOMPARE(data.programFolder, plain.dir.path());
}

// Opening, browsing, a damaged file: not one file or folder is made, changed or touched.
void TestViewer::writesNothing() {
    // Started without settings.ini, so that creating one would show, both in the snapshot and in
    // the last check.
    Accounts a(false);
    // A damaged month inside the data folder, which the walk over the browser's items will reach.
    // It is written before the first snapshot, as it belongs to the starting state.
    a.dir.write(QStringLiteral("data/charges/june.kpx"), "x\r\n");
    const QStringList before = snapshot(a.dir.path());
    {
        ViewerWindow& w = a.open();
        w.show();
        // Waits until the window is really on screen, so that anything done on first showing falls
        // between the two snapshots.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QTreeWidgetItem* item : leaves(w.sources))
            w.sources->setCurrentItem(item);
        w.openFile(a.dir.file(QStringLiteral("data/charges/nowhere.kpx")));
        w.refreshBrowser();
        w.close();
        // Destroys the window before the second snapshot, so that writes made on closing or in its
        // destructor would be seen. The reference w is dead from here on, and the block ends with
        // it.
        a.w.reset();
    }
    // Shows that the walk did open june.kpx, and just once. The missing file has a different
    // message and is not counted here.
    QCOMPARE(a.modal.messages.count(kx::kBadLedgerFormat), 1);
    QCOMPARE(snapshot(a.dir.path()), before);
    QVERIFY(!a.dir.exists(QStringLiteral("settings.ini")));
}

// The program itself, over a file and over its folder: it keeps running and leaves the
// accounts folder as it was.
void TestViewer::programWritesNothing_data() {
    QTest::addColumn<QString>("arg");
    // The paths are relative and resolve against the child's working directory, which is the
    // accounts folder; "." is that folder itself, and an empty text stands for no argument.
    QTest::newRow("file") << "books/charges/january.kpx";
    QTest::newRow("folder") << ".";
    QTest::newRow("nothing") << "";
}

void TestViewer::programWritesNothing() {
    QFETCH(QString, arg);
    Accounts a;
    const QStringList before = snapshot(a.dir.path());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(a.dir.path());
    // An empty text must become an empty list: passed on as it is, it would reach the program as
    // one empty argument.
    p.start(QStringLiteral(KOPIXVIEW_EXE), arg.isEmpty() ? QStringList{} : QStringList{arg});
    QVERIFY(p.waitForStarted(10000));
    // The 800 ms also give the program time to start up and open its argument, so that writes made
    // while doing so are caught.
    QVERIFY(!p.waitForFinished(800)); // still showing its window
    // Ends the process at once, without its normal shutdown. What happens on closing is covered by
    // writesNothing() instead.
    p.kill();
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(snapshot(a.dir.path()), before);
}

namespace {

// The peak resident size of a running process, in KiB.
long peakKbOf(qint64 pid) {
    // Returns -1 when the file cannot be opened or has no such line, as when the process is
    // already gone.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:     51234 kB" loses its six-character label, then the padding, and
    // the first word left, 51234, is the result.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// kopixview showing the file: its peak once the peak has stopped rising.
long viewerPeakKb(const QString& file) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KOPIXVIEW_EXE), {file});
    if (!p.waitForStarted(10000))
        return -1;
    // Stays -1 if no reading succeeds, which the caller must treat as a failure.
    long peak = -1;
    QElapsedTimer steady;
    steady.start();
    QElapsedTimer total;
    total.start();
    // Runs for at least 1 s and at most about 10 s, and in between stops once the peak has not
    // risen for 700 ms. If the last rise is at 600 ms, the loop ends near 1300 ms; if it is at 200
    // ms, the 1 s minimum decides.
    while (total.elapsed() < 10000 && (total.elapsed() < 1000 || steady.elapsed() < 700)) {
        // Serves as the pause between readings as well: it waits up to 50 ms for an exit that
        // should not come.
        if (p.waitForFinished(50))
            return -1; // it ended on its own: it never showed the file
        const long now = peakKbOf(p.processId());
        // The kernel's figure is a high-water mark, so a larger value means real growth; a failed
        // reading of -1 changes nothing.
        if (now > peak) {
            peak = now;
            steady.restart();
        }
    }
    p.kill();
    p.waitForFinished(10000);
    return peak;
}

} // namespace

// "10000000\r\n1\r\n" claims ten million columns in 14 bytes: the viewer shows it at the cost
// of an ordinary month, not of a header section per column.
void TestViewer::hugeColumnCountStaysSmall() {
#ifdef KX_PEAK_MEMORY_MEANINGLESS
    QSKIP("the sanitizer's allocator makes the memory figure meaningless");
#endif
    TempProgramFolder dir;
    // Ten million columns and one row are claimed, with no cells following. The small file has the
    // usual eight columns and blank cells, and measures what the program costs by itself.
    dir.write(QStringLiteral("huge.kpx"), "10000000\r\n1\r\n");
    dir.write(QStringLiteral("small.kpx"), "8\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    const long small = viewerPeakKb(dir.file(QStringLiteral("small.kpx")));
    const long huge = viewerPeakKb(dir.file(QStringLiteral("huge.kpx")));
    qInfo("kopixview at its peak: %ld KiB for ten million columns, %ld KiB for eight", huge, small);
    // Both checks come before the limits, because a failed measurement of -1 would pass an upper
    // bound.
    QVERIFY(small > 0);
    QVERIFY(huge > 0);
    QVERIFY2(huge < 100 * 1024, qPrintable(QString::number(huge)));
    // The difference takes out the cost of Qt and the program. Even one byte per column would add
    // about 9765 KiB, more than the 8192 KiB allowed.
    QVERIFY2(huge - small < 8 * 1024, qPrintable(QString::number(huge)));
}

// A file shows with the same column widths whatever was shown before it: those of its ledger,
// widened for its own texts only.
void TestViewer::widthsFollowTheFileShown() {
    Accounts a;
    const QString wide = a.dir.file(QStringLiteral("Архив/2024/charges/april.kpx"));
    QStringList longRecord = kBread;
    longRecord[0] = QStringLiteral("Очень длинное наименование покупки, какого не бывает");
    // Items 0 and 3 of the record land in grid columns 1 and 4, the two columns compared below.
    longRecord[3] = QStringLiteral("Мария Ивановна Петрова-Водкина");
    writeLedger(wide, 8, {kBread, longRecord}, at(2026, 1, 2));
    auto widths = [](ViewerWindow& w) {
        QList<int> out;
        for (int col = 0; col < w.grid().colCount(); ++col)
            out << w.table->gridColumnWidth(col);
        return out;
    };
    const QString narrow = a.dir.file(QStringLiteral("books/charges/january.kpx"));
    const QString income = a.dir.file(QStringLiteral("books/incomes/may.kpx"));
    // The reference widths, in the order narrow, wide, income. Each comes from a new window that
    // has shown no other file.
    QList<QList<int>> alone;
    for (const QString& file : {narrow, wide, income}) {
        ViewerWindow w(a.modal, kx::viewerFolders(a.dir.path()));
        w.openFile(file);
        alone << widths(w);
    }
    // Makes sure that the long texts do widen their columns; otherwise the comparison below could
    // pass with widths that never change.
    QVERIFY(alone[1][1] > alone[0][1]);
    QVERIFY(alone[1][4] > alone[0][4]);

    ViewerWindow& w = a.open();
    // One window goes through the files in turn, among them wide to narrow, where leftover width
    // would show, and moves between the ledgers of 8 and 6 columns in both directions.
    for (int i : {1, 0, 1, 2, 1, 2, 0}) {
        w.openFile(QList<QString>{narrow, wide, income}[i]);
        QCOMPARE(widths(w), alone[i]);
    }
    // The windows above share this modal, so the check covers every opening in the test.
    QVERIFY(a.modal.log.isEmpty());
}

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class, for the slots to be found.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
