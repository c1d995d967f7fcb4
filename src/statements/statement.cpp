/*
 * Takes a statement from a path to a parsed result. The file is checked and read whole into memory
 * within a size limit, then its first bytes choose the OFX, QIF or CSV reader; the file's
 * extension plays no part. Each refusal comes back as a Failed result with a text for the user.
 */
#include "statements/statement.h"

#include "statements/readers.h"

#include <QFile>
#include <QFileInfo>

namespace kx::statements {

namespace detail {

ReadResult readBytes(const QString& path, QByteArrayView bytes, const ColumnMapping* mapping) {
    // Only this head is searched for markers; the chosen reader still gets all the bytes, BOM
    // included.
    QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    // A zero byte is taken as a sign of binary data, except in UTF-16, where plain ASCII letters
    // contain one.
    if (!utf16 && head.contains('\0'))
        return failed(fileError(path, QStringLiteral("это не выписка банка.")));
    // Upper case makes the markers match in any case. OFX markers may stand anywhere in the head,
    // for instance after an XML declaration, while a QIF header must come first.
    const QByteArray start = head.trimmed().toByteArray().toUpper();
    if (start.contains("OFXHEADER") || start.contains("<OFX>") || start.contains("<?OFX"))
        return readOfx(path, bytes);
    if (start.startsWith("!TYPE:") || start.startsWith("!ACCOUNT") || start.startsWith("!OPTION"))
        return readQif(path, decodeAuto(bytes));
    return readCsv(path, decodeAuto(bytes), mapping);
}

} // namespace detail

ReadResult readStatement(const QString& path, const ColumnMapping* mapping) {
    using namespace detail;
    const QFileInfo info(path);
    if (!info.exists())
        return failed(fileError(path, QStringLiteral("файл не найден.")));
    if (!info.isFile())
        return failed(fileError(path, QStringLiteral("это не файл.")));
    if (info.size() > MaxStatementBytes)
        return failed(fileError(path, QStringLiteral("файл слишком большой (%1 МБ): выписка "
                                                     "банка бывает не больше %2 МБ.")
                                          .arg(info.size() / (1024 * 1024))
                                          .arg(MaxStatementBytes / (1024 * 1024))));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failed(
            fileError(path, QStringLiteral("не удалось открыть: %1").arg(f.errorString())));
    // Read no more than the limit even if the file grew after the check.
    const QByteArray bytes = f.read(MaxStatementBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return failed(
            fileError(path, QStringLiteral("не удалось прочитать: %1").arg(f.errorString())));
    // The extra byte asked for above makes an oversized file show here instead of being cut
    // silently.
    if (bytes.size() > MaxStatementBytes)
        return failed(fileError(path, QStringLiteral("файл слишком большой: выписка банка бывает "
                                                     "не больше %1 МБ.")
                                          .arg(MaxStatementBytes / (1024 * 1024))));
    if (bytes.trimmed().isEmpty())
        return failed(fileError(path, QStringLiteral("файл пуст.")));
    return readBytes(path, bytes, mapping);
}

} // namespace kx::statements
