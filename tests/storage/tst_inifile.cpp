/*
 * Checks how IniFile reads and changes a settings file by comparing values and bytes on disk with
 * what is expected. A function ending in _data fills a table, and the function of the same name
 * without the suffix runs once per row. The read tables give raw file bytes and the value they
 * should yield; the write table gives the bytes before, an operation and the bytes after. All
 * tests share one temporary folder, and init clears the settings file before each run, so no test
 * may count on what an earlier one left. Refused writes must throw Error and leave the old file
 * alone.
 */
#include "platform/error.h"
#include "storage/inifile.h"
#include "storage/settingskeys.h"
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

using IniOp = std::function<void(IniFile&)>;

} // namespace

// Lets a test table carry a callable in its "op" column. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(IniOp)

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Nothing is created here: a test that wants a file at this path has to write it first.
    QString path() const { return dir_.filePath(QStringLiteral("settings.ini")); }

private slots:
    // Qt Test calls this before each test function and again before each row of a table. The
    // result is ignored because the file is often absent. QFile::remove does not delete a folder,
    // so a test that puts a folder at this path has to take it away itself.
    void init() { QFile::remove(path()); }

    void readString_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Must stay the same text as the default passed in readString(). A row that expects it
        // says that the key was not found.
        const QString def = QStringLiteral("<default>");
        QTest::newRow("plain") << QByteArray("[Kopix]\r\nVersion=3\r\n") << "Kopix"
                               << "Version"
                               << "3";
        // Section and key are both matched without regard to case: "kopix" finds [KOPIX] and
        // "VERSION" finds version.
        QTest::newRow("section and key in any case")
            << QByteArray("[KOPIX]\r\nversion=3\r\n") << "kopix"
            << "VERSION"
            << "3";
        // Blanks and tabs go at both ends of the key and of the value, but the blank inside
        // "/home/a b" stays.
        QTest::newRow("blanks around key and value")
            << QByteArray("[Kopix]\r\n \tDir  =  /home/a b \t\r\n") << "Kopix"
            << "Dir"
            << "/home/a b";
        QTest::newRow("blanks inside the brackets")
            << QByteArray("  [ Style ]  \r\nFont=Arial\r\n") << "Style"
            << "Font"
            << "Arial";
        // Byte A0 is the no-break space in cp1251. It does not count as a blank for trimming, so
        // it stays at both ends of the value.
        QTest::newRow("no-break space belongs to the value")
            << QByteArray("[S]\r\nK=\xA0x\xA0\r\n") << "S"
            << "K" << QStringLiteral("\u00A0x\u00A0");
        // A key that is present with nothing after "=" gives an empty string. Only a key that is
        // absent gives the default, and callers can tell the two apart.
        QTest::newRow("empty value is not the default")
            << QByteArray("[Kopix]\r\nPassword=\r\n") << "Kopix"
            << "Password"
            << "";
        QTest::newRow("first = splits") << QByteArray("[S]\r\nK=a=b\r\n") << "S"
                                        << "K"
                                        << "a=b";
        // A line with no "=" is not a key with an empty value; it counts as no key at all.
        QTest::newRow("line without =") << QByteArray("[Style]\r\nFont\r\n") << "Style"
                                        << "Font" << def;
        QTest::newRow("comment") << QByteArray("[Style]\r\n;Font=Arial\r\n") << "Style"
                                 << "Font" << def;
        QTest::newRow("missing section") << QByteArray("[Style]\r\nFont=Arial\r\n") << "Kopix"
                                         << "Font" << def;
        QTest::newRow("key of another section") << QByteArray("[A]\r\nK=1\r\n[B]\r\nJ=2\r\n") << "B"
                                                << "K" << def;
        QTest::newRow("key before any section") << QByteArray("K=1\r\n[A]\r\n") << "A"
                                                << "K" << def;
        // Keys that differ only in case are the same key, and the first one in the section wins:
        // K=1 hides k=2.
        QTest::newRow("first of repeated keys") << QByteArray("[A]\r\nK=1\r\nk=2\r\n") << "A"
                                                << "K"
                                                << "1";
        // LF ends a line with or without a CR before it, while a CR followed by anything else is
        // part of the value. So J=2 is not a second key here but the tail of K.
        QTest::newRow("LF only, CR alone is no line end") << QByteArray("[A]\nK=1\rJ=2\n") << "A"
                                                          << "K"
                                                          << "1\rJ=2";
        QTest::newRow("last line without line end") << QByteArray("[A]\r\nK=1") << "A"
                                                    << "K"
                                                    << "1";
        QTest::newRow("cp1251") << QByteArray("[MainSettings]\r\nCurrency=\xF0\xF3\xE1.\r\n")
                                << "MainSettings"
                                << "Currency" << QStringLiteral("руб.");
        // A value of 3000 characters comes back as its first 2047, with no error.
        QTest::newRow("cut at 2047") << QByteArray("[A]\r\nK=") + QByteArray(3000, 'x') + "\r\n"
                                     << "A"
                                     << "K" << QString(2047, u'x');
    }

    void readString() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The bytes go to disk as given, without passing through IniFile, so the reader is tested
        // apart from the writer.
        writeAll(path(), file);
        QCOMPARE(IniFile(path()).readString(section, key, QStringLiteral("<default>")), expected);
    }

    // The rows that expect -5 are refused texts: readInteger() passes -5 as the default, and no
    // row has -5 as a real value.
    void readInteger_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative colour") << QByteArray("-16777201") << -16777201;
        QTest::newRow("plus sign") << QByteArray("+7") << 7;
        QTest::newRow("blanks removed") << QByteArray("  12 ") << 12;
        // Hexadecimal is accepted after 0x or 0X, with digits in either case: 0x0A is 10 and 0X1f
        // is 1 * 16 + 15 = 31.
        QTest::newRow("FontSize=0x0A") << QByteArray("0x0A") << 10;
        QTest::newRow("upper X, lower digits") << QByteArray("0X1f") << 31;
        // Hex digits are taken as a 32-bit pattern, so all ones is -1. One digit more, as in
        // 0x100000000, no longer fits and gives the default instead of being cut to 0.
        QTest::newRow("32-bit hex wraps") << QByteArray("0xFFFFFFFF") << -1;
        QTest::newRow("0x alone") << QByteArray("0x") << -5;
        QTest::newRow("hex over 32 bits") << QByteArray("0x100000000") << -5;
        QTest::newRow("bad hex digit") << QByteArray("0x1G") << -5;
        // A sign is allowed only in front of decimal digits.
        QTest::newRow("sign before hex") << QByteArray("-0x0A") << -5;
        QTest::newRow("dollar hex") << QByteArray("$0A") << -5;
        // The whole text has to be a number; the leading 12 is not used by itself.
        QTest::newRow("trailing text") << QByteArray("12abc") << -5;
        QTest::newRow("inner blank") << QByteArray("1 2") << -5;
        QTest::newRow("fraction") << QByteArray("1.5") << -5;
        QTest::newRow("empty") << QByteArray("") << -5;
        QTest::newRow("sign alone") << QByteArray("-") << -5;
        // Decimal does not wrap as hex does: 2147483648 is one more than the largest int and gives
        // the default.
        QTest::newRow("overflow") << QByteArray("2147483648") << -5;
        // Written as a subtraction because 2147483648 does not fit in an int, so a plain
        // -2147483648 would be an expression of a wider type.
        QTest::newRow("int minimum") << QByteArray("-2147483648") << int(-2147483647 - 1);
    }

    void readInteger() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        writeAll(path(), "[Style]\r\nFontSize=" + value + "\r\n");
        QCOMPARE(
            IniFile(path()).readInteger(QStringLiteral("Style"), QStringLiteral("FontSize"), -5),
            expected);
    }

    // Where the stored value decides, the default is set to the opposite of the expected result,
    // so a reader that just returned the default would fail. In the last three rows nothing usable
    // is stored, and the default has to come back.
    void readBool_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("[S]\r\nB=1\r\n") << false << true;
        QTest::newRow("0") << QByteArray("[S]\r\nB=0\r\n") << true << false;
        QTest::newRow("any non-zero") << QByteArray("[S]\r\nB=-2\r\n") << false << true;
        QTest::newRow("hex zero") << QByteArray("[S]\r\nB=0x0\r\n") << true << false;
        QTest::newRow("word, default true") << QByteArray("[S]\r\nB=yes\r\n") << true << true;
        // Words are not understood, not even "true": the text is no number, so the default false
        // is the answer.
        QTest::newRow("word, default false") << QByteArray("[S]\r\nB=true\r\n") << false << false;
        QTest::newRow("missing") << QByteArray("[S]\r\n") << true << true;
    }

    void readBool() {
        QFETCH(QByteArray, file);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        writeAll(path(), file);
        QCOMPARE(IniFile(path()).readBool(QStringLiteral("S"), QStringLiteral("B"), def), expected);
    }

    // Reading needs no file: each kind of read gives its default, no error is raised, and the file
    // must not come into being as a side effect.
    void missingFileReadsDefaults() {
        const IniFile ini(path());
        QCOMPARE(ini.readString(keys::Kopix, keys::Password, QStringLiteral("nil")),
                 QStringLiteral("nil"));
        QCOMPARE(ini.readInteger(keys::Style, keys::FontSize, 8), 8);
        QCOMPARE(ini.readBool(keys::MainSettings, keys::Encryption, false), false);
        QVERIFY(!QFile::exists(path()));
    }

    // An empty "after" means that no file may exist once the operation is done, just as an empty
    // "before" means none at the start. The table therefore cannot describe a file that exists
    // with no bytes in it.
    void write_data() {
        QTest::addColumn<QByteArray>("before"); // empty: no file
        QTest::addColumn<IniOp>("op");
        QTest::addColumn<QByteArray>("after");

        // The operation runs later, in write(), when this function has returned, so everything is
        // captured by value. Copying the two char pointers is enough because they point to string
        // literals, which live as long as the program.
        auto str = [](const char* s, const char* k, const QString& v) {
            return IniOp(
                [=](IniFile& i) { i.writeString(QString::fromUtf8(s), QString::fromUtf8(k), v); });
        };
        QTest::newRow("first write creates the file")
            << QByteArray() << str("Kopix", "Dir", QStringLiteral("/a"))
            << QByteArray("[Kopix]\r\nDir=/a\r\n");
        // Section "a" matches [A], and the new line goes after the last key of that section, ahead
        // of [B], not at the end of the file.
        QTest::newRow("new key at the end of its section")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n") << str("a", "z", QStringLiteral("3"))
            << QByteArray("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n");
        // The blank line stays directly above [B], so the gap between the sections is kept.
        QTest::newRow("new key above the blank lines before the next section")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\n") << str("A", "z", QStringLiteral("3"))
            << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\n");
        // The header has no line end of its own and must be given one first, or the key would run
        // on as "[A]z=3".
        QTest::newRow("new key into an empty section at the end without line end")
            << QByteArray("[A]") << str("A", "z", QStringLiteral("3"))
            << QByteArray("[A]\r\nz=3\r\n");
        QTest::newRow("new section at the end of the file")
            << QByteArray("[A]\r\nx=1\r\n") << str("B", "y", QStringLiteral("2"))
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new section after a last line without line end")
            << QByteArray("[A]\r\nx=1") << str("B", "y", QStringLiteral("2"))
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        // The changed line is written afresh: the blanks around key, "=" and value go, but VERSION
        // keeps the file's spelling, not the caller's. The comment, the header and the line
        // without "=" are left as they were.
        QTest::newRow("value replaced in place, key keeps its spelling")
            << QByteArray("; note\r\n[kopix]\r\n  VERSION = 2 \r\nodd line\r\nK=1\r\n")
            << str("Kopix", "version", QStringLiteral("3"))
            << QByteArray("; note\r\n[kopix]\r\nVERSION=3\r\nodd line\r\nK=1\r\n");
        // Lines that are not changed must not pass through a text conversion or get new line ends:
        // byte 98 has no character in cp1251 and still has to survive. The last line has no line
        // end, and its new value gets none either.
        QTest::newRow("other lines keep their bytes and line ends")
            << QByteArray("[A]\nx=\x98\x88\xFF\n\n[B]\ny=1") << str("B", "y", QStringLiteral("2"))
            << QByteArray("[A]\nx=\x98\x88\xFF\n\n[B]\ny=2");
        QTest::newRow("cp1251 value")
            << QByteArray() << str("MainSettings", "Currency", QStringLiteral("руб."))
            << QByteArray("[MainSettings]\r\nCurrency=\xF0\xF3\xE1.\r\n");
        QTest::newRow("integer") << QByteArray() << IniOp([](IniFile& i) {
            i.writeInteger(QStringLiteral("S"), QStringLiteral("K"), -16777201);
        }) << QByteArray("[S]\r\nK=-16777201\r\n");
        QTest::newRow("boolean true") << QByteArray() << IniOp([](IniFile& i) {
            i.writeBool(QStringLiteral("S"), QStringLiteral("K"), true);
        }) << QByteArray("[S]\r\nK=1\r\n");
        QTest::newRow("boolean false") << QByteArray("[S]\r\nK=1\r\n") << IniOp([](IniFile& i) {
            i.writeBool(QStringLiteral("S"), QStringLiteral("K"), false);
        }) << QByteArray("[S]\r\nK=0\r\n");
        // A whole number is written without a fraction, as 3 and not 3.0; the next row shows a
        // point as the decimal mark.
        QTest::newRow("number three") << QByteArray() << IniOp([](IniFile& i) {
            i.writeNumber(QStringLiteral("S"), QStringLiteral("K"), 3.0);
        }) << QByteArray("[S]\r\nK=3\r\n");
        QTest::newRow("number with fraction") << QByteArray() << IniOp([](IniFile& i) {
            i.writeNumber(QStringLiteral("S"), QStringLiteral("K"), 2.5);
        }) << QByteArray("[S]\r\nK=2.5\r\n");
        // Only the first match is removed, although X is the same key as x. A later read of x
        // would therefore find 2.
        QTest::newRow("delete key")
            << QByteArray("[A]\r\nx=1\r\nX=2\r\ny=3\r\n")
            << IniOp([](IniFile& i) { i.deleteKey(QStringLiteral("a"), QStringLiteral("x")); })
            << QByteArray("[A]\r\nX=2\r\ny=3\r\n");
        // The key y exists only in [B]. Deleting it from [A] must not reach into the next section,
        // and the file stays the same to the byte.
        QTest::newRow("delete missing key")
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=1")
            << IniOp([](IniFile& i) { i.deleteKey(QStringLiteral("A"), QStringLiteral("y")); })
            << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=1");
        QTest::newRow("delete in a missing file creates none")
            << QByteArray()
            << IniOp([](IniFile& i) { i.deleteKey(QStringLiteral("A"), QStringLiteral("y")); })
            << QByteArray();
    }

    void write() {
        QFETCH(QByteArray, before);
        QFETCH(IniOp, op);
        QFETCH(QByteArray, after);
        // An empty "before" must leave the path without a file, because creating the file is part
        // of what some rows test.
        if (!before.isEmpty())
            writeAll(path(), before);
        IniFile ini(path());
        op(ini);
        QCOMPARE(QFile::exists(path()), !after.isEmpty());
        // For the row that expects no file, this relies on readAll giving empty bytes for a path
        // with nothing there.
        QCOMPARE(readAll(path()), after);
    }

    // A write followed by a read need not return the same string: blanks at the ends are lost, so
    // "  padded  " comes back as "padded". Callers who compare the two should use storedForm().
    void writeThenReadBack() {
        IniFile ini(path());
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("  padded  "));
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
                 QStringLiteral("padded"));
        ini.writeInteger(QStringLiteral("S"), QStringLiteral("C"), keys::kButtonFace);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("C"), 0), keys::kButtonFace);
    }

    // Every read looks at the file: a change made behind the object's back is seen.
    void nothingCached() {
        IniFile ini(path());
        ini.writeInteger(keys::Style, keys::FontSize, 8);
        QCOMPARE(ini.readInteger(keys::Style, keys::FontSize, 0), 8);
        // Replaces the file while the object is still in use; the next read must give 10, from
        // 0x0A, and not the 8 it wrote itself.
        writeAll(path(), "[Style]\r\nFontSize=0x0A\r\n");
        QCOMPARE(ini.readInteger(keys::Style, keys::FontSize, 0), 10);
        // The write must start from the file as it is now. The 0x0A line keeps its spelling, which
        // shows that neither the old 8 nor a reformatted 10 was put back.
        ini.writeString(keys::Style, keys::Font, QStringLiteral("Arial"));
        QCOMPARE(readAll(path()), QByteArray("[Style]\r\nFontSize=0x0A\r\nFont=Arial\r\n"));
    }

    // The file after a first run, a settings save with protection off, and a close.
    void typicalFile() {
        const QString programFolder = dir_.path();
        const QString dataFolder = programFolder + QStringLiteral("/data");
        {
            IniFile ini(path());
            ini.writeNumber(keys::Kopix, keys::Version, 3);
            // A read that falls back to its default adds nothing to the file. That is why DataDir
            // appears in the expected text only where the second block writes it, after Currency.
            QCOMPARE(ini.readString(keys::MainSettings, keys::DataDir, dataFolder), dataFolder);
            QCOMPARE(ini.readBool(keys::MainSettings, keys::Encryption, false), false);
            // The key is absent on a first run, so the empty default differs from the folder and
            // Dir is written.
            if (ini.readString(keys::Kopix, keys::Dir, QString()) != programFolder)
                ini.writeString(keys::Kopix, keys::Dir, programFolder);
            ini.writeBool(keys::MainSettings, keys::Encryption, true);
        }
        {
            IniFile ini(path());
            ini.writeInteger(keys::Style, keys::FormColor, keys::kButtonFace);
            ini.writeInteger(keys::Style, keys::FixColor, keys::kButtonFace);
            ini.writeString(keys::Style, keys::Font, keys::kDefaultFont);
            ini.writeInteger(keys::Style, keys::FontSize, keys::kDefaultFontSize);
            // [Style] already follows [MainSettings] in the file by now, so this line has to be
            // inserted in the middle, after Encryption.
            ini.writeString(keys::MainSettings, keys::Currency, keys::kDefaultCurrency);
            // No password was ever stored, so this must change nothing.
            ini.deleteKey(keys::Kopix, keys::Password);
            ini.writeString(keys::MainSettings, keys::DataDir, dataFolder);
        }
        {
            IniFile ini(path());
            ini.writeInteger(keys::Position, keys::X, 300);
            ini.writeInteger(keys::Position, keys::Y, 250);
            // [Position] is the last section at this point, yet these two keys have to go back up
            // into [Style], after FontSize.
            ini.writeBool(keys::Style, keys::AlphaBlend, false);
            ini.writeInteger(keys::Style, keys::AlphaBlendValue, 0);
        }
        // Sections stand in the order of their first write, and so do the keys within each one.
        // The folder names are compared as UTF-8, which equals the file's cp1251 bytes only while
        // the temporary path is plain ASCII.
        const QByteArray expected = "[Kopix]\r\n"
                                    "Version=3\r\n"
                                    "Dir=" +
                                    programFolder.toUtf8() +
                                    "\r\n"
                                    "[MainSettings]\r\n"
                                    "Encryption=1\r\n"
                                    "Currency=\xF0\xF3\xE1.\r\n"
                                    "DataDir=" +
                                    dataFolder.toUtf8() +
                                    "\r\n"
                                    "[Style]\r\n"
                                    "FormColor=-16777201\r\n"
                                    "FixColor=-16777201\r\n"
                                    "Font=MS Sans Serif\r\n"
                                    "FontSize=8\r\n"
                                    "AlphaBlend=0\r\n"
                                    "AlphaBlendValue=0\r\n"
                                    "[Position]\r\n"
                                    "X=300\r\n"
                                    "Y=250\r\n";
        QCOMPARE(readAll(path()), expected);
    }

    // storedForm tells a writer what a read will give back, without reading.
    void storedFormIsWhatAReadGives_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("Arial");
        // Covers vertical tab and form feed as well as blank and tab at the ends, and two blanks
        // in the middle.
        QTest::newRow("blanks around") << QStringLiteral(" \t a  b \v\f");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0x\u00A0");
        QTest::newRow("empty") << QString();
        // The letter takes one byte in cp1251 but two in UTF-8, so a storedForm that counted UTF-8
        // bytes would cut too early and disagree with the read.
        QTest::newRow("long") << QString(2047, u'я') + QStringLiteral(" tail");
        // The order of the steps matters here. Trimming first and then cutting at 2047 leaves 2047
        // letters; cutting first would take the three blanks into the count and leave 2044. Both
        // sides have to do it the same way.
        QTest::newRow("long after blanks") << QStringLiteral("   ") + QString(2050, u'q');
    }
    void storedFormIsWhatAReadGives() {
        QFETCH(QString, value);
        IniFile ini(path());
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), value);
        // The default "?" is none of the values in the table, so a key that was not found cannot
        // pass for a match, even in the empty row.
        QCOMPARE(IniFile::storedForm(value),
                 ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("?")));
    }

    // Values that the file cannot hold are refused and nothing is written.
    void refusedValues_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("not in cp1251") << QStringLiteral("元");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
        // Written as it is, this text would become two lines and plant a key b with the value c.
        QTest::newRow("line break") << QStringLiteral("a\r\nb=c");
        QTest::newRow("LF") << QStringLiteral("a\nb");
    }

    void refusedValues() {
        QFETCH(QString, value);
        const QByteArray before("[MainSettings]\r\nCurrency=x\r\n");
        writeAll(path(), before);
        IniFile ini(path());
        // The value has to be checked before the file is touched, since the next line expects the
        // old bytes.
        QVERIFY_THROWS_EXCEPTION(Error, ini.writeString(keys::MainSettings, keys::Currency, value));
        QCOMPARE(readAll(path()), before);
    }

    void refusedWriteNamesTheFile_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("missing folder") << QStringLiteral("nofolder/settings.ini");
        // "plain" is made as an ordinary file by the test, so no path can lie below it.
        QTest::newRow("folder is a file") << QStringLiteral("plain/settings.ini");
    }

    void refusedWriteNamesTheFile() {
        QFETCH(QString, where);
        writeAll(dir_.filePath(QStringLiteral("plain")), "x");
        const QString p = dir_.filePath(where);
        IniFile ini(p);
        // Caught by hand because the message matters too: it has to begin with the fixed Russian
        // text and contain the full path, so that the user can tell which file failed.
        try {
            ini.writeInteger(keys::Kopix, keys::Version, 3);
            QFAIL("the write did not fail");
        } catch (const Error& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Не удалось записать файл \"")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(p), qPrintable(e.text()));
        }
    }

    void readOnlyFolderKeepsTheOldFile() {
        // A folder of its own, so that taking away rights does not disturb the other tests, which
        // share dir_.
        QTemporaryDir ro;
        const QString p = ro.filePath(QStringLiteral("settings.ini"));
        const QByteArray before("[Kopix]\r\nVersion=3\r\n");
        writeAll(p, before);
        QVERIFY(kx::test::handOver(ro.path()));
        // Without the write right on the folder, no entry can be created, renamed or removed in
        // it. The old file has to be in place before this.
        QVERIFY(QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Permission bits do not stop root, so the attempt goes through runUnprivileged. A failed
        // check inside the lambda returns from the lambda only, so the result is kept and looked
        // at below.
        const bool threw = kx::test::runUnprivileged([&] {
            IniFile ini(p);
            try {
                ini.writeString(keys::Kopix, keys::Dir, QStringLiteral("/x"));
                QFAIL("no error");
            } catch (const Error& e) {
                QVERIFY(e.text().contains(p));
            }
        });
        // Comes before the checks, because a failed check returns at once and QTemporaryDir could
        // not delete the contents of a folder without the write right.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(threw);
        QCOMPARE(readAll(p), before);
    }

    // Something at the path that cannot be read: reads fall back, writes must not replace it.
    void unreadablePath() {
        // A folder with the file's name stands for something that exists but cannot be opened as a
        // file.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("settings.ini")));
        IniFile ini(path());
        QCOMPARE(ini.readInteger(keys::Style, keys::FontSize, 8), 8);
        QVERIFY_THROWS_EXCEPTION(Error, ini.writeInteger(keys::Style, keys::FontSize, 9));
        // init() cannot remove a folder, so without this the path would stay blocked for later
        // tests.
        QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("settings.ini")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
