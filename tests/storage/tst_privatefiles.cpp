/*
 * Checks the permission bits that files and folders end up with while the private setting is on
 * and off. One test writes new and existing files under each setting; the other builds a program
 * folder that everyone can read, closes it with protectAccounts and reads the modes back. The
 * umask and the private setting belong to the whole process, so init fixes both before a test and
 * cleanup restores the one and switches off the other.
 */
#include "platform/atomicfile.h"
#include "platform/privatefiles.h"
#include "storage/months.h"
#include "storage/password.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kx;

namespace {

// lstat looks at a link itself, not at what it names. The mask drops the file type: a regular
// file's 0100600 comes back as 0600. A path that cannot be examined gives -1, which equals no
// expected mode.
int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Creates the parent folders too, so callers can name a file deep in a tree that does not exist
// yet. The mode is set by chmod after writing, because the umask would cut bits from a mode given
// at creation.
void put(const QString& path, int mode) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

} // namespace

// Under the usual umask 022 files and folders are open to every local user; with a password
// the accounts must be the user's alone.
class TestPrivateFiles : public QObject {
    Q_OBJECT
    mode_t oldMask_ = 0;

private slots:
    void init() {
        // The call returns the mask it replaces, which is what cleanup needs. With 022 a new file
        // gets 0666 less 022, so 0644, and a folder 0755.
        oldMask_ = ::umask(022);
        setPrivateFiles(false);
    }
    void cleanup() {
        ::umask(oldMask_);
        setPrivateFiles(false);
    }

    void writerAndFoldersFollowTheSetting_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("replacedMode");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("private") << true << 0600 << 0600 << 0700;
        QTest::newRow("no password: the usual modes") << false << 0644 << 0640 << 0755;
    }
    void writerAndFoldersFollowTheSetting() {
        QFETCH(bool, on);
        QFETCH(int, fileMode);
        QFETCH(int, replacedMode);
        QFETCH(int, folderMode);
        QTemporaryDir tmp;
        setPrivateFiles(on);
        const QString made = tmp.filePath(QStringLiteral("new.kpx"));
        writeFileAtomically(made, "new");
        QCOMPARE(modeOf(made), fileMode);
        const QString replaced = tmp.filePath(QStringLiteral("old.kpx"));
        // 0640 differs from both 0644 and 0600, so the result tells whether the old mode was kept,
        // made anew or narrowed.
        put(replaced, 0640);
        writeFileAtomically(replaced, "replaced");
        QCOMPARE(modeOf(replaced), replacedMode);

        const QString data = tmp.filePath(QStringLiteral("data"));
        // Neither level exists yet, so this also checks the parent made on the way.
        QVERIFY(ensureFolderPath(data + QStringLiteral("/charges")));
        QCOMPARE(modeOf(data), folderMode);
        QCOMPARE(modeOf(data + QStringLiteral("/charges")), folderMode);
        // A folder that was there is left as it was.
        QCOMPARE(modeOf(tmp.path()), 0700);
    }

    // Setting a password closes what is there already, and what is written later.
    void protectingTheAccountsClosesWhatIsThere() {
        QTemporaryDir tmp;
        QTemporaryDir elsewhere;
        // QTemporaryDir creates its folder as 0700. It is opened to 0755 so that the last check on
        // it can tell an untouched folder from a closed one.
        const QString top = tmp.path();
        ::chmod(QFile::encodeName(top).constData(), 0755);
        const ProgramFolder folder(top);
        const QString data = folder.defaultDataFolder();
        const QStringList files = {folder.settingsFile(),
                                   folder.usersList(),
                                   folder.chargesList(),
                                   data + QStringLiteral("/charges/may.kpx"),
                                   data + QStringLiteral("/incomes/may.kpx"),
                                   folder.reportsFolder() + QStringLiteral("/may.pdf"),
                                   folder.archiveFolder() +
                                       QStringLiteral("/2023/charges/may.kpx")};
        for (const QString& f : files)
            put(f, 0644);
        const QStringList folders = {data,
                                     data + QStringLiteral("/charges"),
                                     data + QStringLiteral("/incomes"),
                                     folder.reportsFolder(),
                                     folder.archiveFolder(),
                                     folder.archiveFolder() + QStringLiteral("/2023"),
                                     folder.archiveFolder() + QStringLiteral("/2023/charges")};
        // These folders exist by now because put made them as parents of the files.
        for (const QString& f : folders)
            ::chmod(QFile::encodeName(f).constData(), 0755);
        put(folder.encryptProgram(), 0755);
        // A link out of the folder: what it names is not ours to close.
        const QString outside = elsewhere.filePath(QStringLiteral("shared.txt"));
        // chmod follows links, so closing link.kpx by its path would turn this file's 0644 into
        // 0600.
        put(outside, 0644);
        QVERIFY(QFile::link(outside, data + QStringLiteral("/charges/link.kpx")));

        QVERIFY(protectAccounts(folder, data));

        for (const QString& f : files)
            QCOMPARE(modeOf(f), 0600);
        for (const QString& f : folders)
            QCOMPARE(modeOf(f), 0700);
        QCOMPARE(modeOf(folder.encryptProgram()), 0700); // still runs
        QCOMPARE(modeOf(outside), 0644);
        QCOMPARE(modeOf(top), 0755); // the folder the user chose is left to the user
        QVERIFY(privateFiles());
        // The incomes list was not among the files above, so its 0600 comes from the setting that
        // protectAccounts left on, not from the closing of existing files.
        writeFileAtomically(folder.incomesList(), "");
        QCOMPARE(modeOf(folder.incomesList()), 0600);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
