#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/mainwin.h"
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/settingskeys.h"
#include "support/mainwinfixture.h"
#include "widgets/gridview.h"

// The row the commands act on is the row the grid shows selected, and a question that can
// call its action off does so on Cancel (Escape), with nothing saved and nothing lost.

using kx::LedgerModel;
using kx::TextGrid;
using Answer = kx::Modal::Answer;

namespace {

const QStringList kNames{QStringLiteral("Хлеб"), QStringLiteral("Продукты"),
                         QStringLiteral("Молоко"), QStringLiteral("Сыр"), QStringLiteral("Чай")};

// March and April of both ledgers, the same five records in each.
struct Main : kx::test::MainWinFixture {
    TMainWin& open() {
        QList<QStringList> expenses, earnings;
        for (const QString& name : kNames) {
            expenses.append({name, QStringLiteral("1"), QStringLiteral("10"),
                             QStringLiteral("Маша"), QStringLiteral("3"), QStringLiteral("9:05"),
                             QString()});
            earnings.append({name, QStringLiteral("Петя"), QStringLiteral("10"),
                             QStringLiteral("1"), QString()});
        }
        for (const char* month : {"march.kpx", "april.kpx"}) {
            kx::test::writeLedger(charges(month), 8, expenses);
            kx::test::writeLedger(incomes(month), 6, earnings);
        }
        TMainWin& win = start();
        win.show();
        if (!QTest::qWaitForWindowExposed(&win))
            qFatal("the main window did not show");
        return win;
    }

    kx::GridView* view(LedgerModel::Page page) const {
        return page == LedgerModel::ExpensePage ? w->StringGrid1 : w->StringGrid3;
    }
    TextGrid& grid(LedgerModel::Page page) const { return *w->model().grid(page); }
    QPoint rowCentre(LedgerModel::Page page, int viewRow, int viewCol = 1) const {
        kx::GridView* v = view(page);
        return v->visualRect(v->model()->index(viewRow, viewCol)).center();
    }
    // What the grid highlights: its selected view rows as grid rows (0 for none).
    QList<int> highlighted(LedgerModel::Page page) const {
        QList<int> rows;
        for (const QModelIndex& i : view(page)->selectionModel()->selectedRows())
            rows.append(i.row() + 1);
        return rows;
    }
    // The one highlighted row is the model's selected row; none when that is 0.
    bool highlightIsSelection(LedgerModel::Page page) const {
        const int selected = w->model().selectedRow(page);
        return highlighted(page) == (selected == 0 ? QList<int>() : QList<int>{selected});
    }
};

} // namespace

class TestMainWinRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void highlightFollowsEveryMove_data();
    void highlightFollowsEveryMove();
    void deleteRemovesTheHighlightedRecord_data();
    void deleteRemovesTheHighlightedRecord();
    void monthChangeHighlightsNothingUntilPicked();

    void cancelCallsTheActionOff_data();
    void cancelCallsTheActionOff();
    void yesAndNoKeepTheirMeaning_data();
    void yesAndNoKeepTheirMeaning();
};

void TestMainWinRows::highlightFollowsEveryMove_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::newRow("expenses") << LedgerModel::ExpensePage;
    QTest::newRow("incomes") << LedgerModel::IncomePage;
}

