/*
 * Pins down what Settings reads from settings.ini, what it falls back to, and the exact bytes it
 * writes. Table rows carry functions: a Read turns a getter's answer into text, a Write runs a
 * series of setters, so one test body serves many keys. The table tests put raw bytes in the file
 * before they create Settings, while the round trip goes through the setters alone. The tests
 * share one temporary folder, and init removes the file before each test and each row.
 */
#include "platform/error.h"
#include "storage/settings.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kx;

namespace {

using kx::test::readAll;
using kx::test::writeAll;

using Read = std::function<QString(const Settings&)>;
using Write = std::function<void(Settings&)>;

// Flags pass through here too: true becomes "1" and false "0", which is how the rows spell them.
QString number(int v) {
    return QString::number(v);
}

} // namespace

// Lets the function types travel through QFETCH and the test columns. The macro specialises a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The program folder sits below the temporary folder so that a test may name paths in
    // the file without knowing where the folder is.
    ProgramFolder folder() const { return ProgramFolder(dir_.path()); }
    // Each call gives a new object over the same file, so a test that needs one object throughout
    // keeps it in a variable.
    Settings settings() const { return Settings(folder()); }
    QString path() const { return folder().settingsFile(); }

private slots:
    // Runs before every data row as well. The result is ignored, since a missing file is the usual
    // case.
    void init() { QFile::remove(path()); }

    void programFilesAreNamedOnce_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("name");
        // This folder need not exist: the test compares paths as text and opens nothing. The
        // Cyrillic in it and in two of the names must come through unchanged.
        const ProgramFolder f(QStringLiteral("/opt/копилка"));
        QTest::newRow("settings") << f.settingsFile() << QStringLiteral("settings.ini");
        QTest::newRow("users") << f.usersList() << QStringLiteral("users.kpx");
        QTest::newRow("charges") << f.chargesList() << QStringLiteral("list_charges.kpx");
        QTest::newRow("incomes") << f.incomesList() << QStringLiteral("list_incomes.kpx");
        QTest::newRow("data") << f.defaultDataFolder() << QStringLiteral("data");
        QTest::newRow("reports") << f.reportsFolder() << QStringLiteral("Отчеты");
        QTest::newRow("archive") << f.archiveFolder() << QStringLiteral("Архив");
        QTest::newRow("encrypt") << f.encryptProgram() << QStringLiteral("encrypt.exe");
        QTest::newRow("any file") << f.file(QStringLiteral("license.txt"))
                                  << QStringLiteral("license.txt");
    }
    void programFilesAreNamedOnce() {
        QFETCH(QString, got);
        QFETCH(QString, name);
        QCOMPARE(got, QStringLiteral("/opt/копилка/") + name);
    }

    // Each key as the program reads it: the default for a missing key, and for a number key
    // also for a value that holds no number.
    void readsWithDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Read>("read");
        QTest::addColumn<QString>("expected");
        // Each reader boils its getter down to one string, so a single column can hold the
        // expected value of any key.
        const Read password = [](const Settings& s) { return s.storedPassword(); };
        const Read required = [](const Settings& s) { return number(s.passwordRequired()); };
        const Read dataFolder = [](const Settings& s) { return s.dataFolder(); };
        const Read currency = [](const Settings& s) { return s.currency(); };
        const Read dir = [](const Settings& s) { return s.programDir(); };
        const Read encryption = [](const Settings& s) { return number(s.encryptionDone()); };
        const Read look = [](const Settings& s) {
            const MainLook l = s.look();
            return QStringLiteral("%1 %2 %3 %4")
                .arg(l.formColor)
                .arg(l.fixColor)
                .arg(l.fontFamily)
                .arg(l.fontSize);
        };
        const Read translucency = [](const Settings& s) {
            const Translucency t = s.translucency();
            return QStringLiteral("%1 %2").arg(int(t.on)).arg(t.value);
        };
        // Shows the bound in megabytes and in bytes, so a row also checks the conversion: 100
        // gives 104857600.
        const Read historyBound = [](const Settings& s) {
            return QStringLiteral("%1 %2").arg(s.historyMaxMB()).arg(s.historyMaxBytes());
        };
        // The fallback has two different numbers, so a row shows which coordinate was taken from
        // it and whether they were swapped.
        const Read position = [](const Settings& s) {
            const QPoint p = s.position(QPoint(11, 22));
            return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
        };

        // With no file the stored password reads as the text "nil", the same word that means no
        // password when it stands in the file.
        QTest::newRow("no file: no password") << QByteArray() << password << QStringLiteral("nil");
        QTest::newRow("no file: none required") << QByteArray() << required << QStringLiteral("0");
        QTest::newRow("password nil")
            << QByteArray("[Kopix]\r\nPassword=nil\r\n") << required << QStringLiteral("0");
        // A hand-emptied value still asks: nothing matches it, so nobody gets in.
        QTest::newRow("password empty")
            << QByteArray("[Kopix]\r\nPassword=\r\n") << required << QStringLiteral("1");
        // Section and key are found whatever their case, and the blanks around the key and the
        // value are dropped. The getter hands the value over still in its stored form.
        QTest::newRow("password kept as stored") << QByteArray("[kopix]\r\n password = #36#97 \r\n")
                                                 << password << QStringLiteral("#36#97");
        // The body puts the path of the temporary folder in place of <folder>.
        QTest::newRow("no file: data folder")
            << QByteArray() << dataFolder << QStringLiteral("<folder>/data");
        // The file holds Windows-1251, one byte for each Cyrillic letter: the six bytes after
        // /srv/ are the six letters of the expected name.
        QTest::newRow("data folder stored")
            << QByteArray("[MainSettings]\r\nDataDir=/srv/\xE4\xE5\xED\xFC\xE3\xE8\r\n")
            << dataFolder << QStringLiteral("/srv/деньги");
        // An empty value is a value: the start-up then finds no ledgers there.
        QTest::newRow("data folder empty")
            << QByteArray("[MainSettings]\r\nDataDir=\r\n") << dataFolder << QStringLiteral("");
        QTest::newRow("no file: currency") << QByteArray() << currency << QStringLiteral("руб.");
        QTest::newRow("currency") << QByteArray("[MainSettings]\r\nCurrency=$\r\n") << currency
                                  << QStringLiteral("$");
        QTest::newRow("no file: dir") << QByteArray() << dir << QStringLiteral("");
        QTest::newRow("no file: encryption") << QByteArray() << encryption << QStringLiteral("0");
        // A number other than 1 can count as done too: 2 gives yes. The next row's word is no
        // number and falls back to no.
        QTest::newRow("encryption 2") << QByteArray("[MainSettings]\r\nEncryption=2\r\n")
                                      << encryption << QStringLiteral("1");
        QTest::newRow("encryption garbage") << QByteArray("[MainSettings]\r\nEncryption=yes\r\n")
                                            << encryption << QStringLiteral("0");
        QTest::newRow("no file: look")
            << QByteArray() << look << QStringLiteral("-16777201 -16777201 MS Sans Serif 8");
        // A colour may be written in hexadecimal and wraps into a signed 32-bit number: 0xFF00001B
        // is 4278190107, less 4294967296 that makes -16777189.
        QTest::newRow("look stored")
            << QByteArray("[Style]\r\nFormColor=255\r\nFixColor=0xFF00001B\r\nFont=Arial\r\n"
                          "FontSize=12\r\n")
            << look << QStringLiteral("255 -16777189 Arial 12");
        // A number must fill the whole value: 9pt is not read as 9 but gives the default size 8.
        QTest::newRow("look garbage")
            << QByteArray("[Style]\r\nFormColor=red\r\nFontSize=9pt\r\n") << look
            << QStringLiteral("-16777201 -16777201 MS Sans Serif 8");
        QTest::newRow("no file: translucency")
            << QByteArray() << translucency << QStringLiteral("0 0");
        QTest::newRow("translucency")
            << QByteArray("[Style]\r\nAlphaBlend=1\r\nAlphaBlendValue=200\r\n") << translucency
            << QStringLiteral("1 200");
        // An opacity out of range is pulled to the nearest end, 300 to 255 and -5 to 0, where text
        // that is no number would give the default.
        QTest::newRow("translucency above range")
            << QByteArray("[Style]\r\nAlphaBlend=1\r\nAlphaBlendValue=300\r\n") << translucency
            << QStringLiteral("1 255");
        QTest::newRow("translucency below range") << QByteArray("[Style]\r\nAlphaBlendValue=-5\r\n")
                                                  << translucency << QStringLiteral("0 0");
        QTest::newRow("no file: history bound")
            << QByteArray() << historyBound << QStringLiteral("100 104857600");
        // 2500 MB are 2621440000 bytes, more than a signed 32-bit number can hold (2147483647), so
        // the byte count has to be 64 bits wide.
        QTest::newRow("history bound stored") << QByteArray("[History]\r\nMaxMB=2500\r\n")
                                              << historyBound << QStringLiteral("2500 2621440000");
        // A number that is too small becomes the least allowed, 1 MB. Text that is no number, as
        // in the next row, gives the default of 100 instead.
        QTest::newRow("history bound below 1") << QByteArray("[History]\r\nMaxMB=-3\r\n")
                                               << historyBound << QStringLiteral("1 1048576");
        QTest::newRow("history bound garbage") << QByteArray("[History]\r\nMaxMB=lots\r\n")
                                               << historyBound << QStringLiteral("100 104857600");
        QTest::newRow("no file: position") << QByteArray() << position << QStringLiteral("11 22");
        // X and Y fall back separately: the missing X takes 11 from the caller while the stored Y
        // is used. Negative values are valid.
        QTest::newRow("position half stored")
            << QByteArray("[Position]\r\nY=-40\r\n") << position << QStringLiteral("11 -40");
        // Exponents are not understood, so 1e3 gives way to the fallback 11, but hexadecimal is:
        // 0x10 is 16.
        QTest::newRow("position garbage") << QByteArray("[Position]\r\nX=1e3\r\nY=0x10\r\n")
                                          << position << QStringLiteral("11 16");
    }
    void readsWithDefaults() {
        QFETCH(QByteArray, file);
        QFETCH(Read, read);
        QFETCH(QString, expected);
        // A null array means no file at all. An empty but non-null one would create an empty file,
        // and fileExists below would have to be true.
        if (!file.isNull())
            writeAll(path(), file);
        expected.replace(QStringLiteral("<folder>"), dir_.path());
        const Settings s = settings();
        QCOMPARE(s.fileExists(), !file.isNull());
        QCOMPARE(read(s), expected);
    }

    // What a setter writes is what its getter gives back.
    void roundTrips() {
        // One object serves all the steps, so a getter must see what the setter just before it
        // wrote.
        Settings s = settings();
        const MainLook look{255, keys::kColorNone, QStringLiteral("DejaVu Sans"), 11};
        QCOMPARE(s.setLook(look), look);
        QCOMPARE(s.look(), look);
        s.setTranslucency(Translucency{true, 150});
        QCOMPARE(s.translucency(), (Translucency{true, 150}));
        s.setPosition(QPoint(-8, 1200));
        // The fallback here is (0, 0), so a position that was not stored would show.
        QCOMPARE(s.position(QPoint()), QPoint(-8, 1200));
        s.setDataFolder(QStringLiteral("/home/я/счета"));
        QCOMPARE(s.dataFolder(), QStringLiteral("/home/я/счета"));
        // The euro sign has a place in Windows-1251, so it survives the file's encoding.
        s.setCurrency(QStringLiteral("€"));
        QCOMPARE(s.currency(), QStringLiteral("€"));
        s.setStoredPassword(QStringLiteral("#36#97"));
        QVERIFY(s.passwordRequired());
        s.removePassword();
        QVERIFY(!s.passwordRequired());
        s.setProgramDir(QStringLiteral("/opt/k"));
        QCOMPARE(s.programDir(), QStringLiteral("/opt/k"));
        s.setEncryptionDone();
        QVERIFY(s.encryptionDone());
        s.setHistoryMaxMB(250);
        QCOMPARE(s.historyMaxMB(), 250);
        QCOMPARE(s.historyMaxBytes(), 250LL * 1024 * 1024);
        // Zero is raised to the least bound of 1, as a too small number in the file is.
        s.setHistoryMaxMB(0);
        QCOMPARE(s.historyMaxMB(), 1);
    }

    // The look handed on after a save is the one a later read gives, without reading it.
    void setLookGivesTheStoredLook_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("Arial") << QStringLiteral("Arial");
        // Tabs and spaces at the ends are lost in the file, so setLook must return the name
        // without them or the two looks would differ.
        QTest::newRow("blanks around")
            << QStringLiteral("\t Arial Black ") << QStringLiteral("Arial Black");
        // The no-break space is no blank to the file's reader. A general trim of Unicode white
        // space would remove it and break this row.
        QTest::newRow("no-break space kept")
            << QStringLiteral("\u00A0Arial") << QStringLiteral("\u00A0Arial");
        // A stored value is cut at 2047 characters: of 3000 letters the last 953 are gone, and the
        // look handed back has to be cut the same way.
        QTest::newRow("too long") << QString(3000, u'ж') << QString(2047, u'ж');
    }
    void setLookGivesTheStoredLook() {
        QFETCH(QString, font);
        QFETCH(QString, stored);
        Settings s = settings();
        const MainLook written = s.setLook(MainLook{1, 2, font, 9});
        QCOMPARE(written.fontFamily, stored);
        // Compares the whole look, so the colours and the size must agree with a fresh read as
        // well as the font.
        QCOMPARE(written, s.look());
    }

    // The bytes the program's actions leave in the file, key order and spelling included.
    void writeSequencesGiveTheSameBytes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QByteArray>("after");
        // Keys stand in the order they were first written, and a section that is new goes to the
        // end of the file.
        QTest::newRow("start-up on a new folder")
            << QByteArray() << Write([](Settings& s) {
                   s.writeVersion();
                   s.setProgramDir(QStringLiteral("/opt/k"));
                   s.setEncryptionDone();
               })
            << QByteArray(
                   "[Kopix]\r\nVersion=3\r\nDir=/opt/k\r\n[MainSettings]\r\nEncryption=1\r\n");
        // Removing the password takes its line out and does not write nil. The default look and
        // currency are written out in full, the currency in Windows-1251.
        QTest::newRow("settings saved, protection off")
            << QByteArray("[Kopix]\r\nVersion=3\r\nPassword=#1#2\r\n") << Write([](Settings& s) {
                   s.setLook(MainLook{});
                   s.setCurrency(keys::kDefaultCurrency);
                   s.removePassword();
                   s.setDataFolder(QStringLiteral("/opt/k/data"));
               })
            << QByteArray("[Kopix]\r\nVersion=3\r\n"
                          "[Style]\r\nFormColor=-16777201\r\nFixColor=-16777201\r\n"
                          "Font=MS Sans Serif\r\nFontSize=8\r\n"
                          "[MainSettings]\r\nCurrency=\xF0\xF3\xE1.\r\nDataDir=/opt/k/data\r\n");
        // A new key joins the end of its own section, ahead of [Style], and not the end of the
        // file.
        QTest::newRow("password stored beside the version")
            << QByteArray("[Kopix]\r\nVersion=3\r\n[Style]\r\nFont=Arial\r\n")
            << Write([](Settings& s) { s.setStoredPassword(QStringLiteral("#1#2")); })
            << QByteArray("[Kopix]\r\nVersion=3\r\nPassword=#1#2\r\n[Style]\r\nFont=Arial\r\n");
        // The translucency is set last but lands in the [Style] section that is already there;
        // [Position] is new and follows it.
        QTest::newRow("close")
            << QByteArray("[Style]\r\nFont=Arial\r\n") << Write([](Settings& s) {
                   s.setPosition(QPoint(300, 250));
                   s.setTranslucency(Translucency{false, 0});
               })
            << QByteArray("[Style]\r\nFont=Arial\r\nAlphaBlend=0\r\nAlphaBlendValue=0\r\n"
                          "[Position]\r\nX=300\r\nY=250\r\n");
        // A changed line keeps the key's spelling but loses the blanks around the equals sign. New
        // keys go in before the blank line that closes the section, and the comment at the top
        // stays.
        QTest::newRow("hand-spelled keys keep their spelling and place")
            << QByteArray("; mine\r\n[style]\r\nfontsize = 9\r\n\r\n[position]\r\nx=1\r\n")
            << Write([](Settings& s) {
                   s.setLook(MainLook{0, 0, QStringLiteral("Arial"), 10});
                   s.setPosition(QPoint(5, 6));
               })
            << QByteArray("; mine\r\n[style]\r\nfontsize=10\r\nFormColor=0\r\nFixColor=0\r\n"
                          "Font=Arial\r\n\r\n[position]\r\nx=5\r\nY=6\r\n");
        // The bound is written only when it is no longer what the file gives: a default save
        // leaves the file as it was.
        QTest::newRow("history bound left at its default")
            << QByteArray("[Kopix]\r\nVersion=3\r\n")
            << Write([](Settings& s) { s.setHistoryMaxMB(kDefaultHistoryMB); })
            << QByteArray("[Kopix]\r\nVersion=3\r\n");
        // The second call finds 40 already in force and must leave the file alone, without a
        // second MaxMB line.
        QTest::newRow("history bound set")
            << QByteArray("[Kopix]\r\nVersion=3\r\n") << Write([](Settings& s) {
                   s.setHistoryMaxMB(40);
                   s.setHistoryMaxMB(40);
               })
            << QByteArray("[Kopix]\r\nVersion=3\r\n[History]\r\nMaxMB=40\r\n");
        // The file starts without a final line end, so one has to be added before the new section.
        // The second answer for month 1 replaces the first in its place, and Declined1 must not be
        // mistaken for Declined12.
        QTest::newRow("declined offers")
            << QByteArray("[Kopix]\r\nVersion=3") << Write([](Settings& s) {
                   s.rememberNewYearOfferDeclined(1, QStringLiteral("10:20|-"));
                   s.rememberNewYearOfferDeclined(12, QStringLiteral("-|30:40"));
                   s.rememberNewYearOfferDeclined(1, QStringLiteral("11:20|-"));
               })
            << QByteArray("[Kopix]\r\nVersion=3\r\n[Archive]\r\nDeclined1=11:20|-\r\n"
                          "Declined12=-|30:40\r\n");
    }
    void writeSequencesGiveTheSameBytes() {
        QFETCH(QByteArray, before);
        QFETCH(Write, write);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeAll(path(), before);
        Settings s = settings();
        write(s);
        // Compares raw bytes, so line ends and encoding count too.
        QCOMPARE(readAll(path()), after);
    }

    // The answer is tied to both parts: a stored for month 3 leaves b for month 3 and a for month
    // 4 still to be offered.
    void declinedOfferIsRememberedPerMonthAndSignature() {
        Settings s = settings();
        QVERIFY(!s.newYearOfferDeclined(3, QStringLiteral("a")));
        s.rememberNewYearOfferDeclined(3, QStringLiteral("a"));
        QVERIFY(s.newYearOfferDeclined(3, QStringLiteral("a")));
        QVERIFY(!s.newYearOfferDeclined(3, QStringLiteral("b")));
        QVERIFY(!s.newYearOfferDeclined(4, QStringLiteral("a")));
        // No signature (no month) is never declined, even when one was stored empty.
        s.rememberNewYearOfferDeclined(5, QString());
        QVERIFY(!s.newYearOfferDeclined(5, QString()));
    }

    // A file that is there but cannot be read may hold a password: it is told, and counts as
    // guarded. One that reads, or none, is not.
    void unreadableFileIsGuarded() {
        // Made before there is a file and kept to the end. Each answer below must follow the file
        // as it is now, so a failure may not be remembered from an earlier read.
        Settings s = settings();
        QVERIFY(s.readFailure().isEmpty());
        QVERIFY(!s.passwordRequired());
        writeAll(path(), "[Kopix]\r\nPassword=nil\r\n");
        QVERIFY(s.readFailure().isEmpty());
        QVERIFY(!s.passwordRequired());

        // The content is one long comment line with no password in it, so it is the size alone
        // that makes the accounts count as guarded.
        writeAll(path(), QByteArray(17 * 1024 * 1024, ';'));
        QCOMPARE(
            s.readFailure(),
            QStringLiteral("Не удалось прочитать файл \"%1\". Файл слишком велик.").arg(path()));
        QVERIFY(s.passwordRequired());

        // Back to a small file that says nil, this time without the right to read it:
        // passwordRequired must not take the earlier answer for granted.
        writeAll(path(), "[Kopix]\r\nPassword=nil\r\n");
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
        QVERIFY(kx::test::handOver(dir_.path()));
        // Root can read a file whatever its mode, so the refusal can be seen only by a process
        // without such rights.
        QVERIFY(kx::test::runUnprivileged([&] {
            QCOMPARE(
                s.readFailure(),
                QStringLiteral("Не удалось прочитать файл \"%1\". Нет прав доступа.").arg(path()));
            QVERIFY(s.passwordRequired());
        }));
    }

    // A folder where the file should be: reads give the defaults, writes are refused.
    void folderInPlaceOfTheFile() {
        // mkpath makes a folder with the settings file's own name; fileExists must not take it for
        // a file.
        QVERIFY(QDir().mkpath(path()));
        Settings s = settings();
        QVERIFY(!s.fileExists());
        QCOMPARE(s.currency(), keys::kDefaultCurrency);
        QVERIFY_THROWS_EXCEPTION(Error, s.setCurrency(QStringLiteral("$")));
        // init removes files, not folders, so the test clears this away itself. rmdir works on an
        // empty folder only, so it also shows that the refused write left nothing inside.
        QVERIFY(QDir().rmdir(path()));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
