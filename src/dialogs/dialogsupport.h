#pragma once

#include <QString>
#include <QValidator>

class QDialog;
class QLineEdit;
class QWidget;

namespace kx {

// Keeps an entry field to what the files can hold: characters cp1251 has and, unless allowed,
// no control characters (a line break or NUL inside a name would split or end its list).
// Offending characters are dropped as they are typed or pasted.
class Cp1251Validator : public QValidator {
    Q_OBJECT
public:
    explicit Cp1251Validator(bool allowControl = false, QObject* parent = nullptr)
        : QValidator(parent), allowControl_(allowControl) {}
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    bool allowControl_;
};

void restrictToCp1251(QLineEdit* edit, bool allowControl = false);

// Centres a dialog over the main window (every showing, as the main window may have moved).
void centreOver(QDialog* dialog, QWidget* mainWindow);

// No button of the dialog reacts to Enter by itself.
void dropDefaultButtons(QDialog* dialog);

} // namespace kx
