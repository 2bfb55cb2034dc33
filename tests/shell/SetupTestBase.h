#pragma once
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A set-up window's test: a fresh database at the current schema as the data module's, empty settings in
// memory, the prompt's answers, and an administrator logged in.
class SetupTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenCurrentSchema(dm, dir.path());
        MemIni = std::make_unique<TKeltroMemIniFile>();
        AppFolder = ProgramDir() + "/"; // the installation's settings
        IsAdmin = true;
        WorkerRights = TSecRights{};
    }
    void TearDown() override
    {
        MemIni.reset();
        IsAdmin = false;
        frmDM = nullptr;
    }

    void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A check box toggled from the keyboard (its caption may not lie under the middle of a wide box).
    void Toggle(QAbstractButton *box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        return GivenValue(dm.co, sql, values);
    }
    int Count(const QString &sql, const QVariantList &values = {}) { return Value(sql, values).toInt(); }

    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
};
