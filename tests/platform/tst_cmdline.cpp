/*
 * Asks answerCommandLine once directly, then runs the real executable once per data row and
 * compares its exit code and both output streams. The child gets temporary folders as its working
 * directory and home, and listing them afterwards shows whether it left anything behind.
 * KOPILAX_EXE must be defined by the build as the path of a program that is already built.
 */
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/cmdline.h"

// The command line against the built program, started in an empty folder with an empty home:
// the answers, the exit codes, and that nothing at all is created.

namespace {

// Hidden and system entries are asked for as well, since a dot file, a socket or a dangling link
// would otherwise go unnoticed.
QStringList everythingBelow(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Does two jobs: it is the expected first line, and in answers() it marks the rows whose output is
// compared by its beginning only.
const QString kHelpStart = QStringLiteral("Использование: kopilax [ПАРАМЕТР]\n");

QString unknown(const QString& argument) {
    return QStringLiteral("kopilax: неизвестный параметр «%1»\nСправка: kopilax --help\n")
        .arg(argument);
}

} // namespace

class TestCmdline : public QObject {
    Q_OBJECT
private slots:
    void noArgumentsStartsTheProgram();
    void answers_data();
    void answers();
};

// A false result means there is nothing to answer and the program should start as usual.
void TestCmdline::noArgumentsStartsTheProgram() {
    QVERIFY(!kx::answerCommandLine({}));
}

void TestCmdline::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a help text is compared by its first line
    QTest::addColumn<QString>("err");
    // Compared in full, so this text has to change together with the program's version.
    const QString version = QStringLiteral("kopilax 3.1.0.3\n");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << kHelpStart
                            << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << kHelpStart << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version
                               << QString();
    // Help is given second here, so it wins by rank and not by position.
    QTest::newRow("help wins over version")
        << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << 0 << kHelpStart
        << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << QString()
                                    << unknown(QStringLiteral("--frobnicate"));
    // An unknown argument beats even a help option before it: all arguments are checked before
    // anything is printed, and standard output stays empty.
    QTest::newRow("unknown after help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("-x")} << 2 << QString()
        << unknown(QStringLiteral("-x"));
    QTest::newRow("a file is no option either")
        << QStringList{QStringLiteral("январь.kpx")} << 2 << QString()
        << unknown(QStringLiteral("январь.kpx"));
    // Both arguments are unknown, but only the first is named in the message.
    QTest::newRow("Qt's own options are not taken")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << 2 << QString()
        << unknown(QStringLiteral("-platform"));
    QTest::newRow("empty argument")
        << QStringList{QStringLiteral("")} << 2 << QString() << unknown(QString());
}

void TestCmdline::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir folder;
    QTemporaryDir home;
    QProcess process;
    // Starts from the real environment, so that whatever the program needs to load is still found,
    // and then overrides single variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // These folders don't exist yet, so even creating one of them shows up in the listing of home.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    // No platform can be loaded: a program that made its application object would abort.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    // A UTF-8 locale, because the Cyrillic output is decoded as UTF-8 below.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(KOPILAX_EXE), arguments);
    // Also false when the program could not be started at all, for example because of a wrong
    // path.
    QVERIFY(process.waitForFinished(20000));

    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    if (out == kHelpStart) {
        QVERIFY2(stdOut.startsWith(kHelpStart), qPrintable(stdOut));
        for (const char* option : {"-h, --help", "--version"})
            QVERIFY(stdOut.contains(QLatin1String(option)));
    } else {
        QCOMPARE(stdOut, out);
    }
    QCOMPARE(stdErr, err);
    QCOMPARE(everythingBelow(folder.path()), QStringList());
    QCOMPARE(everythingBelow(home.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestCmdline)
#include "tst_cmdline.moc"
