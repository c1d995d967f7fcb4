/*
 * Builds the main window and its dialogs and checks the accessible names of their controls. One
 * test walks all the windows and collects the controls whose name is empty; the other compares
 * chosen controls with the name expected from a caption, hint, label or tab. Both get the windows
 * from main(), which builds them at its first call and keeps them, so a test must not change what
 * the next one reads.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "app/entry.h"
#include "app/mainwin.h"
#include "support/buildwindows.h"
#include "support/mainwinfixture.h"

// Screen readers and test tools find every control of the program by a name a person reads.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasAName();
    void namesComeFromCaptionsAndLabels_data();
    void namesComeFromCaptionsAndLabels();

private:
    // Empty until main() is first called, then kept for the remaining tests and data rows. It goes
    // with the test object, which QTEST_MAIN destroys before the application object that widgets
    // need.
    std::unique_ptr<kx::test::MainWinFixture> fixture_;

    TMainWin& main() {
        if (!fixture_) {
            fixture_ = std::make_unique<kx::test::MainWinFixture>(QDate(2024, 3, 15), QTime(9, 5));
            TMainWin& w = fixture_->make();
            kx::nameWindows(w);
            // The other windows are named as they are built.
            kx::test::buildWindows(w);
        }
        return *fixture_->w;
    }
};

void TestAccessibility::everyControlHasAName() {
    TMainWin& w = main();
    QList<QWidget*> windows{&w};
    for (QObject* child : w.children())
        if (auto* dialog = qobject_cast<QDialog*>(child))
            windows << dialog;
    // The main window and nine dialogs. Without this count a dialog that was not built, or is not
    // a direct child of the main window, would be left out of the check unnoticed.
    QCOMPARE(windows.size(), 10);
    QStringList unnamed;
    for (QWidget* window : windows)
        for (QWidget* c : window->findChildren<QWidget*>()) {
            // The parts of another control (a box's line edit and list, a view's headers)
            // and the toolkit's own helpers are named through their owner.
            bool inner = c->objectName().startsWith(QLatin1String("qt_"));
            // Climbs from the control to the window being checked. findChildren() on the main
            // window also returns what is inside its dialogs; the isWindow() test drops those
            // here, and they are checked when the loop reaches the dialog itself.
            for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
                inner = inner || qobject_cast<QComboBox*>(p) ||
                        qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
                        p->isWindow();
            if (inner)
                continue;
            // Only these kinds need a name here; labels, panels and other plain widgets are passed
            // over.
            const bool control =
                qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                qobject_cast<QAbstractItemView*>(c) || qobject_cast<QPlainTextEdit*>(c);
            // Collected rather than failed at once, so a single run lists every nameless control,
            // in the form "Tsettings/Edit1 QLineEdit".
            if (control && c->accessibleName().isEmpty())
                unnamed << window->objectName() + QLatin1Char('/') + c->objectName() +
                               QLatin1Char(' ') + QString::fromLatin1(c->metaObject()->className());
        }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestAccessibility::namesComeFromCaptionsAndLabels_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("button caption without its accelerator") << "BitBtn1"
                                                            << "Добавить";
    QTest::newRow("picture-only button by its hint") << "BitBtn18"
                                                     << "Переместить выбранную запись вверх.";
    QTest::newRow("price field by its label") << "Edit3"
                                              << "Цена";
    QTest::newRow("purchase box by its label") << "ComboBox1"
                                               << "Покупка";
    // The part before the slash can be a panel of the main window as well as a dialog. It is
    // needed because several controls share the name Edit1.
    QTest::newRow("amount field by its label") << "Panel4/Edit1"
                                               << "Сумма";
    QTest::newRow("grid by its page") << "StringGrid3"
                                      << "2. Доходы";
    QTest::newRow("field under its label") << "Tenter/Edit1"
                                           << "Для входа введите пароль";
    QTest::newRow("box on a tab of a dialog") << "Tsettings/ComboBox3"
                                              << "Валюта";
    // With no label to take a name from, the caption of the tab serves.
    QTest::newRow("field on a tab without a label") << "Tsettings/Edit1"
                                                    << "Защита";
}

void TestAccessibility::namesComeFromCaptionsAndLabels() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    // "Window/Control" looks inside one of the dialogs.
    QWidget* scope = &main();
    if (control.contains(QLatin1Char('/'))) {
        // "Tsettings/ComboBox3" gives the scope "Tsettings" here, and the next line leaves
        // "ComboBox3" as the control to find in it.
        scope = main().findChild<QWidget*>(control.section(QLatin1Char('/'), 0, 0));
        control = control.section(QLatin1Char('/'), 1);
    }
    // Checked before use, since findChild() returns null for an unknown name.
    QVERIFY(scope);
    auto* w = scope->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->accessibleName(), name);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
