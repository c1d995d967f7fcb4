#include "dialogs/dialogsupport.h"

#include "platform/cp1251.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace kx {

QValidator::State Cp1251Validator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        const bool ok = cp1251::canEncode(c) && (allowControl_ || c.unicode() >= 0x20);
        if (ok)
            kept.append(c);
        else if (i < pos)
            --newPos;
    }
    if (kept.size() != input.size()) {
        input = kept;
        pos = newPos;
    }
    return Acceptable;
}

void Cp1251Validator::fixup(QString& input) const {
    int pos = 0;
    validate(input, pos);
}

void restrictToCp1251(QLineEdit* edit, bool allowControl) {
    edit->setValidator(new Cp1251Validator(allowControl, edit));
}

void centreOver(QDialog* dialog, QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible())
        return;
    const QRect frame = mainWindow->frameGeometry();
    QRect mine = dialog->frameGeometry();
    mine.moveCenter(frame.center());
    dialog->move(mine.topLeft());
}

void dropDefaultButtons(QDialog* dialog) {
    const auto buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace kx
