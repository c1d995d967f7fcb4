#pragma once

#include <QString>

#include "storage/programfolder.h"

namespace kx::keys {

using kx::kSettingsFile;

inline const QString Kopix = QStringLiteral("Kopix");
inline const QString MainSettings = QStringLiteral("MainSettings");
inline const QString Style = QStringLiteral("Style");
inline const QString Position = QStringLiteral("Position");
// Declined new-year offers: Declined<month>=<signature of the month's files>.
inline const QString Archive = QStringLiteral("Archive");
inline const QString DeclinedPrefix = QStringLiteral("Declined");
// Backups on another disk: the folder they go to, the copy at close, how many are kept.
inline const QString Backup = QStringLiteral("Backup");
inline const QString BackupFolder = QStringLiteral("Folder");
inline const QString BackupAuto = QStringLiteral("Auto");
inline const QString BackupKeep = QStringLiteral("Keep");

inline const QString Password = QStringLiteral("Password");
// The stored password value that asks for none.
inline const QString kNoPassword = QStringLiteral("nil");
inline const QString Version = QStringLiteral("Version");
inline const QString Dir = QStringLiteral("Dir");
inline const QString DataDir = QStringLiteral("DataDir");
inline const QString Currency = QStringLiteral("Currency");
inline const QString Encryption = QStringLiteral("Encryption");
inline const QString FormColor = QStringLiteral("FormColor");
inline const QString FixColor = QStringLiteral("FixColor");
inline const QString Font = QStringLiteral("Font");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString AlphaBlend = QStringLiteral("AlphaBlend");
inline const QString AlphaBlendValue = QStringLiteral("AlphaBlendValue");
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
// The main window's size when not maximised, and whether it was left maximised.
inline const QString Width = QStringLiteral("Width");
inline const QString Height = QStringLiteral("Height");
inline const QString Maximized = QStringLiteral("Maximized");

inline constexpr int kButtonFace = -16777201;            // system colour 15
inline constexpr int kGradientActiveCaption = -16777189; // system colour 27
inline constexpr int kColorNone = 0x1FFFFFFF;
inline const QString kDefaultCurrency = QStringLiteral("руб.");
inline const QString kDefaultFont = QStringLiteral("MS Sans Serif");
inline constexpr int kDefaultFontSize = 8;

} // namespace kx::keys
