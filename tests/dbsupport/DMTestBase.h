#pragma once
#include "data/DM.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A test of the main data module frmDM connected to its own copy of a database built from the schema scripts,
// once embedded and once through the test server. The program folder is a temporary one whose installation
// settings carry the test server's password, and the data folder is another one.
class DMTestBase : public ::testing::TestWithParam<Where>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the database by a copy of the one at Version and connects frmDM to it.
    void UseDatabase(int Version);
    QVariant Value(const QString &sql, const QVariantList &values = {});
    void Exec(const QString &sql, const QVariantList &values = {});
    // Runs Work on Stations threads at once, each a workstation with a connection of its own to this test's
    // database; gives the error of each station, empty where it had none.
    std::vector<std::string> RunWorkstations(int Stations,
                                             const std::function<void(Connection &co, int Station)> &Work);

    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    std::unique_ptr<TestDatabase> place; // where the database lives and how it is reached
    QString Path;                        // the database file as the program opens it
    std::unique_ptr<TfrmDM> dm;
    TestPrompt prompt;

private:
    QString m_savedAppFolder;
};

