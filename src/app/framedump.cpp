/*
 * Turns a live widget tree into a JSON description and a set of PNG pictures. dumpFrame() empties
 * the folder of old pictures and lets one Dumper walk the window: widget() calls itself for the
 * visible children and hands tables to table(). Both pass pixmaps to picture(), which writes the
 * file at once and gives back the name that the JSON then holds. A picture that cannot be saved
 * does not stop the walk; it is remembered and looked at afterwards, before frame.json is written.
 * The window's own grab comes last.
 */
#include "app/framedump.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace kx {

namespace {

// The nearest Qt class: the copy is built of Qt's own widgets only.
QString qtClass(const QObject* o) {
    // Goes from the most derived class upwards and takes the first name that starts with Q and a
    // second capital. For a Terror the T is refused and its base gives "QDialog".
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass()) {
        const QLatin1String name(m->className());
        if (name.size() > 1 && name[0] == QLatin1Char('Q') && QChar(name[1]).isUpper() &&
            !name.contains(QLatin1String("::")))
            return name;
    }
    return QStringLiteral("QWidget");
}

// The order is x, y, width, height. For a child widget the place is relative to its parent, as
// geometry() gives it.
QJsonArray rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The family as resolved: the copy sets no substitutions of its own.
QString fontText(const QFont& font) {
    QFont f = font;
    // Replaces the whole list of families with the one QFontInfo found; size, weight and style
    // stay as they were asked for.
    f.setFamilies({QFontInfo(font).family()});
    return f.toString();
}

// A flat list, group after group (active, disabled, inactive): role r of group g stands at g *
// NColorRoles + r. The reader must count the roles the same way, so both sides need the same
// NColorRoles. Only a brush's colour is kept, with its alpha, not its pattern.
QJsonArray paletteColors(const QPalette& p) {
    QJsonArray all;
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            all.append(
                p.color(QPalette::ColorGroup(g), QPalette::ColorRole(r)).name(QColor::HexArgb));
    return all;
}

// One object serves one dump: the table of written pictures and the failure gather over the whole
// walk. The folder must exist before the walk starts, because pictures are saved during it.
class Dumper {
public:
    explicit Dumper(const QString& folder) : folder_(folder) {}

