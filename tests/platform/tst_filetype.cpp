/*
 * Checks how the data file type is registered for the current user: a MIME package, a desktop
 * entry and an icon below $XDG_DATA_HOME. Tests that register point that variable at a temporary
 * place through a scoped guard, call the registration and read back what reached the disk. The
 * rest compare the path, viewer and quoting helpers directly with expected text. The guard changes
 * the environment of the whole process, so it has to be set up before the call under test and stay
 * alive through it.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "platform/filetype.h"

namespace {

// A file that cannot be opened reads as empty, so a comparison with non-empty text fails for a
// missing file too.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets $XDG_DATA_HOME for one test and puts back what was there.
class DataHome {
public:
    // The members are initialised before the body runs, so the earlier value is read before
    // qputenv() overwrites it.
    explicit DataHome(const QByteArray& value)
        : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", value);
    }
    ~DataHome() {
        if (had_)
            qputenv("XDG_DATA_HOME", old_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    // Kept apart from the value so that a variable that was unset is unset again, not left set to
    // an empty string.
    bool had_;
    QByteArray old_;
};

} // namespace

// Qt Test runs each slot by itself; a slot ending in _data fills the table for the slot named
// before that ending, which then runs once per row.
class TestStartupFiletype : public QObject {
    Q_OBJECT
private slots:
    void dataHome_data();
    void dataHome();
    void writesPackageAndEntry();
    void overwritesEarlierRegistration();
    void failureIsQuiet();
    void viewerBesideProgram_data();
    void viewerBesideProgram();
    void execQuoting_data();
    void execQuoting();
};

void TestStartupFiletype::dataHome_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share");
    // A trailing slash is dropped, so paths can be appended with a slash of their own.
    QTest::newRow("absolute") << QByteArray("/srv/share/") << "/srv/share";
    QTest::newRow("empty") << QByteArray() << fallback;
    // Only an absolute path counts: "share" gives the same fallback below the home folder as an
    // empty value.
    QTest::newRow("relative is ignored") << QByteArray("share") << fallback;
}

void TestStartupFiletype::dataHome() {
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    DataHome home(value);
    QCOMPARE(kx::xdgDataHome(), expected);
}

void TestStartupFiletype::writesPackageAndEntry() {
    QTemporaryDir home;
    // Declared after the folder, so it is destroyed first: the variable is back before the folder
    // is removed.
    DataHome env(home.path().toUtf8());
    QVERIFY(kx::registerDataFileType());

    // The whole file is compared, so a change in order, indentation or line ends fails as well.
    const QByteArray xml = readAll(home.path() + QStringLiteral("/mime/packages/kopilax-data.xml"));
    QCOMPARE(xml,
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info "
                            "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"application/x-kopilax-data\">\n"
                            "    <comment>Копилакс - файл данных</comment>\n"
                            "    <generic-icon name=\"x-office-spreadsheet\"/>\n"
                            "    <glob pattern=\"*.kpx\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n")
                 .toUtf8());

    const QByteArray entry =
        readAll(home.path() + QStringLiteral("/applications/kopilax-data.desktop"));
    const QString icon =
        home.path() +
        QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-kopilax-data.svg");
    // arg() replaces numbered markers such as %1 and leaves %f alone, so the field code reaches
    // the expected text unchanged.
    QCOMPARE(entry, QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=Копилакс\n"
                                   "Comment=Копилакс - файл данных\n"
                                   "Exec=\"kopixview\" %f\n"
                                   "Icon=%1\n"
                                   "MimeType=application/x-kopilax-data;\n"
                                   "NoDisplay=true\n"
                                   "Terminal=false\n")
                        .arg(icon)
                        .toUtf8());
    // The icon the entry names is there: the program's own picture.
    const QByteArray svg = readAll(icon);
    // Two unreadable files would both read as empty and compare equal; the check for the svg tag
    // after this rules that out.
    QCOMPARE(svg, readAll(QStringLiteral(KOPILAX_ICON_SVG)));
    QVERIFY(svg.contains("<svg"));

    // Only these three files are written.
    QStringList all;
    // Hidden files are listed too, so a leftover temporary with a dot name would show up.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next().mid(home.path().size());
    // The iterator promises no order, so the list is sorted to match the expected one.
    all.sort();
    QCOMPARE(all,
             (QStringList{
                 QStringLiteral("/applications/kopilax-data.desktop"),
                 QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-kopilax-data.svg"),
                 QStringLiteral("/mime/packages/kopilax-data.xml")}));
}

void TestStartupFiletype::overwritesEarlierRegistration() {
    QTemporaryDir home;
    DataHome env(home.path().toUtf8());
    // An entry of an earlier version, naming an icon that was never there, and a stale icon.
    const QString entryPath = kx::desktopEntryPath(home.path());
    const QString iconPath = kx::dataIconPath(home.path());
    // Opening a file for writing does not create its folders, so they are made first.
    QVERIFY(QDir().mkpath(QFileInfo(entryPath).absolutePath()));
    QVERIFY(QDir().mkpath(QFileInfo(iconPath).absolutePath()));
    QFile old(entryPath);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[Desktop Entry]\nIcon=/old/data/kpx_file.ico\n");
    old.close();
    QFile oldIcon(iconPath);
    QVERIFY(oldIcon.open(QIODevice::WriteOnly));
    oldIcon.write("stale");
    oldIcon.close();
    QVERIFY(kx::registerDataFileType());
    const QByteArray entry = readAll(entryPath);
    // The line breaks on both sides make this match a whole line, not the start of a longer path.
    QVERIFY(entry.contains("\nIcon=" + iconPath.toUtf8() + "\n"));
    QVERIFY(!entry.contains("/old"));
    // Equality, not mere presence, shows that the stale bytes were replaced and not added to.
    QCOMPARE(readAll(iconPath), kx::dataIconBytes());
}

void TestStartupFiletype::failureIsQuiet() {
    // A file where the data home should be: nothing can be written below it.
    QTemporaryDir dir;
    const QString blocker = dir.path() + QStringLiteral("/share");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    DataHome env(blocker.toUtf8());
    // The failure comes back as false; an exception would fail the test. The obstacle is a file in
    // the path, not a permission, so it holds for root as well.
    QVERIFY(!kx::registerDataFileType());
    QVERIFY(QFileInfo(blocker).isFile());
}

void TestStartupFiletype::viewerBesideProgram_data() {
    QTest::addColumn<QString>("beside"); // "", "file" or "program"
    QTest::addColumn<bool>("named");
    QTest::newRow("none beside: found on PATH") << "" << false;
    QTest::newRow("not executable") << "file" << false;
    // Folders normally carry execute bits, so a test of permissions alone would take this one for
    // a program.
    QTest::newRow("a folder of that name") << "folder" << false;
    QTest::newRow("installed beside") << "program" << true;
}

void TestStartupFiletype::viewerBesideProgram() {
    QFETCH(QString, beside);
    QFETCH(bool, named);
    // The blank and the Cyrillic letters put a path through the lookup and the entry that needs
    // quoting; QTemporaryDir replaces the XXXXXX.
    QTemporaryDir bin(QDir::tempPath() + QStringLiteral("/мои программы XXXXXX"));
    const QString viewer = bin.path() + QStringLiteral("/kopixview");
    if (beside == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(viewer));
    } else if (!beside.isEmpty()) {
        QFile f(viewer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (beside == QLatin1String("program"))
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    // Only a real executable is named by its full path; otherwise the bare name is left for PATH
    // to resolve.
    const QString expected = named ? viewer : QStringLiteral("kopixview");
    QCOMPARE(kx::installedViewer(bin.path()), expected);

    // The entry hands the opened file to that viewer as its one argument.
    const QString entry = QString::fromUtf8(
        kx::desktopEntryText(QStringLiteral("/p"), kx::installedViewer(bin.path())));
    QVERIFY2(entry.contains(QStringLiteral("\nExec=\"") + expected + QStringLiteral("\" %f\n")),
             qPrintable(entry));
}

void TestStartupFiletype::execQuoting_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("inFile");
    // Escaped once for the argument, then once more as a string value: a backslash of the
    // argument becomes four in the file.
    QTest::newRow("plain") << "/a/kopixview.exe"
                           << "\"/a/kopixview.exe\"";
    QTest::newRow("blank and Cyrillic") << "/Мои счета/v"
                                        << "\"/Мои счета/v\"";
    // The first pass puts a backslash before each of the three characters, the second doubles it:
    // the quote ends up as two backslashes and a quote.
    QTest::newRow("quote, backtick, dollar") << "/a\"b`c$d"
                                             << "\"/a\\\\\"b\\\\`c\\\\$d\"";
    QTest::newRow("backslash") << "/a\\b"
                               << "\"/a\\\\\\\\b\"";
    // A percent sign starts a field code such as %f, so a literal one is doubled.
    QTest::newRow("percent") << "/100%/v"
                             << "\"/100%%/v\"";
    // The break is written as a backslash and an n. That backslash belongs to the string value, so
    // it is not doubled.
    QTest::newRow("line break") << "/a\nb"
                                << "\"/a\\nb\"";
}

void TestStartupFiletype::execQuoting() {
    QFETCH(QString, argument);
    QFETCH(QString, inFile);
    QCOMPARE(kx::quoteExecArgument(argument), inFile);
}

QTEST_MAIN(TestStartupFiletype)
#include "tst_filetype.moc"
