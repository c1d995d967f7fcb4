#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/mainwin.h"
#include "dialogs/historywin.h"
#include "ledgers/ledgermodel.h"
#include "platform/atomicfile.h"
#include "platform/textgrid.h"
#include "support/mainwinfixture.h"
#include "widgets/gridview.h"

// Undo and redo of the record commands and of a restore from «История...»: the grids, totals,
// dirty flag and file bytes come back exactly, across saves and month changes, and a step that
// can no longer apply is refused whole.

using kx::LedgerModel;
using kx::TextGrid;
using Page = LedgerModel::Page;

namespace {

const QString kSaveExpenses =
    QStringLiteral("question[Сохранение]: Сохранить изменения в таблице расходов?");

enum Command { Add, Edit, Delete, Up, Down };

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// March and April of both ledgers: Хлеб, Сыр, Чай.
struct Main : kx::test::MainWinFixture {
    TMainWin& open(Page page = LedgerModel::ExpensePage) {
        QList<QStringList> expenses, earnings;
        int price = 10;
        for (const char* name : {"Хлеб", "Сыр", "Чай"}) {
            const QString n = QString::fromUtf8(name), p = QString::number(price++);
            expenses.append({n, QStringLiteral("1"), p, QStringLiteral("Маша"), QStringLiteral("3"),
                             QStringLiteral("9:05"), QString()});
            earnings.append({n, QStringLiteral("Петя"), p, QStringLiteral("1"), QString()});
        }
        for (const char* month : {"march.kpx", "april.kpx"}) {
            kx::test::writeLedger(charges(month), 8, expenses);
            kx::test::writeLedger(incomes(month), 6, earnings);
        }
        TMainWin& win = start();
        if (page == LedgerModel::IncomePage)
            win.Image6Click();
        modal.log.clear();
        return win;
    }

    // Versions kept from now on, as after the start-up's password gate.
    TMainWin& openWithHistory() {
        TMainWin& win = open();
        win.startHistory();
        return win;
    }

    // The file gets other bytes through the program's writer: the earlier ones become its
    // newest version.
    void replace(const QString& path, const QByteArray& bytes) const {
        kx::writeFileAtomically(path, bytes);
    }

    // «Восстановить» on the file's newest version in «История...».
    void restoreNewest(const QString& path) {
        bool restored = false;
        modal.onModal = [&](QObject* window) {
            auto* h = qobject_cast<THistoryWin*>(window);
            QVERIFY(h);
            QVERIFY(h->selectFile(path));
            QVERIFY(h->selectVersion(0));
            h->ButtonRestore->click();
            restored = true;
        };
        w->NHistory->trigger();
        modal.onModal = nullptr;
        QVERIFY(restored);
        modal.log.clear();
    }

    TextGrid& grid(Page page) const { return *w->model().grid(page); }
    QString file(Page page, const char* month) const {
        return page == LedgerModel::ExpensePage ? charges(month) : incomes(month);
    }

    // Every cell of the ledger, its size, the labels and the empty state.
    QStringList shown(Page page) const {
        const TextGrid& g = grid(page);
        QStringList out{QString::number(g.rowCount())};
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < g.colCount(); ++c)
                out << g.cell(c, r);
        out << w->Label11->text() << w->Label16->text() << w->Label15->text()
            << (w->Panel3->isHidden() ? QStringLiteral("records") : QStringLiteral("empty"));
        return out;
    }

