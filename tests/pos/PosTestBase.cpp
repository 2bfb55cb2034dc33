/*
 * Prepares and clears what a window test shares: the open database, the preferences, the current
 * stock location and the stock journal.
 */
#include "tests/pos/PosTestBase.h"
#include "data/Connection.h"
#include "foundation/system/AppFolder.h"
#include "logic/InvChange.h"
#include "logic/WorkStation.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>

void PosTestBase::SetUp()
{
    AppFolder = ProgramDir() + QLatin1Char('/');
    OpenCurrentSchema(dm, dir.path());
    Prefs = std::make_unique<TPrefs>();
    CurrentStockLocID = 1;
    // The journal is given the connection, so the schema must be open by now.
    RegisterStockJournal(dm.co); // as the start-up makes it
}

void PosTestBase::TearDown()
{
    // The journal goes while the data module it was registered with still exists, as dm is
    // destroyed only after TearDown.
    FreeStockJournal();
    Prefs.reset();
    frmDM = nullptr;
}

QVariant PosTestBase::Value(const QString &sql, const QVariantList &values)
{
    return GivenValue(dm.co, sql, values);
}

int PosTestBase::NewItem(const QString &name, const char *sale, const char *purchase, const char *stock,
                         const char *comps)
{
    QSqlQuery q = dm.co.Run(
        QStringLiteral("insert into Item (name, issaleitem, ispurchaseitem, isstockitem, "
                       "hascomps) values (?, ?, ?, ?, ?) returning itemid"),
        {name, QLatin1String(sale), QLatin1String(purchase), QLatin1String(stock), QLatin1String(comps)});
    // The returned key is in the first row, and a query stands before that row until next is
    // called.
    q.next();
    return q.value(0).toInt();
}

std::pair<QString, QString> PosTestBase::ClickAndAnswer(QAbstractButton *Button, bool Yes)
{
    std::pair<QString, QString> box;
    // The handler is set before the click, because the click does not return until the modal box
    // is closed.
    OnNextModal([&box, Yes](QWidget *modal) {
        auto *message = static_cast<QMessageBox *>(modal);
        box = {message->windowTitle(), message->text()};
        message->button(Yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(Button, Qt::LeftButton);
    return box;
}
