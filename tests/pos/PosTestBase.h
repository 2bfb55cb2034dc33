#pragma once
#include "data/DM.h"
#include "data/Prefs.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QAbstractButton;
class QWidget;

// A test of the point of sale's windows on the data module connected to a fresh database at the current
// schema, with default settings and the stock journal at stock location 1.
class PosTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QVariant Value(const QString &sql, const QVariantList &values = {});
    // A new item with the given flags (issaleitem, ispurchaseitem, isstockitem, hascomps); its key.
    int NewItem(const QString &name, const char *sale, const char *purchase, const char *stock,
                const char *comps = "F");

    // Clicks Button and answers the message box it shows with Yes or No; the box's caption and text.
    std::pair<QString, QString> ClickAndAnswer(QAbstractButton *Button, bool Yes);

    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
};
