#pragma once
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/DMTestBase.h"

// A test of documents built from templates: the database of DMTestBase, the settings in memory (MemIni) with
// nothing in them, the settings globals at their defaults and the preferences, all put away at the end.
class DocumentTestBase : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        ResetSettingsGlobals();
        SetCurrencyPrecision(MoneyFormat);
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
    }
    void TearDown() override
    {
        Prefs.reset();
        MemIni.reset();
        ResetSettingsGlobals();
        DMTestBase::TearDown();
    }
    void SetProp(const char *Key, const QString &Value)
    {
        MemIni->WriteString(QStringLiteral("PropSettings"), QLatin1String(Key), Value);
    }
};
