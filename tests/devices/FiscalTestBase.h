#pragma once
#include "devices/fiscal/POSFiscPrinter.h"
#include "foundation/system/AppFolder.h"
#include "tests/devices/POSPrinterTestBase.h"
#include <QFile>

// The bill printer with its fiscal drivers, and the installation's fiscal values beside the program.
class FiscalTest : public POSPrinterTest
{
protected:
    void SetUp() override
    {
        POSPrinterTest::SetUp();
        QFile installation(AppFolder + QStringLiteral("installation.ini"));
        ASSERT_TRUE(installation.open(QIODevice::WriteOnly));
        installation.write("[Installation]\nFiscalAdminPassword=740258\nFiscalOperatorPassword=592617\n"
                           "FPrintToolPath=tools/fprint\n");
    }
};

// A line's tax data as the bill renderer sends it.
inline TItemRec Vat(int VatId)
{
    TItemRec item;
    item.VatId = VatId;
    return item;
}

inline Money Amount(const char16_t *Text)
{
    return Money::fromText(Text);
}
