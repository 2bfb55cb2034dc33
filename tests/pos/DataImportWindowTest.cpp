/*
 * Tests the import window from its column list to the rows in the database. Each column is added
 * with a caption, a descriptor that starts with the field name, and a tick; the ticked ones, in
 * order, say what the fields of a line are. One case goes through the file dialog and cancels it,
 * the rest call ImportFile with a path and separator. A case then compares three things: the rows
 * in the table, the messages or errors the prompt recorded, and whether the window is still open.
 * A refused or stopped import has to leave the table as it was.
 */
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/KeltroButton.h"
#include "pos/catalog/DataImport.h"
#include "tests/pos/PosTestBase.h"
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using DataImportWindowTest = PosTestBase;

} // namespace

// The columns come in the caller's order with the caller's ticks; Cancel in the file dialog keeps the window
// open with nothing imported; a file imported through the window is told with its count and closes it.
TEST_F(DataImportWindowTest, ColumnsAsGivenCancelKeepsTheWindowAndAnImportIsTold)
{
    // Code is left unticked, so the file further down has two fields to a line, name and price,
    // with no gap for the code.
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

    // Taken as a baseline, so the test does not depend on how many items the set-up put there.
    const int before = Value(QStringLiteral("select count(*) from Item")).toInt();
    bool offered = false;
    // The click below returns only after the file dialog has closed, so capturing offered by
    // reference is sound and its value is ready for the check.
    OnNextModal([&](QWidget *Modal) {
        offered = qobject_cast<QFileDialog *>(Modal) != nullptr;
        static_cast<QDialog *>(Modal)->reject();
    });
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_TRUE(offered) << "the file dialog";
    EXPECT_TRUE(window.isVisible());
    // The result is still 0 and the window visible: cancelling the file dialog did not close the
    // window behind it.
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before);

    const QString file = dir.filePath(QStringLiteral("items.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The comma inside the quotes belongs to the name: the second line is "Smith, J" and 12.5, two
    // fields and not three.
    out.write("Tea,1.50\r\n\"Smith, J\",12.5\r\n");
    // Closed before the import opens the same path, so that the buffered text is on disk.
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
    // "required" is the last part of both descriptors, and Name starts unticked, which brings the
    // first refusal. The error names the column by its caption.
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
    // Removes the reason for the first refusal, so that the second call gets as far as reading the
    // file.
    window.clbColumns->CheckBoxes().constFirst()->setChecked(true);
    EXPECT_FALSE(window.ImportFile(file, QLatin1Char(',')));
    // The prompt is not cleared between the two calls, so both errors are expected, in the order
    // of the calls.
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
    // Returns the path of a finished file: out is closed when the lambda ends, before ImportFile
    // sees the name. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    const auto write = [this](const char *Name, const QByteArray &Text) {
        const QString file = dir.filePath(QLatin1String(Name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Text);
        return file;
    };

    // Two line ends and no text count as empty, not as two records with blank names.
    EXPECT_FALSE(window.ImportFile(write("empty.csv", "\r\n\r\n"), QLatin1Char(',')));
    EXPECT_EQ(prompt.Messages, QStringList({"The file empty.csv is empty: nothing was imported."}));
    EXPECT_TRUE(window.isVisible());

    // 200 records, so that the import is still writing when the click on Cancel arrives.
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "Item " + QByteArray::number(i) + "\r\n";
    EXPECT_TRUE(window.btnCancel->isEnabled());
    // The timer fires once events are processed, and ImportFile is called directly from the test.
    // The click can thus land during the import only if the import itself lets events through
    // while it writes; otherwise all 200 rows would be there at the end.
    QTimer::singleShot(0, &window, [&window] {
        EXPECT_TRUE(window.btnCancel->isEnabled()) << "Cancel stays offered while the import runs";
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(window.ImportFile(write("many.csv", many), QLatin1Char(',')));
    // Records written before the click are gone too, so a stopped import leaves no partial result.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Item")).toInt(), before);
    // The empty file was told as a message and not as an error, so this is the sole entry.
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"The import was stopped: nothing was imported."}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(window.result(), int(QDialog::Accepted));
}

// Items and clients are read from the same files alike: UTF-16 with its mark as UTF-8, a quoted separator and
// accents kept. A file holding control bytes (a damaged text, an archive renamed .csv) is refused whole with
// the line that holds them, and nothing of it is written.
TEST_F(DataImportWindowTest, OnlyTextIsImportedWhateverItsEncoding)
{
    // Two records of three fields. The first has a comma inside quotes, and the accented letters
    // take more than one byte in UTF-8, so a wrong decoding would show in the rows.
    const QString good = QStringLiteral("A1,\"Cr\u00e8me, br\u00fbl\u00e9e\",2.50\r\nB2,Zo\u00eb,3\r\n");
    // The byte order mark is put in front by hand, because QStringEncoder writes none unless asked
    // to.
    const auto utf16 = [&good](bool LittleEndian) {
        QStringEncoder encoder(LittleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        const QByteArray text = encoder.encode(good);
        return QByteArray(LittleEndian ? "\xFF\xFE" : "\xFE\xFF") + text;
    };
    QFile zipped(FixturePath(QStringLiteral("import/items-zipped.csv")));
    ASSERT_TRUE(zipped.open(QIODevice::ReadOnly));
    const struct
    {
        const char *Case;
        QByteArray Bytes;
        QString Error; // empty: imported as the UTF-8 file is
    } cases[] = {
        {"UTF-8 with a quoted comma and accents", good.toUtf8(), {}},
        {"UTF-16 LE with its mark", utf16(true), {}},
        {"UTF-16 BE with its mark", utf16(false), {}},
        {"control bytes in a middle line",
         QByteArray("A1,Tea,1\r\nB") + '\0' + "\x01\xff\xfe,Cola,2\r\nC3,Milk,3\r\n",
         "Line 2 holds the control character 0x00: this is not a text file, and nothing was imported."},
        {"a zip archive renamed .csv", zipped.readAll(),
         "Line 1 holds the control character 0x03: this is not a text file, and nothing was imported."},
    };
    // The same bytes go into both tables. Item's price comes back as a number with four decimals,
    // 2.5000, while Client's phone is kept as the text in the file, 2.50.
    const struct
    {
        const char *Table, *Key;
        QStringList Descriptors;
        const char *Values; // the imported rows' three fields, joined as Imported
        QStringList Imported;
    } tables[] = {
        {"Item",
         "itemid",
         {"code,string,20", "name,string,100", "price,float"},
         "code || '|' || name || '|' || price",
         {"A1|Cr\u00e8me, br\u00fbl\u00e9e|2.5000", "B2|Zo\u00eb|3.0000"}},
        {"Client",
         "clientid",
         {"fname", "lname", "phone"},
         "fname || '|' || lname || '|' || phone",
         {"A1|Cr\u00e8me, br\u00fbl\u00e9e|2.50", "B2|Zo\u00eb|3"}},
    };
    for (const auto &t : tables) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(t.Table) + ": " + c.Case);
            TCheckBoxListItems columns;
            // The caption is the part before the first comma: "code,string,20" gives "code", and a
            // bare "fname" gives itself.
            for (const QString &d : t.Descriptors)
                columns.AddChecked(d.section(QLatin1Char(','), 0, 0), d, true);
            TfrmDataImport window(QLatin1String(t.Table), columns);
            window.show();
            // Rows of earlier cases stay in the table, so the highest key so far marks where this
            // case's rows begin. On an empty table max is null, and coalesce makes it 0.
            const int last = Value(QStringLiteral("select coalesce(max(%1), 0) from %2")
                                       .arg(QLatin1String(t.Key), QLatin1String(t.Table)))
                                 .toInt();
            const QString file = dir.filePath(QStringLiteral("import.csv"));
            QFile out(file);
            // All cases write to the same name, so the file has to start empty or the end of a
            // longer text would remain.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.Bytes);
            out.close();
            // The prompt belongs to the fixture and collects across the loop; cleared here, it
            // holds what this import said.
            prompt.Errors.clear();
            prompt.Messages.clear();

            EXPECT_EQ(window.ImportFile(file, QLatin1Char(',')), c.Error.isEmpty());
            QStringList rows;
            // Table and column names cannot be bound as parameters, so they are put into the text,
            // while the key is bound. Ordering by key gives the rows in the order they were
            // inserted.
            QSqlQuery q =
                dm.co.Run(QStringLiteral("select %1 from %2 where %3 > ? order by %3")
                              .arg(QLatin1String(t.Values), QLatin1String(t.Table), QLatin1String(t.Key)),
                          {last});
            while (q.next())
                rows << q.value(0).toString();
            if (c.Error.isEmpty()) {
                EXPECT_EQ(rows, t.Imported);
                EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
                // Fatal, because last() must not be called on an empty list.
                ASSERT_FALSE(prompt.Messages.isEmpty());
                EXPECT_EQ(prompt.Messages.last(), "Successfully imported 2 records");
            } else {
                EXPECT_EQ(rows, QStringList()) << "nothing written";
                EXPECT_EQ(prompt.ErrorTexts(), QStringList{c.Error});
                EXPECT_TRUE(window.isVisible());
            }
        }
    }
}
