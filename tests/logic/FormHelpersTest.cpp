#include "foundation/system/FileHelpers.h"
#include "logic/FormHelpers.h"
#include <gtest/gtest.h>

namespace {

TEST(FormHelpers, StripLocalComputerPrefixOnlyForThisComputer)
{
    const QString me = GetLocalComputerName();
    const struct
    {
        QString path, expected;
    } cases[] = {
        {"\\\\" + me + "\\BillPrinter", "BillPrinter"},
        {"\\\\" + me.toUpper() + "\\BillPrinter", "BillPrinter"},
        {"\\\\" + me.toLower() + "\\BillPrinter", "BillPrinter"},
        {"\\\\other-host\\BillPrinter", "\\\\other-host\\BillPrinter"},
        {"\\\\" + me + "BillPrinter", "\\\\" + me + "BillPrinter"},
        {"BillPrinter", "BillPrinter"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripLocalComputerPrefix(c.path), c.expected) << c.path.toStdString();
}

} // namespace
