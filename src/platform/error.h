#pragma once

#include <QString>
#include <exception>

namespace kx {

// The one exception type of the program: it carries the text the user sees.
class Error : public std::exception {
public:
    explicit Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// Texts of the file errors in Russian, naming the path; the reason is Qt's error text, whose
// cause is told in Russian (see fileErrorText in platform/safefile.h).
QString cannotOpenFile(const QString& path, const QString& reason);
QString cannotCreateFile(const QString& path, const QString& reason);

} // namespace kx