    void perform(Command command, Page page) {
        const bool ex = page == LedgerModel::ExpensePage;
        switch (command) {
        case Add:
            click(ex ? "BitBtn1" : "BitBtn8");
            setText(ex ? "ComboBox1" : "ComboBox4", QStringLiteral("Молоко"));
            setText(ex ? "ComboBox3" : "ComboBox5",
                    ex ? QStringLiteral("Маша") : QStringLiteral("Петя"));
            setText(ex ? "Edit3" : "Edit1", QStringLiteral("25"));
            modal.answer(false); // «Молоко» is offered for the names list, and declined
            click(ex ? "BitBtn4" : "BitBtn14");
            QCOMPARE(modal.log.takeLast(),
                     ex ? QStringLiteral("question[Новый расход]: Новый расход. Сохранить "
                                         "название в списке?")
                        : QStringLiteral("question[Новый доход]: Новый доход. Сохранить "
                                         "название в списке?"));
            break;
        case Edit:
            grid(page).setCurrentRow(1);
            click(ex ? "BitBtn3" : "BitBtn9");
            setText(ex ? "ComboBox1" : "ComboBox4", QStringLiteral("Батон"));
            setText(ex ? "Edit3" : "Edit1", QStringLiteral("7"));
            click(ex ? "BitBtn4" : "BitBtn14");
            break;
        case Delete:
            grid(page).setCurrentRow(1);
            click(ex ? "BitBtn2" : "BitBtn10");
            break;
        case Up:
            grid(page).setCurrentRow(2);
            click(ex ? "BitBtn18" : "BitBtn20");
            break;
        case Down:
            grid(page).setCurrentRow(1);
            click(ex ? "BitBtn17" : "BitBtn19");
            break;
        }
    }
};

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        static QTemporaryDir xdg;
        qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    }

    void doUndoRedo_data();
    void doUndoRedo();
    void nothingToUndo();
    void undoAfterSaveAndMonthChange_data();
    void undoAfterSaveAndMonthChange();
    void changedOutsideIsRefused();
    void unsavedStepsGoWithTheirEdits();
    void undoPastTheSaveAsksAgain();
    void textFieldKeepsItsUndoKey();
    void restoreIsOneStep_data();
    void restoreIsOneStep();
    void restoreRefusedAfterOutsideChange_data();
    void restoreRefusedAfterOutsideChange();
    void restoreOutlivesDroppedEdits();
    void recordStepBelowRestoreStillUndoes();
};

void TestUndo::doUndoRedo_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("step");
    const struct {
        const char* tag;
        Command command;
        const char* step;
    } commands[] = {
        {"add", Add, "добавление «Молоко»"},   {"edit", Edit, "изменение «Хлеб»"},
        {"delete", Delete, "удаление «Хлеб»"}, {"up", Up, "перемещение «Сыр»"},
        {"down", Down, "перемещение «Хлеб»"},
    };
    for (const auto& c : commands)
        for (const Page page : {LedgerModel::ExpensePage, LedgerModel::IncomePage})
            QTest::addRow("%s %s", c.tag, page == LedgerModel::ExpensePage ? "expenses" : "incomes")
                << int(c.command) << int(page) << QString::fromUtf8(c.step);
}

// Undo gives back the loaded state exactly, clean; redo the changed one, dirty; the menu
// names the step each way.
void TestUndo::doUndoRedo() {
    QFETCH(int, command);
    QFETCH(int, page);
    QFETCH(QString, step);
    const Page p = Page(page);
    Main m;
    TMainWin& w = m.open(p);
    const QStringList before = m.shown(p);
    const QByteArray stored = bytesOf(m.file(p, "march.kpx"));
    m.perform(Command(command), p);
    const QStringList after = m.shown(p);
    QVERIFY(after != before);
    QVERIFY(w.model().dirty());
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: ") + step);
    QVERIFY(w.NUndo->isEnabled());
    QVERIFY(!w.NRedo->isEnabled());

    w.NUndo->trigger();
    QCOMPARE(m.shown(p), before);
    QVERIFY(!w.model().dirty());
    QCOMPARE(w.NRedo->text(), QStringLiteral("&Повторить: ") + step);
    QVERIFY(!w.NUndo->isEnabled());

    w.NRedo->trigger();
    QCOMPARE(m.shown(p), after);
    QVERIFY(w.model().dirty());
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: ") + step);

    // Back to the saved state: a month change has nothing to ask.
    w.NUndo->trigger();
    m.pickMonth(3);
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(m.file(p, "march.kpx")), stored);
}

void TestUndo::nothingToUndo() {
    Main m;
    TMainWin& w = m.open();
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить"));
    QCOMPARE(w.NRedo->text(), QStringLiteral("&Повторить"));
    QVERIFY(!w.NUndo->isEnabled());
    QVERIFY(!w.NRedo->isEnabled());
    QCOMPARE(w.NUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.NRedo->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
}

void TestUndo::undoAfterSaveAndMonthChange_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("expenses") << int(LedgerModel::ExpensePage);
    QTest::newRow("incomes") << int(LedgerModel::IncomePage);
}

