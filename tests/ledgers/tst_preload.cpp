/*
 * Compares a start-up that takes its ledgers from a LedgerPreload with one that reads the files
 * itself. Small ledger files are built as bytes in a temporary program folder, and startUp() turns
 * a run of LedgerModel into a list of strings, so two runs can be compared whole. LedgerPreload
 * gets the program folder and finds the data folder through settings.ini, while the model is given
 * the data folder directly. takenCount() then tells whether the read-ahead was really used, which
 * equal output alone can't show.
 */
#include "ledgers/ledgermodel.h"
#include "ledgers/preload.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "storage/ledgerstamps.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kx;
using kx::test::TempProgramFolder;

namespace {

// Months count from 0 here, so 4 is May and kMay + 1 is June.
constexpr int kMay = 4;

// Every line ends in CRLF, the last one too, and the text is stored in code page 1251. An empty
// string in the list becomes an empty line, which is how an empty cell is written.
QByteArray ledger(const QStringList& lines) {
    return cp1251::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Two records of eight columns; price and quantity as given for the second record.
QByteArray expenses(const QString& quantity2, const QString& price2) {
    // After the column and row counts the cells follow column by column: a heading, then that
    // column's value for each record. With quantity 1 and price 3 for the second record the total
    // is 2 × 12,5 + 1 × 3 = 28.
    return ledger({QStringLiteral("8"),
                   QStringLiteral("3"),
                   QStringLiteral("№"),
                   QStringLiteral("1"),
                   QStringLiteral("2"),
                   QStringLiteral("Наименование"),
                   QStringLiteral("Хлеб"),
                   QStringLiteral("Соль"),
                   QStringLiteral("Кол-во"),
                   QStringLiteral("2"),
                   quantity2,
                   QStringLiteral("Цена"),
                   QStringLiteral("12,5"),
                   price2,
                   QStringLiteral("Покупатель"),
                   QStringLiteral("Иван"),
                   QStringLiteral("Мария"),
                   QStringLiteral("Дата"),
                   QStringLiteral("3"),
                   QStringLiteral("4"),
                   QStringLiteral("Время"),
                   QStringLiteral("9:05"),
                   QStringLiteral("10:00"),
                   QStringLiteral("Примечание"),
                   QString(),
                   QStringLiteral("к чаю")});
}

// Has the same layout with six columns and a single record of 100, whose note is empty.
QByteArray incomes() {
    return ledger({QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("№"),
                   QStringLiteral("1"), QStringLiteral("Наименование"), QStringLiteral("Зарплата"),
                   QStringLiteral("Получатель"), QStringLiteral("Иван"), QStringLiteral("Сумма"),
                   QStringLiteral("100"), QStringLiteral("Дата"), QStringLiteral("5"),
                   QStringLiteral("Примечание"), QString()});
}

// Goes row by row and includes the headings. A change in the grid's size alters the list as well.
QStringList dump(const TextGrid& g) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            out.append(g.cell(c, r));
    return out;
}

// What the user would see of a start-up's loads and totals: messages, cells, labels.
QStringList startUp(const QString& dataFolder, LedgerPreload* preload) {
    LedgerModel model;
    model.setPreload(preload);
    model.setDataFolder(dataFolder);
    model.setMonthText(QStringLiteral("Май"));
    QStringList seen;
    const auto report = [&seen](const Outcome& o) { seen.append(o.message); };
    // An error becomes one more entry in the list and the next step still runs. Both runs must
    // therefore fail at the same step with the same text to compare equal.
    const auto attempt = [&seen](auto&& step) {
        try {
            step();
        } catch (const Error& e) {
            seen.append(QStringLiteral("error: ") + e.text());
        }
    };
    // LoadMon loads the ledger of the current page, so the page is switched before each of the two
    // calls.
    model.setPage(LedgerModel::ExpensePage);
    attempt([&] { model.LoadMon(report); });
    model.setPage(LedgerModel::IncomePage);
    attempt([&] { model.LoadMon(report); });
    // Dropped once both loads are done, so the totals work only on what the model now holds.
    model.dropPreload();
    attempt([&] { model.Summ(); });
    attempt([&] { model.Summ3(); });
    attempt([&] { model.Balan(); });
    seen << dump(model.expenses()) << dump(model.incomes()) << model.expenseLabel()
         << model.incomeLabel() << model.balanceLabel();
    return seen;
}

} // namespace