// Every way the user moves in a grid leaves one highlighted row, the selected one.
void TestMainWinRows::highlightFollowsEveryMove() {
    QFETCH(LedgerModel::Page, page);
    Main m;
    TMainWin& w = m.open();
    if (page == LedgerModel::IncomePage)
        w.SpeedButton2->click();
    kx::GridView* v = m.view(page);
    QWidget* port = v->viewport();
    v->setFocus();
    QTest::mouseClick(port, Qt::LeftButton, {}, m.rowCentre(page, 1));
    QCOMPARE(w.model().selectedRow(page), 2);
    QVERIFY(m.highlightIsSelection(page));

    struct Key {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row; // the selected row after it
    };
    const Key keys[] = {
        {"Down", Qt::Key_Down, {}, 3},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 4},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, 3},
        {"Ctrl+Up again", Qt::Key_Up, Qt::ControlModifier, 2},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, 3},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, 3},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 5},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 5},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 5},
    };
    for (const Key& k : keys) {
        QTest::keyClick(v, k.key, k.modifiers);
        QVERIFY2(w.model().selectedRow(page) == k.row, k.what);
        QVERIFY2(m.highlightIsSelection(page), k.what);
    }

    struct Click {
        const char* what;
        int viewRow; // -1: below the last row
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    const Click clicks[] = {
        {"Ctrl+click on the selected row", 4, Qt::ControlModifier, 5},
        {"Ctrl+click on another row", 1, Qt::ControlModifier, 2},
        {"Shift+click", 3, Qt::ShiftModifier, 4},
        {"click below the rows", -1, {}, 4},
    };
    for (const Click& c : clicks) {
        const QPoint at =
            c.viewRow < 0 ? QPoint(5, port->height() - 2) : m.rowCentre(page, c.viewRow);
        QTest::mouseClick(port, Qt::LeftButton, c.modifiers, at);
        QVERIFY2(w.model().selectedRow(page) == c.row, c.what);
        QVERIFY2(m.highlightIsSelection(page), c.what);
    }

    // A drag ends on one row, the one under the mouse.
    QTest::mousePress(port, Qt::LeftButton, {}, m.rowCentre(page, 0));
    QMouseEvent move(QEvent::MouseMove, m.rowCentre(page, 2),
                     port->mapToGlobal(m.rowCentre(page, 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, m.rowCentre(page, 2));
    QCOMPARE(w.model().selectedRow(page), 3);
    QVERIFY(m.highlightIsSelection(page));

    // The move commands carry the highlight with the record.
    (page == LedgerModel::ExpensePage ? w.BitBtn18 : w.BitBtn20)->click();
    QCOMPARE(w.model().selectedRow(page), 2);
    QVERIFY(m.highlightIsSelection(page));
}

void TestMainWinRows::deleteRemovesTheHighlightedRecord_data() {
    QTest::addColumn<int>("key"); // 0: a Ctrl+click on the selected row
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+click") << 0 << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// Хлеб is clicked, the user moves on and deletes: the record that goes is the one highlighted
// when «Стереть» was pressed, and only that one.
void TestMainWinRows::deleteRemovesTheHighlightedRecord() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Main m;
    TMainWin& w = m.open();
    const LedgerModel::Page page = LedgerModel::ExpensePage;
    kx::GridView* v = m.view(page);
    v->setFocus();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, m.rowCentre(page, 1));
    if (key)
        QTest::keyClick(v, Qt::Key(key), modifiers);
    else
        QTest::mouseClick(v->viewport(), Qt::LeftButton, modifiers, m.rowCentre(page, 1));
    const QList<int> rows = m.highlighted(page);
    QCOMPARE(rows.size(), 1);
    const QString shown = w.model().expenses().cell(kx::expense::Purchase, rows.first());
    w.BitBtn2->click();
    QVERIFY(m.modal.log.isEmpty());
    QStringList left;
    for (int r = 1; r < w.model().expenses().rowCount(); ++r)
        left.append(w.model().expenses().cell(kx::expense::Purchase, r));
    QStringList expected = kNames;
    expected.removeOne(shown);
    QCOMPARE(left, expected);
    QVERIFY(m.highlightIsSelection(page));
}

// The month change unselects the expense row: nothing is highlighted then (a highlighted row
// the commands refuse as not selected would mislead), until a click or a key picks a row.
// The income grid keeps its selected row, highlighted. A ledger switch keeps it all so.
void TestMainWinRows::monthChangeHighlightsNothingUntilPicked() {
    Main m;
    TMainWin& w = m.open();
    QVERIFY(w.model().incomes().setCurrentRow(4));
    QVERIFY(w.model().expenses().setCurrentRow(3));
    m.pickMonth(3);
    QCOMPARE(w.model().selectedExpenseRow(), 0);
    QVERIFY(m.highlighted(LedgerModel::ExpensePage).isEmpty());
    QCOMPARE(m.highlighted(LedgerModel::IncomePage), QList<int>{4});
    m.modal.log.clear();
    w.BitBtn2->click();
    QCOMPARE(m.modal.log,
             QStringList{QStringLiteral("message: Перед удалением необходимо выбрать строку!")});
    QCOMPARE(w.model().expenses().rowCount(), 6);
    // A switch there and back reloads the month: still nothing highlighted.
    w.SpeedButton2->click();
    QVERIFY(m.highlightIsSelection(LedgerModel::IncomePage));
    w.SpeedButton1->click();
    QVERIFY(m.highlighted(LedgerModel::ExpensePage).isEmpty());
    // A key picks the row below the one the grid stood on.
    kx::GridView* v = m.view(LedgerModel::ExpensePage);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(w.model().selectedExpenseRow(), 4);
    QVERIFY(m.highlightIsSelection(LedgerModel::ExpensePage));
    // Once more, and a click on the row the grid stands on picks it.
    m.pickMonth(2);
    QVERIFY(m.highlighted(LedgerModel::ExpensePage).isEmpty());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, m.rowCentre(LedgerModel::ExpensePage, 3));
    QCOMPARE(w.model().selectedExpenseRow(), 4);
    QVERIFY(m.highlightIsSelection(LedgerModel::ExpensePage));
}