    // Describes w and, through itself, its visible children. The parent serves only to compare
    // font and palette: a missing key means "as the parent", and the root, which has none, always
    // writes both.
    QJsonObject widget(const QWidget* w, const QWidget* parent) {
        QJsonObject o;
        const QString cls = qtClass(w);
        o[QStringLiteral("class")] = cls;
        o[QStringLiteral("name")] = w->objectName();
        o[QStringLiteral("geometry")] = rect(w->geometry());
        if (!parent || w->font() != parent->font())
            o[QStringLiteral("font")] = fontText(w->font());
        if (!parent || w->palette() != parent->palette())
            o[QStringLiteral("palette")] = paletteColors(w->palette());
        // This key and the next three are written only when they differ from the usual state, so a
        // reader must take a missing one as not filled, enabled, without a style sheet and left to
        // right.
        if (w->autoFillBackground())
            o[QStringLiteral("autoFill")] = true;
        if (!w->isEnabled())
            o[QStringLiteral("disabled")] = true;
        if (!w->styleSheet().isEmpty())
            o[QStringLiteral("styleSheet")] = w->styleSheet();
        if (w->layoutDirection() != Qt::LeftToRight)
            o[QStringLiteral("rightToLeft")] = true;
        // Stands apart from the chain below because labels and table views are frames too and need
        // these values beside their own.
        if (auto* f = qobject_cast<const QFrame*>(w))
            o[QStringLiteral("frame")] = QJsonArray{int(f->frameShape()), int(f->frameShadow()),
                                                    f->lineWidth(), f->midLineWidth()};

        // Turned off for controls whose child widgets are their own inner parts, such as a combo
        // box's line edit or a table's viewport: a new control makes those itself, and listing
        // them would double them.
        bool descend = true;
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            o[QStringLiteral("text")] = l->text();
            o[QStringLiteral("textFormat")] = int(l->textFormat());
            o[QStringLiteral("alignment")] = int(l->alignment());
            o[QStringLiteral("wordWrap")] = l->wordWrap();
            o[QStringLiteral("margin")] = l->margin();
            o[QStringLiteral("indent")] = l->indent();
            o[QStringLiteral("scaled")] = l->hasScaledContents();
            const QPixmap pm = l->pixmap();
            // A label without a picture gets no key. Saving a null pixmap would fail and make the
            // whole dump report a failure.
            if (!pm.isNull())
                o[QStringLiteral("pixmap")] = picture(pm);
            descend = false;
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            o[QStringLiteral("text")] = b->text();
            o[QStringLiteral("iconSize")] =
                QJsonArray{b->iconSize().width(), b->iconSize().height()};
            if (!b->icon().isNull()) {
                // The icon is drawn at the button's own icon size, once for each state, since the
                // disabled look may be made by the style rather than stored in the icon.
                o[QStringLiteral("icon")] = picture(b->icon().pixmap(b->iconSize(), QIcon::Normal));
                o[QStringLiteral("iconDisabled")] =
                    picture(b->icon().pixmap(b->iconSize(), QIcon::Disabled));
            }
            o[QStringLiteral("checkable")] = b->isCheckable();
            o[QStringLiteral("checked")] = b->isChecked();
            o[QStringLiteral("down")] = b->isDown();
            if (auto* p = qobject_cast<const QPushButton*>(w)) {
                o[QStringLiteral("flat")] = p->isFlat();
                o[QStringLiteral("default")] = p->isDefault();
                o[QStringLiteral("autoDefault")] = p->autoDefault();
            }
            if (auto* t = qobject_cast<const QToolButton*>(w)) {
                o[QStringLiteral("autoRaise")] = t->autoRaise();
                o[QStringLiteral("buttonStyle")] = int(t->toolButtonStyle());
                o[QStringLiteral("arrow")] = int(t->arrowType());
            }
            descend = false;
        } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
            QJsonArray items;
            for (int i = 0; i < c->count(); ++i)
                items.append(c->itemText(i));
            o[QStringLiteral("items")] = items;
            o[QStringLiteral("current")] = c->currentIndex();
            o[QStringLiteral("editable")] = c->isEditable();
            // Kept beside the index because an editable box can show a text that is not among its
            // items; the index is -1 when nothing is chosen.
            o[QStringLiteral("text")] = c->currentText();
            o[QStringLiteral("hasFrame")] = c->hasFrame();
            descend = false;
        } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            // This is the content itself, whatever the echo mode shows, so the mode has to go
            // along for the copy to look the same.
            o[QStringLiteral("text")] = e->text();
            o[QStringLiteral("placeholder")] = e->placeholderText();
            o[QStringLiteral("readOnly")] = e->isReadOnly();
            o[QStringLiteral("hasFrame")] = e->hasFrame();
            o[QStringLiteral("alignment")] = int(e->alignment());
            o[QStringLiteral("echo")] = int(e->echoMode());
            descend = false;
        } else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
            // The text as displayed, with any prefix and suffix; value and range are not kept.
            o[QStringLiteral("text")] = s->text();
            o[QStringLiteral("buttons")] = int(s->buttonSymbols());
            o[QStringLiteral("alignment")] = int(s->alignment());
            o[QStringLiteral("hasFrame")] = s->hasFrame();
            o[QStringLiteral("readOnly")] = s->isReadOnly();
            if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) {
                o[QStringLiteral("displayFormat")] = d->displayFormat();
                o[QStringLiteral("dateTime")] = d->dateTime().toString(Qt::ISODateWithMs);
            }
            descend = false;
        } else if (auto* t = qobject_cast<const QTableView*>(w)) {
            table(o, t);
            descend = false;
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            // A group box stays open to the walk: the widgets inside it are content, not inner
            // parts.
            o[QStringLiteral("title")] = g->title();
            o[QStringLiteral("flat")] = g->isFlat();
            o[QStringLiteral("alignment")] = int(g->alignment());
        } else if (auto* m = qobject_cast<const QMenuBar*>(w)) {
            // Menu entries are actions, not child widgets, so the walk over children would not
            // find them. The texts keep their & marks.
            QJsonArray items;
            for (const QAction* a : m->actions())
                if (a->isVisible())
                    items.append(a->text());
            o[QStringLiteral("items")] = items;
            descend = false;
        }
        if (auto* mw = qobject_cast<const QMainWindow*>(w)) {
            o[QStringLiteral("title")] = mw->windowTitle();
            const QWidget* central = mw->centralWidget();
            // Only the name is kept; the widget itself is described among the children, so it
            // needs an object name to be found there.
            o[QStringLiteral("central")] = central ? central->objectName() : QString();
        }
        if (descend) {
            QJsonArray children;
            // children() is in stacking order, the later ones on top, so the array's order must be
            // kept for overlapping widgets to cover each other as here.
            for (const QObject* child : w->children()) {
                if (!child->isWidgetType())
                    continue;
                auto* cw = static_cast<const QWidget*>(child);
                // Dialogs are children too but windows of their own. isVisibleTo() asks whether
                // the child would show if w did, so the result does not depend on the window
                // itself being on the screen.
                if (cw->isWindow() || !cw->isVisibleTo(w))
                    continue;
                // The menu bar has its own key because a main window places it itself, apart from
                // its other children.
                if (auto* mw = qobject_cast<const QMainWindow*>(w); mw && cw == mw->menuWidget())
                    o[QStringLiteral("menuBar")] = widget(cw, w);
                else
                    children.append(widget(cw, w));
            }
            if (!children.isEmpty())
                o[QStringLiteral("children")] = children;
        }
        return o;
    }

    QString failure() const { return failure_; }

