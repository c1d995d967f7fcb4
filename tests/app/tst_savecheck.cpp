#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "app/mainwin.h"
#include "dialogs/mergeconflictwin.h"
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "support/files.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"
#include "widgets/daycounter.h"
#include "widgets/gridview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>
#include <sys/stat.h>
#include <utime.h>

// The saves of a month file that another program changed while it was loaded: they merge.

using kx::LedgerModel;
using kx::TextGrid;

namespace {

QByteArray ledgerOf(const QString& name) {
    return kx::test::LedgerBuilder(8).headings({QStringLiteral("№")}).record({name}).bytes();
}

// A record with every field, so that its totals count.
QStringList full(const QString& name) {
    return {name,
            QStringLiteral("1"),
            QStringLiteral("10"),
            QStringLiteral("Маша"),
            QStringLiteral("3"),
            QStringLiteral("9:05")};
}

QByteArray ledgerOfFull(const QStringList& names) {
    kx::test::LedgerBuilder b(8);
    b.firstHeadings();
    for (const QString& n : names)
        b.record(full(n));
    return b.bytes();
}

// Our record added in row 2.
void addSecond(TMainWin& w, const QString& name) {
    kx::TextGrid& g = w.model().expenses();
    g.setRowCount(3);
    g.setCell(0, 2, QStringLiteral("2"));
    const QStringList cells = full(name);
    for (int c = 0; c < cells.size(); ++c)
        g.setCell(c + 1, 2, cells[c]);
    w.model().setDirty(true);
}

// The main window over a March whose expense ledger holds one record, as this program saved it.
struct Main : kx::test::MainWinFixture {
    QString march() const { return charges("march.kpx"); }

    TMainWin& start() {
        kx::test::writeAll(march(), ledgerOf(QStringLiteral("Хлеб")));
        // On the expense page, where a window starts; the record has no amounts to count.
        return load();
    }
};

} // namespace

