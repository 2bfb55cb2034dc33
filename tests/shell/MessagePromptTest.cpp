#include "shell/MessagePrompt.h"
#include "foundation/controls/KeltroButton.h"
#include "shell/DlgYesNo.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The clock-in and till questions are answered with Yes and No; the other confirmations with OK and Cancel.
TEST(MessagePromptTest, QuestionsShowTheirOwnButtonsAndGiveTheAnswer)
{
    TMessagePrompt prompt;
    const auto yesNo = [](TMessagePrompt &p, const QString &text) { return p.AskYesNo(QString(), text); };
    const struct
    {
        const char *name;
        std::function<bool(TMessagePrompt &, const QString &)> ask;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton click;
        bool answer;
    } cases[] = {
        {"yes", yesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, true},
        {"no", yesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, false},
        {"ok", &TMessagePrompt::Confirm, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, true},
        {"cancel", &TMessagePrompt::Confirm, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButtons shown;
        OnNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            shown = box->standardButtons();
            box->button(c.click)->click();
        });
        EXPECT_EQ(c.ask(prompt, QStringLiteral("admin, Would you like to clock out?")), c.answer);
        EXPECT_EQ(shown, c.buttons);
    }
}

// A question with its own caption comes in the question window: the caption is its title and header, "Yes"
// the default; without a caption a plain box carries the program's name.
TEST(MessagePromptTest, YesNoQuestionWithCaptionComesInTheQuestionWindow)
{
    TMessagePrompt prompt;
    const QString question = QStringLiteral("There is unprocessed credit card payment for this order.\n"
                                            "Do you want to process it right now?");
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        OnNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmDlgYesNo *>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Confirmation"));
            EXPECT_EQ(dialog->lblHeader->text(), QStringLiteral("Confirmation"));
            EXPECT_EQ(dialog->lblQuestion->text(), question);
            EXPECT_EQ(dialog->btnOK->text(), QStringLiteral("Yes"));
            EXPECT_EQ(dialog->btnCancel->text(), QStringLiteral("No"));
            EXPECT_TRUE(dialog->btnOK->Default());
            if (yes) SaveRendering(QStringLiteral("question-window"), dialog);
            (yes ? dialog->btnOK : dialog->btnCancel)->Click();
        });
        EXPECT_EQ(prompt.AskYesNo(QStringLiteral("Confirmation"), question), yes);
    }
    // Closing the window is no agreement.
    OnNextModal([](QWidget *modal) { modal->close(); });
    EXPECT_FALSE(prompt.AskYesNo(QStringLiteral("Confirmation"), question));

    QString shown;
    OnNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_TRUE(box);
        shown = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(prompt.AskYesNo(QString(), QStringLiteral("Do you wish to check out with due balance?")));
    EXPECT_EQ(shown, QApplication::applicationDisplayName());
}

// A warning question comes in a message box with its caption, the warning icon, and Yes and No.
TEST(MessagePromptTest, WarningQuestionHasItsCaptionAndTheWarningIcon)
{
    TMessagePrompt prompt;
    const QString question = QStringLiteral("Delete worker \"carl\"?");
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        OnNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Warning"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->text(), question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            if (yes) SaveRendering(QStringLiteral("warning-question"), box);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(prompt.AskWarning(QStringLiteral("Warning"), question), yes);
    }
}

// A question before a step hard to undo has No as its default button: Enter pressed by reflex agrees to
// nothing, in a warning box as in a plain one.
TEST(MessagePromptTest, QuestionWithDefaultNoTakesEnterAsNo)
{
    TMessagePrompt prompt;
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> ask;
        QMessageBox::Icon icon;
    } cases[] = {
        {"warning",
         [&](const QString &q) { return prompt.AskWarningDefaultNo(QStringLiteral("Warning"), q); },
         QMessageBox::Warning},
        {"plain", [&](const QString &q) { return prompt.AskYesNoDefaultNo(q); }, QMessageBox::Question},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OnNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) box->button(QMessageBox::Yes)->click(); // Enter did nothing: fail, not hang
        });
        EXPECT_FALSE(c.ask(QStringLiteral("The goods of receiving voucher 3 were already received. Receive "
                                          "them again?")));
    }
}

} // namespace
