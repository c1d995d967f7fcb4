#pragma once

#include <QByteArray>

// The contents the history saver writes, one after another: each says its number, all have
// the same size, so a torn or mixed file is told apart from every whole one.
inline constexpr int kHistorySaveBytes = 256 * 1024;

inline QByteArray historySave(int i) {
    QByteArray b = "save " + QByteArray::number(i) + "\r\n";
    b += QByteArray(kHistorySaveBytes - b.size(), char('a' + i % 26));
    return b;
}

// The number of a whole save, -1 for anything else.
inline int historySaveNumber(const QByteArray& bytes) {
    if (!bytes.startsWith("save "))
        return -1;
    bool ok = false;
    const int i = bytes.mid(5, bytes.indexOf('\r') - 5).toInt(&ok);
    return ok && i >= 0 && bytes == historySave(i) ? i : -1;
}
