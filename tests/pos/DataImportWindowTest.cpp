#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/KeltroButton.h"
#include "pos/catalog/DataImport.h"
#include "tests/pos/PosTestBase.h"
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using DataImportWindowTest = PosTestBase;

} // namespace

// The columns come in the caller's order with the caller's ticks; Cancel in the file dialog keeps the window
// open with nothing imported; a file imported through the window is told with its count and closes it.
TEST_F(DataImportWindowTest, ColumnsAsGivenCancelKeepsTheWindowAndAnImportIsTold)
{
    TCheckBoxListItems columns;
    columns.AddChecked(QStringLiteral("Name:"), QStringLiteral("name"), true);
    columns.AddChecked(QStringLiteral("Code:"), QStringLiteral("code"), false);
    columns.AddChecked(QStringLiteral("Price:"), QStringLiteral("price"), true);
    TfrmDataImport window(QStringLiteral("Item"), columns);
    window.show();
    QStringList shown;
    for (const QCheckBox *box : window.clbColumns->CheckBoxes())
        shown << box->text() + (box->isChecked() ? QStringLiteral("=on") : QStringLiteral("=off"));
    EXPECT_EQ(shown, QStringList({"Name:=on", "Code:=off", "Price:=on"}));
    SaveRendering(QStringLiteral("pos-data-import"), &window);

    const int before = Value(QStringLiteral("select count(*) from Item")).toInt();
    bool offered = false;
    OnNextModal([&](QWidget *Modal) {
        offered = qobject_cast<QFileDialog *>(Modal) != nullptr;
        static_cast<QDialog *>(Modal)->reject();
    });
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_TRUE(offered) << "the file dialog";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before);

    const QString file = dir.filePath(QStringLiteral("items.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Tea,1.50\r\n\"Smith, J\",12.5\r\n");
    out.close();
    EXPECT_TRUE(window.ImportFile(file, QLatin1Char(',')));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before + 2);
    EXPECT_EQ(Value(QStringLiteral("select price from Item where name = 'Smith, J'")).toDouble(), 12.5);
    ASSERT_FALSE(prompt.Messages.isEmpty());
    EXPECT_TRUE(prompt.Messages.last().startsWith(QStringLiteral("Successfully imported 2")))
        << prompt.Messages.last().toStdString();
}

// A required column left unticked is refused before the file is read; a file that does not read as the ticked
// columns is refused with its line. Nothing is written and the window stays open.
TEST_F(DataImportWindowTest, ARequiredColumnUntickedOrAFileOfAnotherSeparatorIsRefused)
{
    TCheckBoxListItems columns;
    columns.AddChecked(QStringLiteral("Name"), QStringLiteral("name,string,100,required"), false);
    columns.AddChecked(QStringLiteral("Price"), QStringLiteral("price,float,0,required"), true);
    TfrmDataImport window(QStringLiteral("Item"), columns);
    window.show();
    const QString file = dir.filePath(QStringLiteral("items.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Tea;1.50\r\nCola;2\r\n");
    out.close();
    const int before = Value(QStringLiteral("select count(*) from Item")).toInt();
    EXPECT_FALSE(window.ImportFile(file, QLatin1Char(',')));
    window.clbColumns->CheckBoxes().constFirst()->setChecked(true);
    EXPECT_FALSE(window.ImportFile(file, QLatin1Char(',')));
    EXPECT_EQ(
        prompt.ErrorTexts(),
        QStringList({"\"Name\" is required: tick it and give it in the file.",
                     "Line 1: the line holds 1 of the 2 columns chosen; is the separator the file's?"}));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before);
    EXPECT_TRUE(window.isVisible());
}

// An empty file says so instead of counting nothing; Cancel pressed while the records are written stops the
// import with none of them kept, and closes the window.
TEST_F(DataImportWindowTest, AnEmptyFileIsToldAndCancelStopsAnImport)
{
    TCheckBoxListItems columns;
    columns.AddChecked(QStringLiteral("Name:"), QStringLiteral("name"), true);
    TfrmDataImport window(QStringLiteral("Item"), columns);
    window.show();
    const int before = Value(QStringLiteral("select count(*) from Item")).toInt();
    const auto write = [this](const char *Name, const QByteArray &Text) {
        const QString file = dir.filePath(QLatin1String(Name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Text);
        return file;
    };

    EXPECT_FALSE(window.ImportFile(write("empty.csv", "\r\n\r\n"), QLatin1Char(',')));
    EXPECT_EQ(prompt.Messages, QStringList({"The file empty.csv is empty: nothing was imported."}));
    EXPECT_TRUE(window.isVisible());

    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "Item " + QByteArray::number(i) + "\r\n";
    EXPECT_TRUE(window.btnCancel->isEnabled());
    QTimer::singleShot(0, &window, [&window] {
        EXPECT_TRUE(window.btnCancel->isEnabled()) << "Cancel stays offered while the import runs";
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(window.ImportFile(write("many.csv", many), QLatin1Char(',')));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"The import was stopped: nothing was imported."}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(window.result(), int(QDialog::Accepted));
}