private:
    // Each picture once, by its key: the side bar's pictures repeat.
    QString picture(const QPixmap& pm) {
        // Copies of one pixmap share the key. Pixmaps made separately have different keys even
        // when they look alike, and then get a file each.
        const QString key = QString::number(pm.cacheKey());
        if (auto it = files_.constFind(key); it != files_.constEnd())
            return *it;
        // Numbered by the files so far, padded to two digits: the first is picture01.png, the
        // hundredth picture100.png.
        const QString name =
            QStringLiteral("picture%1.png").arg(files_.size() + 1, 2, 10, QLatin1Char('0'));
        // A later failure replaces an earlier one, so the last failed name is reported. The name
        // is entered in the table even then, and the same pixmap is not tried again.
        if (!pm.toImage().save(folder_ + QLatin1Char('/') + name, "PNG"))
            failure_ = QStringLiteral("Не удалось записать ") + name;
        files_.insert(key, name);
        return name;
    }

    // Adds the table's keys to the object widget() has begun. The view must have a model: it is
    // used without a check.
    void table(QJsonObject& o, const QTableView* t) {
        const QAbstractItemModel* m = t->model();
        const QHeaderView* h = t->horizontalHeader();
        const QHeaderView* v = t->verticalHeader();
        o[QStringLiteral("rows")] = m->rowCount();
        o[QStringLiteral("columns")] = m->columnCount();
        o[QStringLiteral("showGrid")] = t->showGrid();
        o[QStringLiteral("gridStyle")] = int(t->gridStyle());
        o[QStringLiteral("wordWrap")] = t->wordWrap();
        o[QStringLiteral("elide")] = int(t->textElideMode());
        o[QStringLiteral("selectionBehavior")] = int(t->selectionBehavior());
        o[QStringLiteral("hScrollPolicy")] = int(t->horizontalScrollBarPolicy());
        o[QStringLiteral("vScrollPolicy")] = int(t->verticalScrollBarPolicy());
        o[QStringLiteral("cornerButton")] = t->isCornerButtonEnabled();
        // A view may paint its corner button itself (the grid's cell 0,0): kept as a picture.
        if (auto* corner = t->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
            corner && corner->isVisibleTo(t))
            o[QStringLiteral("corner")] = picture(corner->grab());
        for (const auto& [key, header] :
             {std::pair{QStringLiteral("hHeader"), h}, std::pair{QStringLiteral("vHeader"), v}}) {
            QJsonObject ho;
            ho[QStringLiteral("visible")] = header->isVisibleTo(t);
            ho[QStringLiteral("geometry")] = rect(header->geometry());
            ho[QStringLiteral("defaultSize")] = header->defaultSectionSize();
            ho[QStringLiteral("minimumSize")] = header->minimumSectionSize();
            ho[QStringLiteral("alignment")] = int(header->defaultAlignment());
            ho[QStringLiteral("highlight")] = header->highlightSections();
            ho[QStringLiteral("stretchLast")] = header->stretchLastSection();
            // Compared with the table's palette and font, not with the window's, so a missing key
            // here means "as the table".
            if (header->palette() != t->palette())
                ho[QStringLiteral("palette")] = paletteColors(header->palette());
            if (header->font() != t->font())
                ho[QStringLiteral("font")] = fontText(header->font());
            QJsonArray sizes;
            // A hidden section counts as 0 wide, so each column keeps its place in the list.
            for (int i = 0; i < header->count(); ++i)
                sizes.append(header->sectionSize(i));
            // Row heights are not listed; the vertical header gives only its default size.
            if (header->orientation() == Qt::Horizontal)
                ho[QStringLiteral("sizes")] = sizes;
            o[key] = ho;
        }
        // The rows on screen only: the rest is left blank, but counted, for the scroll bar.
        const int first = std::max(v->visualIndexAt(0), 0);
        // -1 means that the rows end above the viewport's bottom. With 10 rows of 20 pixels in a
        // viewport 300 high, position 299 is past them and last becomes 9. With no rows it stays
        // -1 and the loops below do not run. Visual positions are used as model rows, which holds
        // while the rows are not reordered.
        int last = v->visualIndexAt(t->viewport()->height() - 1);
        if (last < 0)
            last = m->rowCount() - 1;
        o[QStringLiteral("firstRow")] = first;
        QJsonArray rows;
        for (int r = first; r <= last && r < m->rowCount(); ++r) {
            QJsonArray cells;
            // The first entry belongs to firstRow, not to row 0, and holds the display text of
            // every column, also of those scrolled out of sight.
            for (int c = 0; c < m->columnCount(); ++c)
                cells.append(m->index(r, c).data().toString());
            rows.append(cells);
        }
        o[QStringLiteral("cells")] = rows;
        QJsonArray hText, vText;
        QJsonValue hBack, vBack;
        for (int c = 0; c < m->columnCount(); ++c)
            hText.append(m->headerData(c, Qt::Horizontal).toString());
        // The same range as the cells, so that both lists match entry by entry; the column
        // headings above are complete.
        for (int r = first; r <= last && r < m->rowCount(); ++r)
            vText.append(m->headerData(r, Qt::Vertical).toString());
        o[QStringLiteral("hHeaderText")] = hText;
        o[QStringLiteral("vHeaderText")] = vText;
        // The one heading colour the program gives every section.
        const QVariant back = m->headerData(0, Qt::Horizontal, Qt::BackgroundRole);
        if (back.canConvert<QBrush>())
            o[QStringLiteral("headerBackground")] =
                back.value<QBrush>().color().name(QColor::HexArgb);
        // Rows and columns or pixels, depending on the view's scroll mode.
        o[QStringLiteral("vScroll")] = t->verticalScrollBar()->value();
        o[QStringLiteral("hScroll")] = t->horizontalScrollBar()->value();
        const QModelIndex current = t->currentIndex();
        // Both numbers are -1 when there is no current cell.
        o[QStringLiteral("current")] = QJsonArray{current.row(), current.column()};
        QJsonArray selected;
        if (const QItemSelectionModel* s = t->selectionModel())
            for (const QModelIndex& i : s->selectedRows())
                selected.append(i.row());
        o[QStringLiteral("selectedRows")] = selected;
        o[QStringLiteral("hasFocus")] = t->hasFocus();
    }

    QString folder_;
    // From a pixmap's key to its file name; its size also numbers the next file.
    QHash<QString, QString> files_;
    QString failure_;
};

} // namespace

