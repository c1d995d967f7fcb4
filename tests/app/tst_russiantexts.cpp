#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

#include <functional>

#include "app/errorwin.h" // RealModal keeps a pointer to it
#include "app/realmodal.h"
#include "app/russiantexts.h"

// Qt's standard texts in Russian: the buttons of the program's questions and the context menu
// of an edit field. (The error report's "OK" is "OK" in Russian too.) The tests run under the C
// locale, so nothing here comes from the user's language.

class TestRussianTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void question();
    void editContextMenu();
    void folderChooserTypes();
};

void TestRussianTexts::initTestCase() {
    QVERIFY(kx::installRussianQtTexts(*qApp));
}

void TestRussianTexts::question() {
    RealModal modal;
    // The timer only reads the box and closes it; the checks run here, after the question
    // returned. A box that never shows up ends the wait after a few tries instead of hanging.
    bool sawBox = false;
    QStringList texts;
    QObject scope; // pending tries die with the test
    std::function<void(int)> look = [&](int triesLeft) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                QTimer::singleShot(50, &scope, [&look, triesLeft] { look(triesLeft - 1); });
            else if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        sawBox = true;
        for (QAbstractButton* b : box->findChild<QDialogButtonBox*>()->buttons())
            texts << b->text();
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->reject();
    };
    QTimer::singleShot(0, &scope, [&look] { look(100); });
    const bool yes = modal.askYesNo(QStringLiteral("Сохранить изменения в таблице расходов?"),
                                    QStringLiteral("Сохранение"));
    QVERIFY2(sawBox, "the question showed no message box");
    QVERIFY(!yes);
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет")}));
}

void TestRussianTexts::editContextMenu() {
    QLineEdit edit(QStringLiteral("текст"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(texts, (QStringList{QStringLiteral("&Отменить действие"),
                                 QStringLiteral("&Повторить действие"), QStringLiteral("&Вырезать"),
                                 QStringLiteral("&Копировать"), QStringLiteral("В&ставить"),
                                 QStringLiteral("Удалить"), QStringLiteral("Выделить всё")}));
}

// The folder chooser lists folders only, each with its type.
void TestRussianTexts::folderChooserTypes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Счета"));
    QVERIFY(QDir().mkdir(path));
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(path)), QStringLiteral("Папка"));
}

QTEST_MAIN(TestRussianTexts)
#include "tst_russiantexts.moc"
