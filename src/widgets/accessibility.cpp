/*
 * Gives the widgets of a window their accessible names from the text the user sees near them.
 * nameControls walks the window and its descendants once, passes over those already named or
 * belonging to another control, and takes a button's caption or a field's label. The label is
 * sought first through the parent's layout, then by position, so in windows laid out by hand the
 * geometry must be set before the call. Nothing is kept between calls.
 */
#include "widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <climits>

namespace kx {

namespace {

QString plain(QString text) {
    // Drops the mnemonic mark, so "&Add" gives "Add"; a doubled "&&" loses both signs.
    // simplified() then turns line breaks and runs of spaces into single spaces.
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// In a laid-out window, the label in the cell or slot before the field.
const QLabel* labelInLayout(QLayout* layout, const QWidget* field) {
    // Items that hold a widget or a spacer have no layout, so the recursion below ends here for
    // them.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == field) {
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, col = 0, rowSpan = 0, colSpan = 0;
                grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
                // Only the cell directly to the left in the field's first row counts; a label in
                // the row above is left to the search by position in labelFor.
                QLayoutItem* left = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr;
                return left ? qobject_cast<const QLabel*>(left->widget()) : nullptr;
            }
            // The previous item may be beside the field or above it, depending on the layout's
            // direction. A spacer or nested layout there has no widget and gives null.
            QLayoutItem* previous = i > 0 ? layout->itemAt(i - 1) : nullptr;
            return previous ? qobject_cast<const QLabel*>(previous->widget()) : nullptr;
        }
        if (const QLabel* found = labelInLayout(item->layout(), field))
            return found;
    }
    return nullptr;
}

// The label that stands in front of a field on its line, else the one right above it.
const QLabel* labelFor(const QWidget* field) {
    const QWidget* parent = field->parentWidget();
    if (!parent)
        return nullptr;
    if (const QLabel* label = labelInLayout(parent->layout(), field);
        label && !label->text().trimmed().isEmpty())
        return label;
    const QRect f = field->geometry();
    const QLabel* before = nullptr;
    const QLabel* above = nullptr;
    for (const QLabel* label : parent->findChildren<const QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().trimmed().isEmpty())
            continue;
        const QRect l = label->geometry();
        // QRect's bottom is its last row, so one shared row is enough: a field on rows 20 to 39
        // and a label starting at row 39 are on the same line.
        const bool sameLine = l.bottom() >= f.top() && l.top() <= f.bottom();
        if (sameLine && l.left() < f.left() && (!before || l.left() > before->geometry().left()))
            before = label;
        const bool overlapsAcross = l.left() < f.right() && l.right() > f.left();
        // Of the labels above, the lowest wins, and it must be near: for a field whose top is 100,
        // a label whose bottom is 61 still counts and one at 60 does not.
        if (!sameLine && overlapsAcross && l.bottom() <= f.top() + 2 && f.top() - l.bottom() < 40 &&
            (!above || l.bottom() > above->geometry().bottom()))
            above = label;
    }
    return before ? before : above;
}

// The title of the nearest group box or titled page around the control.
QString groupTitle(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(p);
            box && !box->title().trimmed().isEmpty())
            return plain(box->title());
        if (!p->windowTitle().trimmed().isEmpty())
            return plain(p->windowTitle());
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is a page's
        // grandparent. indexOf gives -1 for a widget that is no page, and the walk goes on
        // outwards.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(
                p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(const_cast<QWidget*>(p));
            if (index >= 0)
                return plain(tabs->tabText(index));
        }
    }
    return {};
}

// Parts that belong to another control (a box's line edit and list, a view's headers) and
// the toolkit's own helpers are named through their owner.
bool isInnerPart(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    // A combo box's drop-down list is a window of its own, where the walk above stops; the box is
    // that window's parent.
    return w->window() != w && qobject_cast<const QComboBox*>(w->window()->parentWidget());
}

} // namespace

void nameControls(QWidget* window) {
    if (!window)
        return;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->accessibleName().isEmpty() || isInnerPart(w))
            continue;
        QString name;
        if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
            name = plain(button->text());
        } else if (isField(w)) {
            // The colon is cut after trimming, so "Sum: " becomes "Sum". A label of a colon alone
            // leaves the name empty and the next source is tried.
            if (const QLabel* label = labelFor(w))
                name = plain(label->text()).remove(QRegularExpression(QStringLiteral(":$")));
            if (name.isEmpty())
                name = groupTitle(w);
            if (name.isEmpty())
                name = plain(w->toolTip());
            if (name.isEmpty())
                name = plain(window->windowTitle());
        } else if (w == window) {
            name = w->windowTitle();
        }
        // This serves buttons without a caption, such as those that show only a picture.
        if (name.isEmpty() && (qobject_cast<QAbstractButton*>(w) || isField(w)))
            name = plain(w->toolTip());
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

} // namespace kx
