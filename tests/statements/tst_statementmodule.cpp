// The readers as the program meets them: a module loaded on the first import, from beside the
// program only, and nothing of libofx linked into the program itself.

#include "statements/statementloader.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kx::statements;
using namespace Qt::StringLiterals;

namespace {

const QString builtProgram = QStringLiteral(KOPILAX_EXE);
const QString builtModule = QStringLiteral(KOPILAX_MODULE);
const QString moduleName = QString::fromLatin1(ModuleFileName);

// The DT_NEEDED entries of a 64-bit little-endian ELF file, read from its dynamic section.
QStringList neededLibraries(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    const auto fits = [&](quint64 at, quint64 size) {
        return at <= quint64(b.size()) && size <= quint64(b.size()) - at;
    };
    Elf64_Ehdr eh;
    if (!fits(0, sizeof eh) || std::memcmp(b.constData(), ELFMAG, SELFMAG) != 0 ||
        b[EI_CLASS] != ELFCLASS64 || b[EI_DATA] != ELFDATA2LSB)
        return {};
    std::memcpy(&eh, b.constData(), sizeof eh);
    const auto section = [&](quint64 k, Elf64_Shdr& sh) {
        const quint64 at = eh.e_shoff + k * eh.e_shentsize;
        if (k >= eh.e_shnum || !fits(at, sizeof sh))
            return false;
        std::memcpy(&sh, b.constData() + at, sizeof sh);
        return true;
    };
    QStringList out;
    for (quint64 k = 0; k < eh.e_shnum; ++k) {
        Elf64_Shdr dyn, str;
        if (!section(k, dyn) || dyn.sh_type != SHT_DYNAMIC || !section(dyn.sh_link, str) ||
            !fits(dyn.sh_offset, dyn.sh_size))
            continue;
        for (quint64 at = dyn.sh_offset; at + sizeof(Elf64_Dyn) <= dyn.sh_offset + dyn.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            std::memcpy(&d, b.constData() + at, sizeof d);
            if (d.d_tag == DT_NULL)
                break;
            if (d.d_tag == DT_NEEDED && d.d_un.d_val < str.sh_size &&
                fits(str.sh_offset + d.d_un.d_val, 1))
                out << QString::fromLatin1(b.constData() + str.sh_offset + d.d_un.d_val);
        }
    }
    return out;
}

// Whether a shared object whose name starts with `prefix` is mapped into this process.
bool mapped(const char* prefix) {
    struct Look {
        const char* prefix;
        bool found = false;
    } look{prefix};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* l = static_cast<Look*>(data);
            const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            if (name && std::strncmp(name + 1, l->prefix, std::strlen(l->prefix)) == 0)
                l->found = true;
            return 0;
        },
        &look);
    return look.found;
}

bool hasLibrary(const QStringList& needed, const char* prefix) {
    return std::any_of(needed.begin(), needed.end(),
                       [&](const QString& n) { return n.startsWith(QLatin1StringView(prefix)); });
}

const QByteArray ofx = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n"
                       "ENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\n"
                       "OLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                       "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>RUB"
                       "<BANKACCTFROM><BANKID>1<ACCTID>40817<ACCTTYPE>CHECKING</BANKACCTFROM>"
                       "<BANKTRANLIST><DTSTART>20261201<DTEND>20261231"
                       "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>-1234.50<FITID>A-1"
                       "<NAME>PYATEROCHKA</STMTTRN>"
                       "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261210<TRNAMT>500<FITID>A-2"
                       "<NAME>ZARPLATA</STMTTRN>"
                       "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

bool put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool copyModule(const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(builtModule, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
}

} // namespace

class TestStatementModule : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString statement_ = dir_.filePath(u"bank.ofx"_s);
private slots:
    void initTestCase() { QVERIFY(put(statement_, ofx)); }
    void programLinksNoReaderLibrary();
    void readsThroughTheModule_data();
    void readsThroughTheModule();
    void unusableModuleIsRefused_data();
    void unusableModuleIsRefused();
    void missingModuleIsNamed();
};

// What the loader maps before the first frame: the program needs Qt but neither libofx nor
// OpenSP; the module does need libofx, so the reading is not fooled by an empty list.
void TestStatementModule::programLinksNoReaderLibrary() {
    const QStringList program = neededLibraries(builtProgram);
    QVERIFY2(hasLibrary(program, "libQt6Core"), qPrintable(program.join(u' ')));
    QVERIFY2(!hasLibrary(program, "libofx"), qPrintable(program.join(u' ')));
    QVERIFY2(!hasLibrary(program, "libosp"), qPrintable(program.join(u' ')));
    QVERIFY(hasLibrary(neededLibraries(builtModule), "libofx"));
}

// A real OFX file through the real module: beside the built program, and in the installed
// layout (bin/ and lib/kopilax/). libofx comes into the process only with the first read.
void TestStatementModule::readsThroughTheModule_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("built program") << builtProgram;
    QTest::newRow("installed") << dir_.filePath(u"usr/bin/kopilax"_s);
}

