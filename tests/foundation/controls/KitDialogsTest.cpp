/*
 * Runs two modal dialogs with simulated clicks and keys and checks the result each returns. Each
 * answer is queued with OnNextModal before exec(), because exec() does not return until the dialog
 * closes. The expectations read between runs cover titles, panel roles and the default button.
 */
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/POSDlg.h"
#include "foundation/controls/Tip.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(KitDialogs, TipAnswersYesOrNo)
{
    for (TModalResult answer : {mrYes, mrNo}) {
        TfrmTip tip;
        EXPECT_EQ(tip.windowTitle(), "Ask");
        EXPECT_EQ(tip.chkDontShow->text(), "Dont show me this message again");
        EXPECT_EQ(tip.findChild<QLabel *>("lblMessage"), tip.lblMessage);
        OnNextModal(
            [&](QWidget *) { QTest::mouseClick(answer == mrYes ? tip.btnYes : tip.btnNo, Qt::LeftButton); });
        EXPECT_EQ(tip.exec(), answer);
    }
}

TEST(KitDialogs, EntryDialogBaseClosesWithOkOnEnter)
{
    TfrmPOSDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Custom POS Dialog");
    EXPECT_EQ(dialog.pnlHeader->Role(), "header");
    EXPECT_EQ(dialog.pnlDetails->Role(), "details");
    EXPECT_EQ(dialog.pnlButtons->Role(), "bottombuttons");
    EXPECT_TRUE(dialog.btnOK->Default());
    // A field of the dialog built on it, as the serial-number dialog has.
    auto *field = new QLineEdit(dialog.pnlDetails);
    // Return goes to the field and not to the button, so mrOk shows that the key reaches the
    // default button.
    OnNextModal([&](QWidget *) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), mrOk);
    // The same dialog runs again, so mrCancel also shows that the earlier mrOk does not linger.
    OnNextModal([&](QWidget *) { QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), mrCancel);
}