// ---- Cancel

namespace {

enum class Action { MonthChange, LedgerSwitch, Close, LogOff };

// Runs the action with a change in the shown expense ledger; true when it went through.
bool act(Main& m, Action action) {
    TMainWin& w = *m.w;
    switch (action) {
    case Action::MonthChange:
        m.pickMonth(3);
        return w.model().monthText() == QStringLiteral("Апрель");
    case Action::LedgerSwitch:
        w.SpeedButton2->click();
        return w.model().page() == LedgerModel::IncomePage;
    case Action::Close:
        return w.close();
    case Action::LogOff:
        return w.WMQueryEndSession();
    }
    return false;
}

} // namespace

void TestMainWinRows::cancelCallsTheActionOff_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("question");
    QTest::newRow("month change")
        << Action::MonthChange << "question[Сохранение]: Сохранить изменения в таблице расходов?";
    QTest::newRow("ledger switch")
        << Action::LedgerSwitch << "question[Сохранение]: Сохранить изменения в таблице расходов?";
    QTest::newRow("close") << Action::Close
                           << "question[Сохранение]: Сохранить изменения в таблице покупок?";
    QTest::newRow("log-off") << Action::LogOff
                             << "question[Завершение работы Windows]: Сохранить изменения в "
                                "таблице покупок?";
}

// Cancel (what Escape presses) does nothing: the month, the ledger, the window and the
// session stay, and so do the unsaved change and the files.
void TestMainWinRows::cancelCallsTheActionOff() {
    QFETCH(Action, action);
    QFETCH(QString, question);
    Main m;
    TMainWin& w = m.open();
    QVERIFY(w.model().expenses().setCurrentRow(2));
    w.BitBtn2->click(); // Продукты goes
    const QByteArray march = m.folder.read(QStringLiteral("data/charges/march.kpx"));
    m.modal.log.clear();
    m.modal.answer(Answer::Cancel);
    QVERIFY(!act(m, action));
    QCOMPARE(m.modal.log, QStringList{question});
    QCOMPARE(m.modal.cancellable.size(), 1);
    QVERIFY(m.modal.errors.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    QCOMPARE(w.model().monthText(), QStringLiteral("Март"));
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица расходов"));
    QVERIFY(w.model().dirty());
    QCOMPARE(w.model().expenses().rowCount(), 5);
    QCOMPARE(w.model().expenses().cell(kx::expense::Purchase, 2), QStringLiteral("Молоко"));
    QVERIFY(m.highlightIsSelection(LedgerModel::ExpensePage));
    QCOMPARE(m.folder.read(QStringLiteral("data/charges/march.kpx")), march);
    QVERIFY(!m.folder.exists(kx::keys::kSettingsFile));
}

void TestMainWinRows::yesAndNoKeepTheirMeaning_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("yes");
    for (const auto& [name, action] : {std::pair{"month change", Action::MonthChange},
                                       {"ledger switch", Action::LedgerSwitch},
                                       {"close", Action::Close},
                                       {"log-off", Action::LogOff}}) {
        QTest::addRow("%s, Yes", name) << action << true;
        QTest::addRow("%s, No", name) << action << false;
    }
}

// Yes saves and goes on, No drops the change and goes on, both from the three-way question.
void TestMainWinRows::yesAndNoKeepTheirMeaning() {
    QFETCH(Action, action);
    QFETCH(bool, yes);
    Main m;
    TMainWin& w = m.open();
    QVERIFY(w.model().expenses().setCurrentRow(2));
    w.BitBtn2->click();
    const QByteArray march = m.folder.read(QStringLiteral("data/charges/march.kpx"));
    m.modal.answer(yes ? Answer::Yes : Answer::No);
    QVERIFY(act(m, action));
    QCOMPARE(m.modal.cancellable.size(), 1);
    QVERIFY(m.modal.errors.isEmpty());
    TextGrid g;
    QCOMPARE(kx::readLedgerFile(m.charges("march.kpx"), g), kx::LedgerRead::Loaded);
    if (yes) {
        QCOMPARE(g.rowCount(), 5);
        QCOMPARE(g.cell(kx::expense::Purchase, 2), QStringLiteral("Молоко"));
    } else {
        QCOMPARE(m.folder.read(QStringLiteral("data/charges/march.kpx")), march);
    }
}

QTEST_MAIN(TestMainWinRows)
#include "tst_mainwin_rows.moc"
