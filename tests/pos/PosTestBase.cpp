#include "tests/pos/PosTestBase.h"
#include "data/Connection.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/support/TestSupport.h"
#include <QSqlQuery>

void PosTestBase::SetUp()
{
    AppFolder = ProgramDir() + QLatin1Char('/');
    OpenCurrentSchema(dm, dir.path());
    Prefs = std::make_unique<TPrefs>();
}

void PosTestBase::TearDown()
{
    Prefs.reset();
    frmDM = nullptr;
}

QVariant PosTestBase::Value(const QString &sql, const QVariantList &values)
{
    return dm.co.SelectValue(sql, values);
}

int PosTestBase::NewItem(const QString &name, const char *sale, const char *purchase, const char *stock,
                         const char *comps)
{
    QSqlQuery q = dm.co.Run(
        QStringLiteral("insert into Item (name, issaleitem, ispurchaseitem, isstockitem, "
                       "hascomps) values (?, ?, ?, ?, ?) returning itemid"),
        {name, QLatin1String(sale), QLatin1String(purchase), QLatin1String(stock), QLatin1String(comps)});
    q.next();
    return q.value(0).toInt();
}