class TestSaveChanged : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        static QTemporaryDir xdg;
        qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    }

    // Both changed the one record, each its own way: the question shows both versions, field
    // by field, and the version kept is written; Cancel writes nothing and keeps the change.
    void conflictAsksWhichToKeep_data() {
        QTest::addColumn<QString>("choice");
        QTest::newRow("keep ours") << QStringLiteral("KeepOurs1");
        QTest::newRow("keep theirs") << QStringLiteral("KeepTheirs1");
        QTest::newRow("cancel") << QString();
    }

    void conflictAsksWhichToKeep() {
        QFETCH(QString, choice);
        Main m;
        kx::test::writeAll(m.march(), ledgerOfFull({QStringLiteral("Хлеб")}));
        TMainWin& w = m.load();
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        const QByteArray outside =
            ledgerOfFull({QStringLiteral("Молоко, записано на другой машине")});
        kx::test::writeAll(m.march(), outside);
        m.modal.onModal = [&](QObject* window) {
            auto* win = qobject_cast<TMergeConflictWin*>(window);
            QVERIFY(win);
            QCOMPARE(win->conflicts.size(), 1);
            const QTableWidget* table = win->conflicts[0].table;
            QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Наименование"));
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Сыр"));
            QCOMPARE(table->item(0, 2)->text(),
                     QStringLiteral("Молоко, записано на другой машине"));
            if (choice.isEmpty()) {
                win->ButtonCancel->click();
                return;
            }
            win->findChild<QRadioButton*>(choice)->click();
            win->ButtonSave->click();
        };
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QVERIFY(m.modal.errors.isEmpty());
        QCOMPARE(m.modal.questions, QStringList{});
        if (choice.isEmpty()) {
            QCOMPARE(m.modal.log, QStringList{QStringLiteral("modal: MergeConflictWin")});
            QCOMPARE(kx::test::readAll(m.march()), outside);
            QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Сыр"));
            QVERIFY(w.model().dirty());
            return;
        }
        // The save command tells the merge in the status line: news, not a question.
        QCOMPARE(m.modal.log, QStringList{QStringLiteral("modal: MergeConflictWin")});
        QVERIFY(w.LabelSync->isVisibleTo(&w));
        QCOMPARE(w.LabelSync->text(),
                 QStringLiteral("Объединено с изменениями с другого компьютера: выбрано вами 1."));
        QVERIFY(!w.model().dirty());
        const QString kept = choice == QLatin1String("KeepOurs1")
                                 ? QStringLiteral("Сыр")
                                 : QStringLiteral("Молоко, записано на другой машине");
        QCOMPARE(w.model().expenses().cell(1, 1), kept);
        QCOMPARE(kx::test::readAll(m.march()), kx::ledgerBytes(w.model().expenses()));
        QCOMPARE(w.model().expenseLabel(), QStringLiteral("Всего: 10 руб."));
        // What was written is the base now: the next save asks nothing.
        m.modal.log.clear();
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QVERIFY(m.modal.log.isEmpty());
    }

    // Records added here and there both stay, in one write that keeps the other side's file
    // as a version; the merge is one undo step, which gives the file back what the other side
    // left there.
    void addedOnBothSidesStay_data() {
        QTest::addColumn<QByteArray>("outside");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<QString>("told");
        const auto ledger = ledgerOfFull;
        QTest::newRow("one added there")
            << ledger({QStringLiteral("Хлеб"), QStringLiteral("Молоко")})
            << QStringList{QStringLiteral("Хлеб"), QStringLiteral("Сыр"), QStringLiteral("Молоко")}
            << QStringLiteral("Объединено с изменениями с другого компьютера: добавлено 1.");
        QTest::newRow("the one record deleted there")
            << ledger({}) << QStringList{QStringLiteral("Сыр")}
            << QStringLiteral("Объединено с изменениями с другого компьютера: удалено 1.");
        QTest::newRow("not a table any more")
            << QByteArray("not a ledger at all")
            << QStringList{QStringLiteral("Хлеб"), QStringLiteral("Сыр")}
            << QStringLiteral("Файл \"%1\" изменён другой программой и больше не таблица "
                              "записей: записана ваша таблица.");
    }

    void addedOnBothSidesStay() {
        QFETCH(QByteArray, outside);
        QFETCH(QStringList, merged);
        QFETCH(QString, told);
        Main m;
        kx::test::writeAll(m.march(), ledgerOfFull({QStringLiteral("Хлеб")}));
        TMainWin& w = m.load();
        w.startHistory();
        addSecond(w, QStringLiteral("Сыр"));
        kx::test::writeAll(m.march(), outside);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        if (told.contains(QLatin1String("%1")))
            told = told.arg(m.march());
        // A merge's own line goes to the status line; anything more is a message.
        if (told.startsWith(QStringLiteral("Объединено"))) {
            QCOMPARE(m.modal.log, QStringList{});
            QCOMPARE(w.LabelSync->text(), told);
            QVERIFY(w.LabelSync->isVisibleTo(&w));
        } else {
            QCOMPARE(m.modal.log, QStringList{QStringLiteral("message: ") + told});
        }
        QStringList names;
        for (int r = 1; r < w.model().expenses().rowCount(); ++r)
            names << w.model().expenses().cell(1, r);
        QCOMPARE(names, merged);
        QVERIFY(!w.model().dirty());
        QCOMPARE(kx::test::readAll(m.march()), kx::ledgerBytes(w.model().expenses()));
        const QList<kx::FileVersion> kept = w.history()->versions(m.march());
        QVERIFY(!kept.isEmpty());
        QCOMPARE(w.history()->bytes(kept.first()), outside);

        QVERIFY(w.NUndo->isEnabled());
        QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: объединение «март»"));
        w.NUndo->trigger();
        QCOMPARE(kx::test::readAll(m.march()), outside);
    }

    // The close, the log-off and the ledger switch save over the other program's change as the
    // save command does: both sides' records are written, and what was asked goes on.
    void leavingMergesToo_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("log-off") << QStringLiteral("log-off");
        QTest::newRow("ledger switch") << QStringLiteral("switch");
    }

    void leavingMergesToo() {
        QFETCH(QString, path);
        Main m;
        kx::test::writeAll(m.march(), ledgerOfFull({QStringLiteral("Хлеб")}));
        TMainWin& w = m.load();
        addSecond(w, QStringLiteral("Сыр"));
        kx::test::writeAll(m.march(),
                           ledgerOfFull({QStringLiteral("Хлеб"), QStringLiteral("Молоко")}));
        m.modal.answer(kx::Modal::Answer::Yes);
        if (path == QLatin1String("close")) {
            QVERIFY(w.FormClose());
        } else if (path == QLatin1String("log-off")) {
            QVERIFY(w.WMQueryEndSession());
        } else {
            w.Image6Click();
            QCOMPARE(w.model().page(), LedgerModel::IncomePage);
        }
        QVERIFY(m.modal.errors.isEmpty());
        QCOMPARE(m.modal.questions.size(), 1);
        QCOMPARE(m.modal.messages,
                 QStringList{QStringLiteral(
                     "Объединено с изменениями с другого компьютера: добавлено 1.")});
        QVERIFY(!w.model().dirty());
        TextGrid written;
        QCOMPARE(kx::readLedgerFile(m.march(), written), kx::LedgerRead::Loaded);
        QStringList names;
        for (int r = 1; r < written.rowCount(); ++r)
            names << written.cell(1, r);
        QCOMPARE(names, QStringList({QStringLiteral("Хлеб"), QStringLiteral("Сыр"),
                                     QStringLiteral("Молоко")}));
    }

    // The file as it was loaded, or only touched: no question.
    void unchangedFileSavesQuietly_data() {
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("same bytes, new time") << true;
    }

    void unchangedFileSavesQuietly() {
        QFETCH(bool, touched);
        Main m;
        TMainWin& w = m.start();
        if (touched) {
            struct utimbuf t {
                1000, 1000
            };
            QCOMPARE(::utime(QFile::encodeName(m.march()).constData(), &t), 0);
        }
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QVERIFY(m.modal.log.isEmpty());
        QVERIFY(!w.model().dirty());
        QCOMPARE(kx::test::readAll(m.march()), kx::ledgerBytes(w.model().expenses()));
    }

    // The model's own save stops with an error rather than write over it; every save that
    // merges relies on that.
    void modelSaveStopsOnChangedFile() {
        Main m;
        TMainWin& w = m.start();
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        const QByteArray outside = ledgerOf(QStringLiteral("Молоко"));
        kx::test::writeAll(m.march(), outside);
        QVERIFY_THROWS_EXCEPTION(kx::Error, w.model().SaveData());
        QCOMPARE(kx::test::readAll(m.march()), outside);
    }

    // The month change's save question, Yes, then the merge with the other program's file,
    // whose question (a record changed here and deleted there) keeps ours: both sides'
    // records are written and the month changes. Cancel of either question or a save that
    // fails call the change off, and the selector comes back to the month still loaded, so
    // the next record goes where the selector says.
    void monthChangeOverChangedFile_data() {
        QTest::addColumn<QList<kx::Modal::Answer>>("answers");
        QTest::addColumn<QString>("merge");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("changes");
        using A = kx::Modal::Answer;
        QTest::newRow("Yes, merged") << QList<A>{A::Yes} << "save" << false << true;
        QTest::newRow("Yes, the merge called off")
            << QList<A>{A::Yes} << "cancel" << false << false;
        QTest::newRow("Cancel") << QList<A>{A::Cancel} << QString() << false << false;
        QTest::newRow("Yes, the save fails") << QList<A>{A::Yes} << QString() << true << false;
    }

    void monthChangeOverChangedFile() {
        QFETCH(QList<kx::Modal::Answer>, answers);
        QFETCH(QString, merge);
        QFETCH(bool, fails);
        QFETCH(bool, changes);
        Main m;
        const auto record = [](const QString& name) {
            return QStringList{name,
                               QStringLiteral("1"),
                               QStringLiteral("10"),
                               QStringLiteral("Маша"),
                               QStringLiteral("3"),
                               QStringLiteral("9:05")};
        };
        const auto ledger = [](const QList<QStringList>& records) {
            return kx::test::LedgerBuilder(8).firstHeadings().records(records).bytes();
        };
        kx::test::writeAll(
            m.march(), ledger({record(QStringLiteral("Хлеб")), record(QStringLiteral("Соль"))}));
        const QByteArray april = ledger({record(QStringLiteral("Апрельское"))});
        kx::test::writeAll(m.charges("april.kpx"), april);
        TMainWin& w = m.load();
        QVERIFY(w.model().expenses().setCurrentRow(2));
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        const QString outsidePath =
            fails ? m.folder.file(QStringLiteral("data/charges")) : m.march();
        const QByteArray outside =
            fails ? QByteArray("x") : ledgerOf(QStringLiteral("Молоко, записано на другой машине"));
        if (fails) // the charges folder has become a file: the save cannot be written
            QVERIFY(QDir(m.charges("")).removeRecursively());
        kx::test::writeAll(outsidePath, outside);
        m.modal.log.clear();
        m.modal.answers = answers;
        if (!merge.isEmpty())
            m.modal.onModal = [&](QObject* window) {
                auto* win = qobject_cast<TMergeConflictWin*>(window);
                QVERIFY(win);
                (merge == QLatin1String("save") ? win->ButtonSave : win->ButtonCancel)->click();
            };
        m.pickMonth(3); // April
        QVERIFY(m.modal.answers.isEmpty());
        QCOMPARE(m.modal.errors.size(), fails ? 1 : 0);
        const QString month = changes ? QStringLiteral("Апрель") : QStringLiteral("Март");
        QCOMPARE(w.ComboBox6->currentText(), month);
        QCOMPARE(w.model().monthText(), month);
        QCOMPARE(w.model().dirty(), !changes);
        if (changes) {
            TextGrid written;
            QCOMPARE(kx::readLedgerFile(m.march(), written), kx::LedgerRead::Loaded);
            QCOMPARE(written.rowCount(), 3);
            QCOMPARE(written.cell(1, 1), QStringLiteral("Молоко, записано на другой машине"));
            QCOMPARE(written.cell(1, 2), QStringLiteral("Сыр"));
            QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Апрельское"));
            QCOMPARE(w.UpDown1->maximum(), 30);
            return;
        }
        // Nothing written, nothing lost, nothing moved: March with its change, its row
        // selected and highlighted, its day range for the next record.
        QCOMPARE(kx::test::readAll(outsidePath), outside);
        if (!fails)
            QCOMPARE(kx::test::readAll(m.charges("april.kpx")), april);
        QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Сыр"));
        QVERIFY(w.model().expensePath().endsWith(QStringLiteral("/charges/march.kpx")));
        QCOMPARE(w.model().selectedExpenseRow(), 2);
        const QModelIndexList highlighted = w.StringGrid1->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.at(0).row(), 1);
        QCOMPARE(w.UpDown1->maximum(), 31);
        // The next record lands in the month the selector shows.
        w.BitBtn1->click();
        m.setText("ComboBox1", QStringLiteral("Чай"));
        m.setText("ComboBox3", QStringLiteral("Маша"));
        m.setText("Edit3", QStringLiteral("40"));
        m.modal.answer(false); // «Чай» is offered for the names list
        w.findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(w.model().expenses().cell(1, 3), QStringLiteral("Чай"));
        QVERIFY(w.model().expensePath().endsWith(QStringLiteral("/charges/march.kpx")));
        QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    }
};

QTEST_MAIN(TestSaveChanged)
#include "tst_savecheck.moc"
