#include "platform/safefile.h"

#include <QTest>

using namespace kx;

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    // The stamp must see a single changed byte wherever it lies: in the 32-byte stripes, the
    // 8-byte words after them and the last few bytes, for lengths around each boundary.
    void stampSeesEveryChangedByte() {
        for (const int size : {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 71, 100}) {
            QByteArray bytes(size, 'a');
            for (int i = 0; i < size; ++i)
                bytes[i] = char('a' + i % 26);
            const FileStamp base = stampOfBytes(bytes, 1);
            QVERIFY(sameContent(base, stampOfBytes(bytes, 2))); // touched, not changed
            for (int i = 0; i < size; ++i) {
                QByteArray changed = bytes;
                changed[i] = char(changed[i] ^ 0x01);
                if (sameContent(base, stampOfBytes(changed, 1)))
                    QFAIL(qPrintable(QStringLiteral("size %1, byte %2").arg(size).arg(i)));
            }
            // Same bytes moved by one place: an order change, not only a byte value.
            if (size >= 2) {
                QByteArray swapped = bytes;
                std::swap(swapped[0], swapped[1]);
                QVERIFY(!sameContent(base, stampOfBytes(swapped, 1)));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
