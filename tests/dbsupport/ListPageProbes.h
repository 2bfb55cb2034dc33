#pragma once
#include "data/controls/ListPage.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

// What the tests of list pages read off a page and do on it as a user.

// The captions of the page's bottom buttons from left to right.
inline QStringList ListPageButtons(QWidget *Page, const char *Bar = "pnlButtons")
{
    QList<TKeltroButton *> buttons =
        Page->findChild<QWidget *>(QLatin1String(Bar))->findChildren<TKeltroButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList captions;
    for (TKeltroButton *b : buttons)
        captions.append(b->text());
    return captions;
}

inline QStringList GridTitles(QAbstractItemView *Grid)
{
    QStringList titles;
    QAbstractItemModel *model = Grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    return titles;
}

// Types Text into the cell (Row, Column) of Grid as a user does: the cell's editor opens, its text is
// replaced key by key, and Enter is pressed in it. The grid's window must be active.
inline void TypeIntoCell(QAbstractItemView *Grid, int Row, int Column, const QString &Text)
{
    const QModelIndex cell = Grid->model()->index(Row, Column);
    Grid->setFocus();
    Grid->setCurrentIndex(cell);
    Grid->edit(cell);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != Grid && Grid->isAncestorOf(editor)) << "the cell's editor has the focus";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, Text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // what the delegate leaves to the event loop
}

// Clicks the page's button Name.
inline void ClickButton(QWidget *Page, const char *Name)
{
    QTest::mouseClick(Page->findChild<TKeltroButton *>(QLatin1String(Name)), Qt::LeftButton);
}

// Clicks Delete and answers a question Yes or No; the question's text, empty when none came.
inline QString ClickDelete(QWidget *Page, bool Yes)
{
    QString text;
    QTimer::singleShot(20, [&text, Yes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(Yes ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    });
    ClickButton(Page, "btnDelete");
    QTest::qWait(40); // the timer has run, also when no question came
    return text;
}
