/*
 * Checks that a dialog's position, size and window state survive a trip through the settings held
 * in MemIni, and that a modal dialog reports how it was closed. Each test builds dialogs with one
 * known geometry, passes them to SaveFormPlacement or ShowPlacedForm, then compares the stored
 * values or the widget. The object name is the settings section, so it decides which dialogs share
 * a placement.
 */
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/support/TestSupport.h"
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct FormPlacement : ::testing::Test
{
    void SetUp() override { MemIni = std::make_unique<TKeltroMemIniFile>(); }
    void TearDown() override { MemIni.reset(); }

    // The caller owns the parentless dialog. Its geometry differs from the one stored below in
    // every value, so a restored edge cannot pass for a default.
    static QDialog *dialog(const QString &name)
    {
        auto *d = new QDialog;
        d->setObjectName(name);
        d->setGeometry(40, 50, 300, 200);
        return d;
    }
};

TEST_F(FormPlacement, IsKeptPerFormNameAndZeroCountsAsNotStored)
{
    QDialog *login = dialog(QStringLiteral("frmLogin"));
    login->setGeometry(0, 120, 420, 260);
    // With true the form is deleted before the save returns, so a unique_ptr here would delete it
    // twice.
    QPointer<QDialog> watched(login);
    SaveFormPlacement(login, true);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(MemIni->ReadInteger("frmLogin", "Left", -1), 0);
    EXPECT_EQ(MemIni->ReadInteger("frmLogin", "Width", -1), 420);
    EXPECT_EQ(MemIni->ReadInteger("frmLogin", "WindState", -1), 0);
    EXPECT_EQ(MemIni->ReadInteger("frmOther", "Width", -1), -1);

    // Left 0 is never applied: the form keeps its designed left edge; the rest comes back.
    std::unique_ptr<QDialog> again(dialog(QStringLiteral("frmLogin")));
    ShowPlacedForm(again.get(), false, true);
    EXPECT_EQ(again->x(), 40);
    EXPECT_EQ(again->y(), 120);
    EXPECT_EQ(again->size(), QSize(420, 260));

    // Another form's placement is its own.
    std::unique_ptr<QDialog> other(dialog(QStringLiteral("frmOther")));
    ShowPlacedForm(other.get(), false, true);
    EXPECT_EQ(other->geometry(), QRect(40, 50, 300, 200));
}

TEST_F(FormPlacement, StoredWindowStateIsAlwaysApplied)
{
    MemIni->WriteInteger("frmPropSettings", "WindState", 2);
    std::unique_ptr<QDialog> d(dialog(QStringLiteral("frmPropSettings")));
    ShowPlacedForm(d.get(), false, true);
    EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
    // With false the form is only hidden, and the unique_ptr still frees it.
    SaveFormPlacement(d.get(), false);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(MemIni->ReadInteger("frmPropSettings", "WindState", -1), 2);
}

TEST_F(FormPlacement, ModalFormAnswersTrueOnlyForOk)
{
    struct Case
    {
        const char *name;
        std::function<void(QDialog *)> close;
        bool expected;
    };
    const Case cases[] = {
        {"OK", [](QDialog *d) { d->accept(); }, true},
        {"Cancel", [](QDialog *d) { d->reject(); }, false},
        {"close box", [](QDialog *d) { d->close(); }, false},
    };
    for (const Case &c : cases)
    {
        std::unique_ptr<QDialog> d(dialog(QStringLiteral("frmAsk")));
        // Must be set first: the modal call returns only once the dialog is closed.
        OnNextModal([&](QWidget *modal) { c.close(qobject_cast<QDialog *>(modal)); });
        EXPECT_EQ(ShowPlacedForm(d.get(), true, false), c.expected) << c.name;
    }
}

} // namespace