// The deletion was saved and April is shown: undo writes March's file with the record back,
// byte for byte as before, and shows March with nothing left to save.
void TestUndo::undoAfterSaveAndMonthChange() {
    QFETCH(int, page);
    const Page p = Page(page);
    Main m;
    TMainWin& w = m.open(p);
    const QByteArray stored = bytesOf(m.file(p, "march.kpx"));
    const QStringList before = m.shown(p);
    m.perform(Delete, p);
    w.Image8Click();
    QVERIFY(bytesOf(m.file(p, "march.kpx")) != stored);
    m.pickMonth(3);
    QCOMPARE(w.ComboBox6->currentIndex(), 3);

    w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(m.file(p, "march.kpx")), stored);
    QCOMPARE(w.ComboBox6->currentIndex(), 2);
    QCOMPARE(w.model().monthText(), QStringLiteral("Март"));
    QCOMPARE(w.model().page(), p);
    QCOMPARE(m.shown(p), before);
    QVERIFY(!w.model().dirty());
    QCOMPARE(w.NRedo->text(), QStringLiteral("&Повторить: удаление «Хлеб»"));

    // And again from April: the redo goes to the file the same way.
    m.pickMonth(3);
    w.NRedo->trigger();
    QCOMPARE(w.ComboBox6->currentIndex(), 2);
    QCOMPARE(m.grid(p).cell(1, 1), QStringLiteral("Сыр"));
    QVERIFY(!w.model().dirty());
    QCOMPARE(m.modal.log, QStringList());
}

// Another program wrote March after the save: the undo is refused with its reason, nothing
// is written, April stays shown and the step is gone.
void TestUndo::changedOutsideIsRefused() {
    Main m;
    TMainWin& w = m.open();
    m.perform(Delete, LedgerModel::ExpensePage);
    w.Image8Click();
    m.pickMonth(3);
    const QByteArray outside =
        kx::test::LedgerBuilder(8)
            .firstHeadings()
            .records(
                {{QStringLiteral("Кефир"), QStringLiteral("2"), QStringLiteral("55"),
                  QStringLiteral("Петя"), QStringLiteral("4"), QStringLiteral("8:00"), QString()}})
            .bytes();
    {
        QFile f(m.charges("march.kpx"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(outside);
    }
    const QStringList april = m.shown(LedgerModel::ExpensePage);

    w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "message: Отменить удаление «Хлеб» нельзя: месяц «Март» изменён вне "
                              "программы. Это и более ранние действия больше не отменить.")});
    QCOMPARE(bytesOf(m.charges("march.kpx")), outside);
    QCOMPARE(w.ComboBox6->currentIndex(), 3);
    QCOMPARE(m.shown(LedgerModel::ExpensePage), april);
    QVERIFY(!w.model().dirty());
    QVERIFY(!w.NUndo->isEnabled());
    QVERIFY(!w.NRedo->isEnabled());
}

// «Нет» to the save question drops the edits, so their steps go too: nothing can put back
// into the file what it never got.
void TestUndo::unsavedStepsGoWithTheirEdits() {
    Main m;
    TMainWin& w = m.open();
    const QByteArray stored = bytesOf(m.charges("march.kpx"));
    m.perform(Delete, LedgerModel::ExpensePage);
    m.perform(Up, LedgerModel::ExpensePage);
    m.modal.answer(false);
    m.pickMonth(3);
    QCOMPARE(m.modal.log, QStringList{kSaveExpenses});
    QVERIFY(!w.NUndo->isEnabled());
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить"));
    QVERIFY(!w.NRedo->isEnabled());
    QCOMPARE(bytesOf(m.charges("march.kpx")), stored);
}

// Undone past the save, the ledger differs from its file again: the month change asks, and
// «Нет» leaves the file's state, whose step can still be undone.
void TestUndo::undoPastTheSaveAsksAgain() {
    Main m;
    TMainWin& w = m.open();
    m.perform(Delete, LedgerModel::ExpensePage);
    w.Image8Click();
    const QByteArray saved = bytesOf(m.charges("march.kpx"));
    QVERIFY(!w.model().dirty());
    w.NUndo->trigger();
    QVERIFY(w.model().dirty());
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Хлеб"));
    m.modal.answer(false);
    m.pickMonth(3);
    QCOMPARE(m.modal.log, QStringList{kSaveExpenses});
    QCOMPARE(bytesOf(m.charges("march.kpx")), saved);
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: удаление «Хлеб»"));
    QVERIFY(!w.NRedo->isEnabled());
}

