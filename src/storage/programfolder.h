#pragma once

#include <QString>

#include <utility>

namespace kx {

// The program's own files and folders, by name; they lie in the program folder.
inline const QString kSettingsFile = QStringLiteral("settings.ini");
inline const QString kUsersList = QStringLiteral("users.kpx");
inline const QString kChargesList = QStringLiteral("list_charges.kpx");
inline const QString kIncomesList = QStringLiteral("list_incomes.kpx");
inline const QString kDataFolderName = QStringLiteral("data");
inline const QString kReportsFolderName = QStringLiteral("Отчеты");
inline const QString kArchiveFolderName = QStringLiteral("Архив");
// Earlier versions of the files the program replaced; never data.
inline const QString kHistoryFolderName = QStringLiteral("История");
inline const QString kEncryptProgram = QStringLiteral("encrypt.exe");

// The program folder and the paths of what lies in it: the one place they are joined.
class ProgramFolder {
public:
    explicit ProgramFolder(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + u'/' + name; }

    QString settingsFile() const { return file(kSettingsFile); }
    QString usersList() const { return file(kUsersList); }
    QString chargesList() const { return file(kChargesList); }
    QString incomesList() const { return file(kIncomesList); }
    // Where the ledgers lie unless settings.ini names another folder.
    QString defaultDataFolder() const { return file(kDataFolderName); }
    QString reportsFolder() const { return file(kReportsFolderName); }
    QString archiveFolder() const { return file(kArchiveFolderName); }
    QString encryptProgram() const { return file(kEncryptProgram); }

private:
    QString path_;
};

} // namespace kx
