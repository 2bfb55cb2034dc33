// Inserts rows into the table Item of a database on the test server through a Dataset, for the tests of keys
// drawn by several workstations at once. Usage: data_probe <database path on the server> <rows>. The server,
// user and password come from the KELTRO_TEST_FB_* variables. Prints each new key on a line of its own.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sequence.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    try {
        Connection co;
        co.Database = QString::fromLocal8Bit(argv[1]);
        co.HostName = qEnvironmentVariable("KELTRO_TEST_FB_HOST");
        co.Port = qEnvironmentVariableIntValue("KELTRO_TEST_FB_PORT");
        co.User = qEnvironmentVariable("KELTRO_TEST_FB_USER");
        co.Password = qEnvironmentVariable("KELTRO_TEST_FB_PASSWORD");
        co.Connect();
        Sequence seq(co, QStringLiteral("GEN_ITEMID"));
        Dataset items(co);
        items.SetSQL(QStringLiteral("select * from Item where itemid = -1"));
        items.UpdateTable = QStringLiteral("Item");
        items.SetSequence(&seq, QStringLiteral("itemid"));
        items.Open();
        const int rows = QByteArray(argv[2]).toInt();
        for (int i = 0; i < rows; ++i) {
            items.Append();
            items.FieldByName("name").SetAsString(
                QStringLiteral("probe %1").arg(QCoreApplication::applicationPid()));
            items.Post();
            std::printf("%d\n", items.FieldByName("itemid").AsInteger());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
