#include "data/Welcome.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The "Don't show" choice is stored as soon as it is clicked, and a note switched off is not shown again.
TEST(Welcome, DontShowIsStoredAtOnceAndKeepsTheNoteAway)
{
    MemIni = std::make_unique<TKeltroMemIniFile>();
    WelcomeDontShow = false;
    bool storedBeforeClosing = false;
    OnNextModal([&](QWidget *modal) {
        QTest::mouseClick(modal->findChild<QCheckBox *>(QStringLiteral("chkDontShow")), Qt::LeftButton);
        storedBeforeClosing = MemIni->ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false);
        QTest::mouseClick(modal->findChild<TKeltroButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        if (modal->isVisible()) static_cast<QDialog *>(modal)->reject();
    });
    ShowWelcome();
    EXPECT_TRUE(storedBeforeClosing);
    EXPECT_TRUE(WelcomeDontShow);
    EXPECT_NE(MemIni->ReadInteger(QStringLiteral("frmWelcome"), QStringLiteral("Width"), 0), 0);

    bool shownAgain = false;
    QTimer guard; // closes the note should it come, and goes with this test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shownAgain = true;
            modal->reject();
        }
    });
    guard.start(0);
    ShowWelcome();
    EXPECT_FALSE(shownAgain);
    MemIni.reset();
    WelcomeDontShow = false;
}

// The note is for the first start: once read, even without its box ticked, it does not come again.
TEST(Welcome, ShowsOnceEvenWithoutTheBoxTicked)
{
    MemIni = std::make_unique<TKeltroMemIniFile>();
    WelcomeDontShow = false;
    int shown = 0;
    QTimer answer; // answers the note whenever it comes
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++shown;
            modal->accept();
        }
    });
    answer.start(10);
    ShowWelcome();
    ShowWelcome();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(MemIni->ReadBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), false));
    MemIni.reset();
    WelcomeDontShow = false;
}
