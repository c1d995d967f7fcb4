#pragma once

#include "widgets/folderchooser.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kx::test {

// Answers with the folder the test put in `next` (a file: `nextFile`; empty: cancelled) and
// records the titles and owners it was asked with.
class FakeFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& title, QWidget* owner) override {
        titles.append(title);
        owners.append(owner);
        return next;
    }
    QString chooseFile(const QString& title, const QString& filter, QWidget* owner) override {
        titles.append(title);
        owners.append(owner);
        filters.append(filter);
        return nextFile;
    }

    QString chooseFileIn(const QString& title, const QString& filter, const QString& folder,
                         QWidget* owner) override {
        startFolders.append(folder);
        return chooseFile(title, filter, owner);
    }

    QString next;
    QString nextFile;
    QStringList startFolders;
    QStringList filters;
    QStringList titles;
    QList<QWidget*> owners;
};

} // namespace kx::test