// Ctrl+Z in a text field is the field's own undo; in the grid it is the window's.
void TestUndo::textFieldKeepsItsUndoKey() {
    Main m;
    TMainWin& w = m.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Two steps, one of them undone: either key would have something to do.
    m.perform(Delete, LedgerModel::ExpensePage);
    m.perform(Down, LedgerModel::ExpensePage);
    w.NUndo->trigger();
    w.BitBtn1->click();
    auto* note = m.find<QLineEdit>("Edit6");
    note->setFocus();
    QTRY_VERIFY(note->hasFocus());
    QTest::keyClicks(note, QStringLiteral("abc"));
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(note->text(), QString());
    QTest::keyClick(note, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.undoHistory().index(), 1);
    QCOMPARE(w.undoHistory().count(), 2);
    auto* time = m.find<QWidget>("DateTimePicker2");
    time->setFocus();
    QTRY_VERIFY(time->hasFocus());
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        QTest::keyClick(time, Qt::Key_Z, mods);
        QTest::keyClick(time, Qt::Key_Y, Qt::ControlModifier);
    }
    QCOMPARE(w.undoHistory().index(), 1);
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Сыр"));

    m.click("BitBtn5");
    w.StringGrid1->setFocus();
    QTRY_VERIFY(w.StringGrid1->hasFocus());
    QTest::keyClick(w.StringGrid1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Хлеб"));
    QTest::keyClick(w.StringGrid1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Сыр"));
    QTest::keyClick(w.StringGrid1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Чай"));
}

void TestUndo::restoreIsOneStep_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("step");
    QTest::newRow("shown month") << QStringLiteral("march")
                                 << QStringLiteral("восстановление «март»");
    QTest::newRow("other month") << QStringLiteral("april")
                                 << QStringLiteral("восстановление «апрель»");
    QTest::newRow("name list") << QStringLiteral("list")
                               << QStringLiteral("восстановление «Список расходов»");
}

// The restore puts the version's bytes back; undo gives the file the bytes it had, redo the
// version's again, and the shown month follows its file each time with nothing to save.
void TestUndo::restoreIsOneStep() {
    QFETCH(QString, which);
    QFETCH(QString, step);
    Main m;
    TMainWin& w = m.openWithHistory();
    const QString path = which == u"march"   ? m.charges("march.kpx")
                         : which == u"april" ? m.charges("april.kpx")
                                             : w.programFiles().chargesList();
    const bool shownMonth = which == u"march";
    if (!QFile::exists(path))
        m.replace(path, "\xc1\xe0\xf2\xee\xed\r\n");
    const QByteArray version = bytesOf(path);
    const QStringList versionShown = m.shown(LedgerModel::ExpensePage);
    const QByteArray other =
        which == u"list" ? QByteArray("\xca\xe5\xf4\xe8\xf0\r\n")
                         : kx::test::LedgerBuilder(8)
                               .firstHeadings()
                               .records({{QStringLiteral("Кефир"), QStringLiteral("2"),
                                          QStringLiteral("55"), QStringLiteral("Петя"),
                                          QStringLiteral("4"), QStringLiteral("8:00"), QString()}})
                               .bytes();
    m.replace(path, other);
    if (shownMonth)
        w.model().reloadMonth();
    const QStringList otherShown = m.shown(LedgerModel::ExpensePage);

    m.restoreNewest(path);
    QCOMPARE(bytesOf(path), version);
    QCOMPARE(m.shown(LedgerModel::ExpensePage), versionShown);
    QVERIFY(!w.model().dirty());
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: ") + step);
    QVERIFY(!w.NRedo->isEnabled());

    w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(path), other);
    QCOMPARE(m.shown(LedgerModel::ExpensePage), otherShown);
    QVERIFY(!w.model().dirty());
    QCOMPARE(w.NRedo->text(), QStringLiteral("&Повторить: ") + step);
    QVERIFY(!w.NUndo->isEnabled());

    w.NRedo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(path), version);
    QCOMPARE(m.shown(LedgerModel::ExpensePage), versionShown);
    QVERIFY(!w.model().dirty());
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: ") + step);
    // Written by the program: a save over it asks nothing.
    if (shownMonth) {
        w.NUndo->trigger();
        m.perform(Delete, LedgerModel::ExpensePage);
        w.Image8Click();
        QCOMPARE(m.modal.log, QStringList());
    }
}

