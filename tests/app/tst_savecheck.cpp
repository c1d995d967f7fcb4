#include <QApplication>
#include <QtTest>

#include "app/mainwin.h"
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "support/files.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"
#include "widgets/daycounter.h"
#include "widgets/gridview.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <memory>
#include <sys/stat.h>
#include <utime.h>

// The save command over a month file that another program changed while it was loaded.

using kx::LedgerModel;
using kx::TextGrid;

namespace {

QByteArray ledgerOf(const QString& name) {
    return kx::test::LedgerBuilder(8).headings({QStringLiteral("№")}).record({name}).bytes();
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

    void changedFileAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes writes over it") << true;
        QTest::newRow("No keeps the other program's file and the changes") << false;
    }

    void changedFileAsksFirst() {
        QFETCH(bool, yes);
        Main m;
        TMainWin& w = m.start();
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        const QByteArray outside = ledgerOf(QStringLiteral("Молоко, записано на другой машине"));
        kx::test::writeAll(m.march(), outside);
        m.modal.answer(yes);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QCOMPARE(m.modal.log,
                 QStringList{QStringLiteral("question[Сохранение]: Файл \"%1\" изменён другой "
                                            "программой. Записей в нём, которые перезапись "
                                            "заменит: 1. Перезаписать?")
                                 .arg(m.march())});
        QVERIFY(m.modal.errors.isEmpty());
        QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Сыр"));
        QCOMPARE(w.model().dirty(), !yes);
        const QByteArray now = kx::test::readAll(m.march());
        if (yes) {
            QCOMPARE(now, kx::ledgerBytes(w.model().expenses()));
            // What was written is ours now: the next save asks nothing.
            m.modal.log.clear();
            QTest::mouseClick(w.Image8, Qt::LeftButton);
            QVERIFY(m.modal.log.isEmpty());
        } else {
            QCOMPARE(now, outside);
        }
    }

    // The question counts what the other program left, read when it is asked; Yes keeps that
    // content as a version before it is written over.
    void questionCountsWhatItReplaces_data() {
        QTest::addColumn<QByteArray>("outside");
        QTest::addColumn<QString>("told");
        const auto three =
            kx::test::LedgerBuilder(8)
                .headings({QStringLiteral("№")})
                .records(
                    {{QStringLiteral("Молоко")}, {QStringLiteral("Хлеб")}, {QStringLiteral("Сыр")}})
                .bytes();
        QTest::newRow("three records") << three
                                       << QStringLiteral("Записей в нём, которые перезапись "
                                                         "заменит: 3.");
        QTest::newRow("no records")
            << kx::test::LedgerBuilder(8).headings({QStringLiteral("№")}).bytes()
            << QStringLiteral("Записей в нём сейчас нет.");
        QTest::newRow("not a table")
            << QByteArray("not a ledger at all")
            << QStringLiteral("Сейчас это не таблица записей; при перезаписи его содержимое "
                              "будет заменено.");
    }

    void questionCountsWhatItReplaces() {
        QFETCH(QByteArray, outside);
        QFETCH(QString, told);
        Main m;
        TMainWin& w = m.start();
        w.startHistory();
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        kx::test::writeAll(m.march(), outside);
        m.modal.answer(true);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QCOMPARE(m.modal.log,
                 QStringList{QStringLiteral("question[Сохранение]: Файл \"%1\" изменён другой "
                                            "программой. %2 Перезаписать?")
                                 .arg(m.march(), told)});
        QCOMPARE(kx::test::readAll(m.march()), kx::ledgerBytes(w.model().expenses()));
        const QList<kx::FileVersion> kept = w.history()->versions(m.march());
        QVERIFY(!kept.isEmpty());
        QCOMPARE(w.history()->bytes(kept.first()), outside);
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

    // The model's own save stops with an error rather than write over it; the close, the
    // log-off and the commands that ask first rely on that.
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

    // The month change's save question, Yes, then the change check: Yes writes over the other
    // program's file and the month changes; No, Cancel on the first question, or a save that
    // fails call the change off, and the selector comes back to the month still loaded, so
    // the next record goes where the selector says.
    void monthChangeOverChangedFile_data() {
        QTest::addColumn<QList<kx::Modal::Answer>>("answers");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("changes");
        using A = kx::Modal::Answer;
        QTest::newRow("Yes, write over it") << QList<A>{A::Yes, A::Yes} << false << true;
        QTest::newRow("Yes, do not write over it") << QList<A>{A::Yes, A::No} << false << false;
        QTest::newRow("Cancel") << QList<A>{A::Cancel} << false << false;
        QTest::newRow("Yes, the save fails") << QList<A>{A::Yes} << true << false;
    }

    void monthChangeOverChangedFile() {
        QFETCH(QList<kx::Modal::Answer>, answers);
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
        const QByteArray ours = kx::ledgerBytes(w.model().expenses());
        const QString outsidePath =
            fails ? m.folder.file(QStringLiteral("data/charges")) : m.march();
        const QByteArray outside =
            fails ? QByteArray("x") : ledgerOf(QStringLiteral("Молоко, записано на другой машине"));
        if (fails) // the charges folder has become a file: the save cannot be written
            QVERIFY(QDir(m.charges("")).removeRecursively());
        kx::test::writeAll(outsidePath, outside);
        m.modal.log.clear();
        m.modal.answers = answers;
        m.pickMonth(3); // April
        QVERIFY(m.modal.answers.isEmpty());
        QCOMPARE(m.modal.errors.size(), fails ? 1 : 0);
        const QString month = changes ? QStringLiteral("Апрель") : QStringLiteral("Март");
        QCOMPARE(w.ComboBox6->currentText(), month);
        QCOMPARE(w.model().monthText(), month);
        QCOMPARE(w.model().dirty(), !changes);
        if (changes) {
            QCOMPARE(kx::test::readAll(m.march()), ours);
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
