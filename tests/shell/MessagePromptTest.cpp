#include "shell/MessagePrompt.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

// A question with its own caption shows it; without one the box carries the program's name.
TEST(MessagePromptTest, YesNoQuestionShowsItsCaption)
{
    TMessagePrompt prompt;
    for (const QString &caption : {QStringLiteral("Confirmation"), QString()}) {
        QString shown;
        OnNextModal([&](QWidget *modal) {
            shown = modal->windowTitle();
            static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(prompt.AskYesNo(caption, QStringLiteral("Do you wish to check out with due balance?")));
        EXPECT_EQ(shown, caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    }
}

} // namespace
