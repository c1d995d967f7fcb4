#include "widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

#include <climits>

namespace kx {

namespace {

QString plain(QString text) {
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The label that stands in front of a field: on its line, to its left, the nearest one.
const QLabel* labelBefore(const QWidget* field) {
    const QWidget* parent = field->parentWidget();
    if (!parent)
        return nullptr;
    const QRect f = field->geometry();
    const QLabel* best = nullptr;
    int bestGap = INT_MAX;
    for (const QLabel* label : parent->findChildren<const QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().isEmpty() || label->pixmap().isNull() == false)
            continue;
        const QRect l = label->geometry();
        const bool sameLine = l.bottom() >= f.top() && l.top() <= f.bottom();
        const int gap = f.left() - l.right();
        if (sameLine && gap >= -2 && gap < bestGap) {
            best = label;
            bestGap = gap;
        }
    }
    return best;
}

QString groupTitle(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p);
            box && !box->title().trimmed().isEmpty())
            return plain(box->title());
    return {};
}

} // namespace

void nameControls(QWidget* window) {
    if (!window)
        return;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->accessibleName().isEmpty())
            continue;
        QString name;
        if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
            name = plain(button->text());
        } else if (isField(w)) {
            if (const QLabel* label = labelBefore(w))
                name = plain(label->text()).remove(QRegularExpression(QStringLiteral(":$")));
            if (name.isEmpty())
                name = groupTitle(w);
        } else if (w == window) {
            name = w->windowTitle();
        }
        if (name.isEmpty() && (qobject_cast<QAbstractButton*>(w) || isField(w)))
            name = plain(w->toolTip());
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

} // namespace kx
