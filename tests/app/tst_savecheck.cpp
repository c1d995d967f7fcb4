#include <QApplication>
#include <QtTest>

#include "app/mainwin.h"
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "support/files.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"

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
                                            "программой. Перезаписать?")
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

    // Other saves (the month change, the close) stop with an error rather than write over it.
    void monthChangeStopsOnChangedFile() {
        Main m;
        TMainWin& w = m.start();
        w.model().expenses().setCell(1, 1, QStringLiteral("Сыр"));
        w.model().setDirty(true);
        const QByteArray outside = ledgerOf(QStringLiteral("Молоко"));
        kx::test::writeAll(m.march(), outside);
        QVERIFY_THROWS_EXCEPTION(kx::Error, w.model().SaveData());
        QCOMPARE(kx::test::readAll(m.march()), outside);
    }
};

QTEST_MAIN(TestSaveChanged)
#include "tst_savecheck.moc"
