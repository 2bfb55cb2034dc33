#pragma once
#include "data/controls/ListPage.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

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