QString dumpFrame(QWidget& window, const QString& folder) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("Не удалось создать папку ") + folder;
    // Numbering starts anew with each dump, so one with fewer pictures would otherwise leave stale
    // files behind.
    for (const QString& old : QDir(folder).entryList({QStringLiteral("picture*.png")}))
        QFile::remove(folder + QLatin1Char('/') + old);
    Dumper dumper(folder);
    QJsonObject root = dumper.widget(&window, nullptr);
    // The widget that has the focus within this window, or would get it when the window becomes
    // active.
    QWidget* focus = window.focusWidget();
    root[QStringLiteral("focus")] = focus ? focus->objectName() : QString();
    // Returns before frame.json is opened, so no new description is written that names a picture
    // which was not saved.
    if (!dumper.failure().isEmpty())
        return dumper.failure();
    QFile json(folder + QStringLiteral("/frame.json"));
    // The flush belongs to the test: the data may still be in the buffer after write(), and a full
    // disk would show only here.
    if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        json.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !json.flush())
        return QStringLiteral("Не удалось записать ") + json.fileName();
    // grab() paints the widget itself, so the window manager's title bar and borders are not in
    // the picture.
    if (!window.grab().toImage().save(folder + QStringLiteral("/frame.png"), "PNG"))
        return QStringLiteral("Не удалось записать frame.png");
    return {};
}

} // namespace kx
