#!/usr/bin/env python3
"""Writes replica_frame.cpp and replica.qrc beside this file from frame.json, the dump of the
program's first frame (bench_startup --dump; 'python3 bench/startup.py <build> --regenerate'
makes both). The replica is built of Qt's widgets alone, one statement per dumped property."""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def escaped(text):
    """The text inside a C++ string literal: quotes, backslashes and control characters
    escaped (three octal digits, so a digit after one is not taken into it)."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif ord(ch) < 0x20 or ord(ch) == 0x7f:
            out.append("\\%03o" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def lit(text):
    return 'QStringLiteral("%s")' % escaped(text)


def cstr(text):
    return '"%s"' % escaped(text)


class Writer:
    def __init__(self):
        self.lines = []
        self.palettes = []
        self.models = []
        self.pictures = set()
        self.count = 0

    def emit(self, line):
        self.lines.append("    " + line)

    def palette(self, colors):
        if colors not in self.palettes:
            self.palettes.append(colors)
        return "palette(kPalette%d)" % self.palettes.index(colors)

    def picture(self, name):
        self.pictures.add(name)
        return 'QPixmap(QStringLiteral(":/replica/%s"))' % name

    def common(self, v, o):
        g = o["geometry"]
        self.emit('%s->setObjectName(%s);' % (v, lit(o["name"])))
        self.emit("%s->setGeometry(%d, %d, %d, %d);" % (v, *g))
        if "font" in o:
            self.emit("%s->setFont(font(%s));" % (v, lit(o["font"])))
        if "palette" in o:
            self.emit("%s->setPalette(%s);" % (v, self.palette(o["palette"])))
        if o.get("autoFill"):
            self.emit("%s->setAutoFillBackground(true);" % v)
        if o.get("disabled"):
            self.emit("%s->setEnabled(false);" % v)
        if o.get("styleSheet"):
            self.emit("%s->setStyleSheet(%s);" % (v, lit(o["styleSheet"])))
        if o.get("rightToLeft"):
            self.emit("%s->setLayoutDirection(Qt::RightToLeft);" % v)
        if "frame" in o:
            shape, shadow, width, mid = o["frame"]
            self.emit("%s->setFrameShape(QFrame::Shape(%d));" % (v, shape))
            self.emit("%s->setFrameShadow(QFrame::Shadow(%d));" % (v, shadow))
            self.emit("%s->setLineWidth(%d);" % (v, width))
            self.emit("%s->setMidLineWidth(%d);" % (v, mid))

    def widget(self, o, parent):
        self.count += 1
        v = "w%d" % self.count
        cls = o["class"]
        make = {"QDateTimeEdit": "QDateTimeEdit", "QTimeEdit": "QTimeEdit",
                "QDateEdit": "QDateEdit"}.get(cls, cls)
        if cls not in KNOWN:
            make = "QFrame" if "frame" in o else "QWidget"
        self.emit("auto* %s = new %s(%s);" % (v, make, parent or ""))
        self.common(v, o)
        if cls == "QLabel":
            self.emit("%s->setTextFormat(Qt::TextFormat(%d));" % (v, o["textFormat"]))
            self.emit("%s->setAlignment(Qt::Alignment(%d));" % (v, o["alignment"]))
            if o["wordWrap"]:
                self.emit("%s->setWordWrap(true);" % v)
            self.emit("%s->setMargin(%d);" % (v, o["margin"]))
            self.emit("%s->setIndent(%d);" % (v, o["indent"]))
            if o["scaled"]:
                self.emit("%s->setScaledContents(true);" % v)
            if "pixmap" in o:
                self.emit("%s->setPixmap(%s);" % (v, self.picture(o["pixmap"])))
            if o["text"]:
                self.emit("%s->setText(%s);" % (v, lit(o["text"])))
        elif cls in BUTTONS:
            self.emit("%s->setText(%s);" % (v, lit(o["text"])))
            self.emit("%s->setIconSize(QSize(%d, %d));" % (v, *o["iconSize"]))
            if "icon" in o:
                self.emit("{ QIcon icon; icon.addPixmap(%s); icon.addPixmap(%s, QIcon::Disabled);"
                          " %s->setIcon(icon); }" % (self.picture(o["icon"]),
                                                     self.picture(o["iconDisabled"]), v))
            if o["checkable"]:
                self.emit("%s->setCheckable(true);" % v)
            if o["checked"]:
                self.emit("%s->setChecked(true);" % v)
            if o["down"]:
                self.emit("%s->setDown(true);" % v)
            if cls == "QPushButton":
                self.emit("%s->setFlat(%s);" % (v, "true" if o["flat"] else "false"))
                self.emit("%s->setAutoDefault(%s);" % (v, "true" if o["autoDefault"] else "false"))
                self.emit("%s->setDefault(%s);" % (v, "true" if o["default"] else "false"))
            if cls == "QToolButton":
                self.emit("%s->setAutoRaise(%s);" % (v, "true" if o["autoRaise"] else "false"))
                self.emit("%s->setToolButtonStyle(Qt::ToolButtonStyle(%d));" % (v, o["buttonStyle"]))
                self.emit("%s->setArrowType(Qt::ArrowType(%d));" % (v, o["arrow"]))
        elif cls == "QComboBox":
            if o["editable"]:
                self.emit("%s->setEditable(true);" % v)
            if not o["hasFrame"]:
                self.emit("%s->setFrame(false);" % v)
            if o["items"]:
                self.emit("%s->addItems({%s});" % (v, ", ".join(lit(t) for t in o["items"])))
            self.emit("%s->setCurrentIndex(%d);" % (v, o["current"]))
            if o["editable"]:
                self.emit("%s->setEditText(%s);" % (v, lit(o["text"])))
        elif cls == "QLineEdit":
            self.emit("%s->setFrame(%s);" % (v, "true" if o["hasFrame"] else "false"))
            self.emit("%s->setAlignment(Qt::Alignment(%d));" % (v, o["alignment"]))
            self.emit("%s->setEchoMode(QLineEdit::EchoMode(%d));" % (v, o["echo"]))
            if o["readOnly"]:
                self.emit("%s->setReadOnly(true);" % v)
            if o["placeholder"]:
                self.emit("%s->setPlaceholderText(%s);" % (v, lit(o["placeholder"])))
            self.emit("%s->setText(%s);" % (v, lit(o["text"])))
        elif cls in ("QDateTimeEdit", "QTimeEdit", "QDateEdit"):
            self.emit("%s->setFrame(%s);" % (v, "true" if o["hasFrame"] else "false"))
            self.emit("%s->setAlignment(Qt::Alignment(%d));" % (v, o["alignment"]))
            self.emit("%s->setButtonSymbols(QAbstractSpinBox::ButtonSymbols(%d));" % (v, o["buttons"]))
            if o["readOnly"]:
                self.emit("%s->setReadOnly(true);" % v)
            self.emit("%s->setDisplayFormat(%s);" % (v, lit(o["displayFormat"])))
            self.emit("%s->setDateTime(QDateTime::fromString(%s, Qt::ISODateWithMs));" %
                      (v, lit(o["dateTime"])))
        elif cls == "QTableView":
            self.table(v, o)
        elif cls == "QGroupBox":
            self.emit("%s->setTitle(%s);" % (v, lit(o["title"])))
            if o["flat"]:
                self.emit("%s->setFlat(true);" % v)
            self.emit("%s->setAlignment(Qt::Alignment(%d));" % (v, o["alignment"]))
        elif cls == "QMainWindow":
            self.emit("%s->setWindowTitle(%s);" % (v, lit(o["title"])))
            if "menuBar" in o:
                m = self.widget(o["menuBar"], v)
                self.emit("%s->setMenuBar(%s);" % (v, m))
        elif cls == "QMenuBar":
            for t in o["items"]:
                self.emit("%s->addMenu(%s);" % (v, lit(t)))
        for child in o.get("children", []):
            c = self.widget(child, v)
            # A stacked widget's page keeps the geometry it had: it is not added as a page.
            if cls == "QMainWindow" and child["name"] == o["central"]:
                self.emit("%s->setCentralWidget(%s);" % (v, c))
        return v

    def table(self, v, o):
        n = len(self.models)
        self.models.append(o)
        self.emit("%s->setModel(new StaticModel(kModel%d, %s));" % (v, n, v))
        self.emit("%s->setShowGrid(%s);" % (v, "true" if o["showGrid"] else "false"))
        self.emit("%s->setGridStyle(Qt::PenStyle(%d));" % (v, o["gridStyle"]))
        self.emit("%s->setWordWrap(%s);" % (v, "true" if o["wordWrap"] else "false"))
        self.emit("%s->setTextElideMode(Qt::TextElideMode(%d));" % (v, o["elide"]))
        self.emit("%s->setSelectionBehavior(QAbstractItemView::SelectionBehavior(%d));" %
                  (v, o["selectionBehavior"]))
        self.emit("%s->setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy(%d));" % (v, o["hScrollPolicy"]))
        self.emit("%s->setVerticalScrollBarPolicy(Qt::ScrollBarPolicy(%d));" % (v, o["vScrollPolicy"]))
        self.emit("%s->setCornerButtonEnabled(%s);" % (v, "true" if o["cornerButton"] else "false"))
        if "corner" in o:
            self.emit("paintCorner(%s, %s);" % (v, self.picture(o["corner"])))
        for key, getter in (("hHeader", "horizontalHeader"), ("vHeader", "verticalHeader")):
            h = o[key]
            hv = "%s->%s()" % (v, getter)
            if not h["visible"]:
                self.emit("%s->hide();" % hv)
                continue
            if key == "hHeader":
                self.emit("%s->setFixedHeight(%d);" % (hv, h["geometry"][3]))
            else:
                self.emit("%s->setFixedWidth(%d);" % (hv, h["geometry"][2]))
            self.emit("%s->setMinimumSectionSize(%d);" % (hv, h["minimumSize"]))
            self.emit("%s->setDefaultSectionSize(%d);" % (hv, h["defaultSize"]))
            self.emit("%s->setDefaultAlignment(Qt::Alignment(%d));" % (hv, h["alignment"]))
            self.emit("%s->setHighlightSections(%s);" % (hv, "true" if h["highlight"] else "false"))
            self.emit("%s->setStretchLastSection(%s);" % (hv, "true" if h["stretchLast"] else "false"))
            if "palette" in h:
                self.emit("%s->setPalette(%s);" % (hv, self.palette(h["palette"])))
            if "font" in h:
                self.emit("%s->setFont(font(%s));" % (hv, lit(h["font"])))
            for i, size in enumerate(h.get("sizes", [])):
                if size != h["defaultSize"]:
                    self.emit("%s->resizeSection(%d, %d);" % (hv, i, size))
        for r in o["selectedRows"]:
            self.emit("%s->selectionModel()->select(%s->model()->index(%d, 0), "
                      "QItemSelectionModel::Select | QItemSelectionModel::Rows);" % (v, v, r))
        row, col = o["current"]
        if row >= 0:
            self.emit("%s->selectionModel()->setCurrentIndex(%s->model()->index(%d, %d), "
                      "QItemSelectionModel::NoUpdate);" % (v, v, row, col))
        if o["vScroll"] or o["hScroll"]:
            self.emit("scrollOnShow(%s, %d, %d);" % (v, o["hScroll"], o["vScroll"]))

    def source(self, root):
        body = self.lines
        out = ["// Written by generate.py from frame.json: regenerate, do not edit.",
               '#include "replica_frame.h"', "",
               "#include <QtWidgets>", "",
               "// Outside any namespace, as the resource's initialiser is.",
               "static void initResources() {", "    Q_INIT_RESOURCE(replica);", "}", "",
               "namespace replica {", "", "namespace {", "",
               "[[maybe_unused]] QFont font(const QString& text) {", "    QFont f;", "    f.fromString(text);",
               "    return f;", "}", ""]
        for i, colors in enumerate(self.palettes):
            out.append("const char* const kPalette%d[] = {%s};" %
                       (i, ", ".join('"%s"' % c for c in colors)))
        out += ["", "template <std::size_t N> QPalette palette(const char* const (&colors)[N]) {",
                "    QPalette p;", "    std::size_t i = 0;",
                "    for (int g = 0; g < 3; ++g)",
                "        for (int r = 0; r < QPalette::NColorRoles && i < N; ++r)",
                "            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),",
                "                       QColor(QLatin1String(colors[i++])));",
                "    return p;", "}", "",
                "struct Texts {", "    const char* const* at;", "    std::size_t size;", "};",
                "struct Table {", "    int rows, columns, firstRow;",
                "    Texts cells; // the rows on screen, row by row",
                "    Texts hText, vText;", "    const char* headerBackground;", "};", "",
                "template <std::size_t N> constexpr Texts texts(const char* const (&a)[N]) {",
                "    return {a, N};", "}", ""]
        for i, m in enumerate(self.models):
            cells = [c for row in m["cells"] for c in row]
            for name, items in (("Cells", cells), ("HText", m["hHeaderText"]),
                                ("VText", m["vHeaderText"])):
                out.append("const char* const k%s%d[] = {%s};" % (
                    name, i, ", ".join(cstr(c) for c in items) or "nullptr"))
            out.append("const Table kModel%d = {%d, %d, %d, texts(kCells%d), texts(kHText%d), "
                       "texts(kVText%d), %s};" % (
                           i, m["rows"], m["columns"], m["firstRow"], i, i, i,
                           cstr(m["headerBackground"]) if "headerBackground" in m else "nullptr"))
        out += MODEL.splitlines()
        out += ["} // namespace", "", "QWidget* buildFrame() {", "    initResources();"] + body
        if root.get("focus"):
            out.append("    if (auto* f = w1->findChild<QWidget*>(%s))" % lit(root["focus"]))
            out.append("        f->setFocus();")
        out += ["    return w1;", "}", "", "} // namespace replica", ""]
        return "\n".join(out)


BUTTONS = {"QPushButton", "QToolButton", "QCheckBox", "QRadioButton"}
KNOWN = BUTTONS | {"QLabel", "QComboBox", "QLineEdit", "QDateTimeEdit", "QTimeEdit", "QDateEdit",
                   "QTableView", "QGroupBox", "QMainWindow", "QMenuBar", "QFrame", "QWidget",
                   "QStackedWidget"}

MODEL = r'''
// The rows on screen hold their texts; the others are blank but counted, so the scroll bar
// is the program's.
class StaticModel : public QAbstractTableModel {
public:
    StaticModel(const Table& t, QObject* parent)
        : QAbstractTableModel(parent), t_(t) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : t_.rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : t_.columns;
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const std::size_t at = std::size_t(i.row() - t_.firstRow) * std::size_t(t_.columns) +
                               std::size_t(i.column());
        if (i.row() < t_.firstRow || at >= t_.cells.size)
            return {};
        return QString::fromUtf8(t_.cells.at[at]);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role == Qt::BackgroundRole && t_.headerBackground)
            return QBrush(QColor(QLatin1String(t_.headerBackground)));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return std::size_t(section) < t_.hText.size
                       ? QString::fromUtf8(t_.hText.at[section]) : QString();
        const std::size_t at = std::size_t(section - t_.firstRow);
        return section >= t_.firstRow && at < t_.vText.size
                   ? QString::fromUtf8(t_.vText.at[at]) : QString();
    }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

private:
    const Table& t_;
};

// The corner button painted as the program's was.
class CornerPicture : public QObject {
public:
    CornerPicture(const QPixmap& picture, QObject* parent) : QObject(parent), picture_(picture) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        QPainter(static_cast<QWidget*>(watched)).drawPixmap(0, 0, picture_);
        return true;
    }

private:
    QPixmap picture_;
};

[[maybe_unused]] void paintCorner(QTableView* view, const QPixmap& picture) {
    if (auto* corner = view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(new CornerPicture(picture, corner));
}

// A scroll position holds once the view has its size, at its first show.
[[maybe_unused]] void scrollOnShow(QAbstractScrollArea* view, int h, int v) {
    QTimer::singleShot(0, view, [view, h, v] {
        view->horizontalScrollBar()->setValue(h);
        view->verticalScrollBar()->setValue(v);
    });
}
'''


def main():
    with open(os.path.join(HERE, "frame.json"), encoding="utf-8") as f:
        root = json.load(f)
    w = Writer()
    w.widget(root, None)
    source = os.path.join(HERE, "replica_frame.cpp")
    with open(source, "w", encoding="utf-8") as f:
        f.write(w.source(root))
    # In the repository's own layout, where the tool is at hand.
    if shutil.which("clang-format"):
        subprocess.check_call(["clang-format", "-i", source])
    with open(os.path.join(HERE, "replica.qrc"), "w", encoding="utf-8") as f:
        f.write('<RCC>\n<qresource prefix="/replica">\n%s</qresource>\n</RCC>\n' %
                "".join("    <file>%s</file>\n" % p for p in sorted(w.pictures)))


if __name__ == "__main__":
    sys.exit(main())
