#include "shell/MessagePrompt.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// The clock-in and till questions are answered with Yes and No; the other confirmations with OK and Cancel.
TEST(MessagePromptTest, QuestionsShowTheirOwnButtonsAndGiveTheAnswer)
{
    TMessagePrompt prompt;
    const struct
    {
        const char *name;
        bool (TMessagePrompt::*ask)(const QString &);
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton click;
        bool answer;
    } cases[] = {
        {"yes", &TMessagePrompt::AskYesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, true},
        {"no", &TMessagePrompt::AskYesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, false},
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
        EXPECT_EQ((prompt.*c.ask)(QStringLiteral("admin, Would you like to clock out?")), c.answer);
        EXPECT_EQ(shown, c.buttons);
    }
}

} // namespace