void TestUndo::restoreRefusedAfterOutsideChange_data() {
    QTest::addColumn<bool>("undo");
    QTest::newRow("undo") << true;
    QTest::newRow("redo") << false;
}

// Another program wrote the file after the restore (or after its undo): taking the step is
// refused with its reason, the file keeps what the other program wrote, and the step is gone.
void TestUndo::restoreRefusedAfterOutsideChange() {
    QFETCH(bool, undo);
    Main m;
    TMainWin& w = m.openWithHistory();
    const QString path = m.charges("april.kpx");
    m.replace(path, kx::test::LedgerBuilder(8).firstHeadings().bytes());
    m.restoreNewest(path);
    if (!undo)
        w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    const QByteArray outside = bytesOf(path) + "\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(outside);
    }

    (undo ? w.NUndo : w.NRedo)->trigger();
    QCOMPARE(m.modal.log,
             QStringList{undo ? QStringLiteral("message: Отменить восстановление «апрель» нельзя: "
                                               "файл с тех пор изменён. Это и более ранние "
                                               "действия больше не отменить.")
                              : QStringLiteral("message: Повторить восстановление «апрель» "
                                               "нельзя: файл с тех пор изменён. Это и более "
                                               "поздние действия больше не повторить.")});
    QCOMPARE(bytesOf(path), outside);
    QVERIFY(!w.NUndo->isEnabled());
    QVERIFY(!w.NRedo->isEnabled());
    QCOMPARE(w.ComboBox6->currentIndex(), 2);
}

// A restore of another month while the shown one has unsaved edits goes below them: «Нет» to
// the save question drops the edits' steps and leaves the restore to take back.
void TestUndo::restoreOutlivesDroppedEdits() {
    Main m;
    TMainWin& w = m.openWithHistory();
    const QString april = m.charges("april.kpx");
    const QByteArray stored = bytesOf(april), march = bytesOf(m.charges("march.kpx"));
    m.replace(april, kx::test::LedgerBuilder(8).firstHeadings().bytes());
    const QByteArray emptied = bytesOf(april);
    m.perform(Delete, LedgerModel::ExpensePage);
    m.restoreNewest(april);
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: удаление «Хлеб»"));
    m.modal.answer(false);
    m.pickMonth(1);
    QCOMPARE(m.modal.log, QStringList{kSaveExpenses});
    QCOMPARE(bytesOf(m.charges("march.kpx")), march);
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: восстановление «апрель»"));
    m.modal.log.clear();
    w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(april), emptied);
    QVERIFY(!w.NUndo->isEnabled());
    QCOMPARE(w.NRedo->text(), QStringLiteral("&Повторить: восстановление «апрель»"));
    w.NRedo->trigger();
    QCOMPARE(bytesOf(april), stored);
}

// The record steps below a restore stay: once it is taken back, the month's file is as they
// left it, and the deletion saved in April before the restore is undone in its file.
void TestUndo::recordStepBelowRestoreStillUndoes() {
    Main m;
    TMainWin& w = m.openWithHistory();
    const QString april = m.charges("april.kpx");
    const QByteArray stored = bytesOf(april);
    m.pickMonth(3);
    m.perform(Delete, LedgerModel::ExpensePage);
    w.Image8Click();
    m.pickMonth(2);
    m.restoreNewest(april);
    QCOMPARE(bytesOf(april), stored);
    w.NUndo->trigger();
    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: удаление «Хлеб»"));
    w.NUndo->trigger();
    QCOMPARE(m.modal.log, QStringList());
    QCOMPARE(bytesOf(april), stored);
    QCOMPARE(w.ComboBox6->currentIndex(), 3);
    QCOMPARE(m.grid(LedgerModel::ExpensePage).cell(1, 1), QStringLiteral("Хлеб"));
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