void TestStatementModule::readsThroughTheModule() {
    QFETCH(QString, program);
    if (!QFile::exists(program)) {
        const QString module = dir_.filePath(u"usr/lib/kopilax/"_s + moduleName);
        QVERIFY(put(program, "#!/bin/sh\n"));
        QVERIFY(copyModule(module));
        // Built and installed copies alike: the installed one must not be the built one.
        QCOMPARE(moduleCandidates(program).last(), module);
        QVERIFY(!QFile::exists(moduleCandidates(program).first()));
    }
    if (QTest::currentDataTag() == QByteArrayView("built program"))
        QVERIFY(!mapped("libofx"));

    const ReadResult r = readThroughModule(program, statement_);
    QVERIFY2(r.status == ReadResult::Ok, qPrintable(r.errorText));
    QVERIFY(mapped("libofx"));
    QCOMPARE(r.statement.format, u"OFX"_s);
    QCOMPARE(r.statement.rows.size(), 2);
    QCOMPARE(r.statement.rows[0].amount, u"1234,50"_s);
    QCOMPARE(r.statement.rows[0].inflow, false);
    QCOMPARE(r.statement.rows[0].date, QDate(2026, 12, 5));
    QCOMPARE(r.statement.rows[1].description, u"ZARPLATA"_s);
    QCOMPARE(r.statement.rows[1].inflow, true);

    // A file the readers refuse comes back with their own text, not the loader's.
    const QString empty = dir_.filePath(u"empty.ofx"_s);
    QVERIFY(put(empty, "\r\n"));
    QCOMPARE(readThroughModule(program, empty).errorText, u"Файл \"%1\": файл пуст."_s.arg(empty));
}

// A module beside a program that anyone could have changed or replaced is not loaded: the
// import says why and names the file.
void TestStatementModule::unusableModuleIsRefused_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");
    QTest::newRow("writable by others") << u"o+w"_s << u"его могут изменить другие пользователи"_s;
    QTest::newRow("another user's") << u"owner"_s << u"его владелец — другой пользователь"_s;
    QTest::newRow("a folder") << u"folder"_s << u"это не обычный файл"_s;
    // Read after modules were loaded: a load must not be handed one of those instead.
    QTest::newRow("not a library") << u"garbage"_s << u"файл не загружается (invalid ELF header)"_s;
}

void TestStatementModule::unusableModuleIsRefused() {
    QFETCH(QString, fault);
    QFETCH(QString, why);
    QTemporaryDir root;
    const QString program = root.filePath(u"bin/kopilax"_s);
    const QString module = root.filePath(u"bin/"_s + moduleName);
    QVERIFY(put(program, "#!/bin/sh\n"));
    // Unused in every row but "a folder": the first candidate that exists decides.
    QVERIFY(copyModule(root.filePath(u"lib/kopilax/"_s + moduleName)));
    if (fault == u"folder") {
        QVERIFY(QDir().mkpath(module));
    } else if (fault == u"garbage") {
        QVERIFY(put(module, QByteArray(4096, 'x')));
    } else {
        QVERIFY(copyModule(module));
        if (fault == u"o+w")
            QVERIFY(::chmod(QFile::encodeName(module).constData(), 0646) == 0);
        else if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        else
            QVERIFY(::chown(QFile::encodeName(module).constData(), kx::test::unprivilegedUid(),
                            kx::test::unprivilegedGid()) == 0);
    }

    const ReadResult r = readThroughModule(program, statement_);
    QCOMPARE(r.status, ReadResult::Failed);
    QVERIFY(r.statement.rows.isEmpty());
    QCOMPARE(r.errorText,
             u"Модуль чтения выписок «%1» не загружен: %2. Выписка не импортирована."_s.arg(module,
                                                                                            why));
}

// Neither the working folder nor a folder of the library path is looked in: a module planted
// there is not loaded, and the message names where the module belongs.
void TestStatementModule::missingModuleIsNamed() {
    QTemporaryDir root;
    const QString program = root.filePath(u"usr/bin/kopilax"_s);
    QVERIFY(put(program, "#!/bin/sh\n"));
    const QString planted = root.filePath(u"work"_s);
    QVERIFY(copyModule(planted + u'/' + moduleName));
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted));
    const QByteArray oldPath = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(planted));
    const ReadResult r = readThroughModule(program, statement_);
    oldPath.isNull() ? qunsetenv("LD_LIBRARY_PATH") : qputenv("LD_LIBRARY_PATH", oldPath);
    QVERIFY(QDir::setCurrent(oldCwd));

    QCOMPARE(r.status, ReadResult::Failed);
    QCOMPARE(r.errorText, u"Модуль чтения выписок «%1» не найден. Выписка не импортирована."_s.arg(
                              root.filePath(u"usr/lib/kopilax/"_s + moduleName)));
}

QTEST_GUILESS_MAIN(TestStatementModule)
#include "tst_statementmodule.moc"
