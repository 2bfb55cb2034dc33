#include "data/Prefs.h"
#include "pos/orders/AskForPrice.h"
#include "pos/orders/ChooseItemQty.h"
#include "pos/orders/TransferOrder.h"
#include "reports/endofday/BeginCash.h"
#include "tests/reports/DrawerTestBase.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest/QTest>
#include <functional>

namespace {

class OneBoxDialogsTest : public DrawerTestBase
{
};

} // namespace

// The dialogs of one box open in it with its text selected: digits typed at once replace the text shown and
// Enter confirms them (not the old value through OK, which took the focus before).
TEST_P(OneBoxDialogsTest, DigitsTypedAtOnceAndEnterAreTheValueTaken)
{
    Prefs->ShowChooseItemQty = true;
    const int order = Order(1, "2.50", "2.50");
    const int line = Line(order, Item(QStringLiteral("Cola"), QStringLiteral("1001")), 1, "2.50");
    // Change Price is a command of an open order.
    Exec(QStringLiteral("update SOrder set status = 0 where orderid = ?"), {order});
    QString table;
    const struct
    {
        const char *Name;
        const char *Box;
        std::function<QString()> Open; // shows the dialog; the value it took
        const char *Typed;
        QString Expected;
    } cases[] = {
        {"Change Price", "edtPrice",
         [&] {
             EXPECT_TRUE(AskLinePrice(line));
             return MoneyValue(
                        Value(QStringLiteral("select price from MenuItem where menuitemid = ?"), {line}))
                 .toText();
         },
         "4", QStringLiteral("4")},
        {"the item quantity", "edtQty", [] { return QString::number(AskItemQuantity(2).value_or(0)); }, "3",
         QStringLiteral("3")},
        {"Transfer Order", "edtTable",
         [&] {
             EXPECT_TRUE(AskDestinationTable(table));
             return table;
         },
         "12", QStringLiteral("12")},
        {"Enter Cash", "edtCount",
         [&] {
             EXPECT_TRUE(EnterBeginCash());
             return MoneyValue(Value(QStringLiteral("select zbegin from ZMediaCount"))).toText();
         },
         "150", QStringLiteral("150")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString focused;
        OnNextModal([&](QWidget *Modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Modal));
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            focused = focus->objectName();
            TypeAtFocus(QLatin1String(c.Typed), false);
            SaveRendering(QStringLiteral("reports-one-box-%1").arg(&c - cases), Modal);
            TypeAtFocus(QString());
            if (Modal->isVisible()) static_cast<QDialog *>(Modal)->reject(); // Enter took nothing
        });
        EXPECT_EQ(c.Open(), c.Expected);
        EXPECT_EQ(focused, QLatin1String(c.Box)) << "the box has the focus, not OK";
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

KELTRO_DB_TESTS(OneBoxDialogsTest);