class TestPreload : public QObject {
    Q_OBJECT

private slots:
    // A start-up that read ahead is indistinguishable from one that did not, whatever the
    // files hold; a ledger is taken over only where the files allow it.
    void aPreloadedStartUpLooksTheSame_data() {
        QTest::addColumn<QByteArray>("charges");
        QTest::addColumn<bool>("incomeFile");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("taken");
        const QString plain = QStringLiteral("[Kopix]\r\nVersion=3\r\n");
        QTest::newRow("both files")
            << expenses(QStringLiteral("1"), QStringLiteral("3")) << true << plain << 2;
        // The decimal sign is a comma, so 3.5 is not a number here. The grid can still be read, so
        // both ledgers are taken over and the error comes from the totals, as it would without the
        // preload.
        QTest::newRow("a bad price stops the count")
            << expenses(QStringLiteral("1"), QStringLiteral("3.5")) << true << plain << 2;
        QTest::newRow("a bad quantity")
            << expenses(QStringLiteral("x"), QStringLiteral("3")) << true << plain << 2;
        // Eight columns with no rows is not a usable grid. Only the income ledger is taken, and
        // the model reads the expense file itself to give its usual message.
        QTest::newRow("a damaged file is read as always")
            << QByteArray("8\r\n0\r\n") << true << plain << 1;
        QTest::newRow("no income file")
            << expenses(QStringLiteral("1"), QStringLiteral("3")) << false << plain << 1;
        QTest::newRow("a password: nothing read ahead")
            << expenses(QStringLiteral("1"), QStringLiteral("3")) << true
            << plain + QStringLiteral("Password=$argon2id$x\r\n") << 0;
        // It may hold a password; 17 MiB is over what settings.ini may be.
        QTest::newRow("unreadable settings.ini: nothing read ahead")
            << expenses(QStringLiteral("1"), QStringLiteral("3")) << true
            << plain + QString(17 * 1024 * 1024, u';') << 0;
        // A null string means that no settings.ini is written, which the test tells apart with
        // isNull().
        QTest::newRow("no settings.ini: nothing read ahead")
            << expenses(QStringLiteral("1"), QStringLiteral("3")) << true << QString() << 0;
    }
    void aPreloadedStartUpLooksTheSame() {
        QFETCH(QByteArray, charges);
        QFETCH(bool, incomeFile);
        QFETCH(QString, settings);
        QFETCH(int, taken);
        TempProgramFolder folder;
        if (!settings.isNull())
            folder.write(QStringLiteral("settings.ini"), cp1251::encode(settings));
        folder.write(QStringLiteral("data/charges/may.kpx"), charges);
        if (incomeFile)
            folder.write(QStringLiteral("data/incomes/may.kpx"), incomes());
        const QString data = folder.file(QStringLiteral("data"));

        // The plain run comes first and sets what the second must match, over the same files.
        const QStringList plain = startUp(data, nullptr);
        LedgerPreload preload;
        preload.start(folder.path(), kMay);
        // There is no wait() after start(), so the model may ask for a ledger while it is still
        // being read. The count must come out the same either way.
        const QStringList ahead = startUp(data, &preload);
        QCOMPARE(ahead, plain);
        QCOMPARE(preload.takenCount(), taken);
    }

    // The folder settings.ini names is the one read ahead; another month is not taken.
    void followsTheDataFolderAndMonth() {
        TempProgramFolder folder;
        // The folder name is Cyrillic, so this also covers reading DataDir from code page 1251.
        folder.write(QStringLiteral("settings.ini"),
                     cp1251::encode(QStringLiteral("[MainSettings]\r\nDataDir=") +
                                    folder.file(QStringLiteral("Данные")) +
                                    QStringLiteral("\r\n")));
        folder.write(QStringLiteral("Данные/charges/may.kpx"),
                     expenses(QStringLiteral("1"), QStringLiteral("3")));
        LedgerPreload preload;
        preload.start(folder.path(), kMay);
        startUp(folder.file(QStringLiteral("Данные")), &preload);
        // Only an expense file was written, so one ledger is the most that can be taken.
        QCOMPARE(preload.takenCount(), 1);

        // startUp() loads May, so whatever was prepared for June must stay unused.
        LedgerPreload june;
        june.start(folder.path(), kMay + 1);
        startUp(folder.file(QStringLiteral("Данные")), &june);
        QCOMPARE(june.takenCount(), 0);
    }

    // A file changed after it was read ahead is read again; and a ledger taken over still
    // guards its file: a save over somebody else's later change asks first.
    void aChangedFileIsReadAgainAndStillGuarded() {
        TempProgramFolder folder;
        // The file must exist even without a data folder in it, since nothing is read ahead
        // without settings.ini.
        folder.write(QStringLiteral("settings.ini"), QByteArray("[Kopix]\r\n"));
        folder.write(QStringLiteral("data/charges/may.kpx"),
                     expenses(QStringLiteral("1"), QStringLiteral("3")));
        const QString data = folder.file(QStringLiteral("data"));
        const QString path = data + QStringLiteral("/charges/may.kpx");

        LedgerPreload preload;
        preload.start(folder.path(), kMay);
        // Makes sure the old contents have been read before the file is replaced. Otherwise the
        // preload might see the new price and the test would prove nothing.
        preload.wait();
        folder.write(QStringLiteral("data/charges/may.kpx"),
                     expenses(QStringLiteral("1"), QStringLiteral("30")));
        // The list is searched for a whole entry equal to 30, which is the new price cell; a total
        // that merely contains those digits would not match.
        QVERIFY(startUp(data, &preload).contains(QStringLiteral("30")));
        QCOMPARE(preload.takenCount(), 0);

        // A new preload reads the file as it now stands, so this time it may be taken over.
        LedgerPreload again;
        again.start(folder.path(), kMay);
        LedgerModel model;
        model.setPreload(&again);
        model.setDataFolder(data);
        model.setMonthText(QStringLiteral("Май"));
        model.setPage(LedgerModel::ExpensePage);
        model.LoadMon({});
        QCOMPARE(again.takenCount(), 1);
        // The bytes read ahead are the base a merge starts from.
        QFile loaded(path);
        QVERIFY(loaded.open(QIODevice::ReadOnly));
        QCOMPARE(ledgerBase(path), std::optional<QByteArray>(loaded.readAll()));
        loaded.close();
        QFile file(path);
        // Two more bytes at the end are enough for the file to count as changed, though the
        // records in it are the same.
        QVERIFY(file.open(QIODevice::Append));
        file.write("\r\n");
        file.close();
        QVERIFY(ledgerChangedOnDisk(path));
        // The refused save must leave the base in place, because the merge on the next line still
        // needs it to tell the model's changes from those in the file.
        QVERIFY_THROWS_EXCEPTION(LedgerChangedError, model.SaveData());
        QVERIFY(model.mergeShownWithFile().hadBase);
    }
};

// No window is involved, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestPreload)
#include "tst_preload.moc"
