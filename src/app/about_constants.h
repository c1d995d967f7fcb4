#pragma once

#include <QString>

namespace kx::about {

// Who makes the program and where to find them: the about window, the Help menu and the
// missing-license line all take them from here.
inline const QString kProgramSite = QStringLiteral("https://kopilax.example.org");
inline const QString kDeveloperSite = QStringLiteral("https://vexlo.example.org");
inline const QString kEmail = QStringLiteral("kopilax@vexlo.example.org");
inline const QString kMaker = QStringLiteral("Vexlo");
inline const QString kAuthor = QStringLiteral("Андрей Соколов");
inline const QString kDesigner = QStringLiteral("Мария Лебедева");

inline const QString kLicenseFile = QStringLiteral("license.txt");

} // namespace kx::about
