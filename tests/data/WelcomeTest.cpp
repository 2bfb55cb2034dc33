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
