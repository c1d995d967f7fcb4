#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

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
};

void TestRussianTexts::initTestCase() {
    QVERIFY(kx::installRussianQtTexts(*qApp));
}

void TestRussianTexts::question() {
    RealModal modal;
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* b : box->findChild<QDialogButtonBox*>()->buttons())
            texts << b->text();
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!modal.askYesNo(QStringLiteral("Сохранить изменения в таблице расходов?"),
                            QStringLiteral("Сохранение")));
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

QTEST_MAIN(TestRussianTexts)
#include "tst_russiantexts.moc"
