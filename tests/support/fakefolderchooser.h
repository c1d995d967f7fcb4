#pragma once

#include "widgets/folderchooser.h"

#include <QString>
#include <QStringList>

namespace kx::test {

// Answers with the folder the test put in `next` (empty: cancelled) and records the titles.
class FakeFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& title, QWidget*) override {
        titles.append(title);
        return next;
    }

    QString next;
    QStringList titles;
};

} // namespace kx::test
