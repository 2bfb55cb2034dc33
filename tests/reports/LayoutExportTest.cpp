#include "reports/engine/LayoutExport.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutPreview.h"
#include "reports/engine/LayoutRender.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/Workbook.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QStringList AwkwardNames = {QStringLiteral("<b>Bob</b> & Co"), QStringLiteral("{\\rtf1 Evil}"),
                                  QStringLiteral("=HYPERLINK(\"http://x\")"),
                                  QStringLiteral("Caf\u00e9 \u20ac 5")};

// The drawn object's layout object, its own from then on, to be changed.
TLayoutObject &OwnObject(TDrawnObject &O)
{
    const auto own = QSharedPointer<TLayoutObject>::create(*O.Object);
    O.Object = own;
    return *own;
}

// Two pages of three bands each, a name and an amount in each band, the names needing escapes in every
// format: markup, an RTF group, a formula and characters beyond ASCII.
TRenderedLayout AwkwardReport()
{
    TRenderedLayout report;
    report.Name = QStringLiteral("frxAwkward");
    report.PageSize = QStringLiteral("A4");
    report.PageWidth = 210;
    report.PageHeight = 297;
    report.PageCount = 2;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 2; ++column) {
            TDrawnObject o;
            o.Page = row < 3 ? 1 : 2;
            o.BandInstance = row + 1;
            o.Band = QStringLiteral("MasterData1");
            TLayoutObject object;
            object.Name = column ? QStringLiteral("mmoAmount") : QStringLiteral("mmoName");
            object.Bold = row == 0;
            object.Align = column ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            o.Object = QSharedPointer<const TLayoutObject>::create(object);
            o.Box = QRectF(10 + column * 100, 10 + (row % 3) * 6, column ? 40 : 90, 6);
            o.Text = column ? QStringLiteral("%1.50").arg(row) : AwkwardNames[row % AwkwardNames.size()];
            report.Objects.append(o);
        }
    return report;
}

// The lines every reader should show: each band's name and amount, in order.
QStringList AwkwardLines()
{
    QStringList lines;
    for (int row = 0; row < 6; ++row)
        lines << AwkwardNames[row % AwkwardNames.size()] + QLatin1Char('\t') +
                     QStringLiteral("%1.50").arg(row);
    return lines;
}

// The text of an RTF file as a word processor shows it: groups and control words gone, escapes resolved, a
// paragraph a line, tabs kept.
QStringList RtfLines(const QByteArray &Rtf)
{
    QString text;
    for (qsizetype i = 0; i < Rtf.size(); ++i) {
        const char c = Rtf[i];
        if (Rtf.mid(i, 9) == "{\\fonttbl") { // a destination, not text
            for (int depth = 0; i < Rtf.size(); ++i) {
                depth += Rtf[i] == '{' ? 1 : Rtf[i] == '}' ? -1 : 0;
                if (depth == 0) break;
            }
            continue;
        }
        if (c == '{' || c == '}' || c == '\n' || c == '\r') continue;
        if (c != '\\') {
            text += QLatin1Char(c);
            continue;
        }
        const char next = Rtf[++i];
        if (next == '\\' || next == '{' || next == '}') {
            text += QLatin1Char(next);
            continue;
        }
        qsizetype end = i;
        while (end < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[end])))
            ++end;
        const QByteArray word = Rtf.mid(i, end - i);
        qsizetype numberEnd = end;
        while (numberEnd < Rtf.size() &&
               (Rtf[numberEnd] == '-' || std::isdigit(static_cast<unsigned char>(Rtf[numberEnd]))))
            ++numberEnd;
        const int number = Rtf.mid(end, numberEnd - end).toInt();
        i = numberEnd;
        if (word == "u") {
            text += QChar(char16_t(number)); // the "?" for readers without Unicode follows
        } else {
            if (word == "par") text += QLatin1Char('\n');
            if (word == "tab") text += QLatin1Char('\t');
            if (i < Rtf.size() && Rtf[i] != ' ') --i; // a blank after a control word belongs to it
        }
    }
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.mid(line.startsWith(QLatin1Char('\t')) ? 1 : 0);
    return lines;
}

// The paragraphs of an OpenDocument text's content.xml, tabs kept.
QStringList OdtLines(const QString &File)
{
    QProcess unzip;
    unzip.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
                                ".read('content.xml'))"),
                 File});
    EXPECT_TRUE(unzip.waitForFinished(20000));
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QStringList lines;
    QString line;
    bool paragraph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("p")) paragraph = true;
        if (xml.isCharacters() && paragraph) line += xml.text();
        if (xml.isStartElement() && xml.name() == QLatin1String("tab")) line += QLatin1Char('\t');
        if (xml.isEndElement() && xml.name() == QLatin1String("p")) {
            paragraph = false;
            if (!line.isEmpty()) lines << line.mid(line.startsWith(QLatin1Char('\t')) ? 1 : 0);
            line.clear();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return lines;
}

} // namespace

// The workbook has a row per band in order, the name as text (a formula among them too) and the amount as a
// number with the layout's decimals, bold kept; the sheet's sum is the report's.
TEST(LayoutExport, WorkbookHoldsTextsAsTextAndAmountsAsNumbers)
{
    TRenderedLayout report = AwkwardReport();
    for (TDrawnObject &o : report.Objects)
        if (o.Object->Name == QLatin1String("mmoAmount")) OwnObject(o).Format = QStringLiteral("%8.2f");
    // An amount shown with the currency sign goes in as a number too.
    const QString savedSign = CurrencySign;
    CurrencySign = QStringLiteral("$");
    OwnObject(report.Objects[1]).CurrencySign = true;
    report.Objects[1].Text = QStringLiteral("$0.50");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    ExportLayout(AwkwardReport(), TLayoutExport::Xlsx, file);
    ExportLayout(report, TLayoutExport::Xlsx, file); // takes the earlier file's place
    const QJsonArray rows = WorkbookCells(file);
    ASSERT_EQ(rows.size(), 6) << QJsonDocument(rows).toJson().constData();
    double sum = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const QJsonArray cells = rows[row].toArray();
        ASSERT_EQ(cells.size(), 2);
        const QJsonArray name = cells[0].toArray(), amount = cells[1].toArray();
        EXPECT_EQ(name[0].toString(), AwkwardNames[row % AwkwardNames.size()]);
        EXPECT_EQ(name[1].toString(), QLatin1String("s")) << row;
        EXPECT_EQ(amount[1].toString(), QLatin1String("n")) << row;
        EXPECT_DOUBLE_EQ(amount[0].toDouble(), row + 0.5);
        EXPECT_EQ(amount[3].toString(), QLatin1String("0.00"));
        EXPECT_EQ(name[2].toBool(), row == 0) << row;
        sum += amount[0].toDouble();
    }
    EXPECT_DOUBLE_EQ(sum, 18);
    CurrencySign = savedSign;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.xlsx")})
        << "no leftovers";
}

// A date alone in its text goes in as a date, with or without its time; with a sheet per page each page
// has its own sheet of its own rows.
TEST(LayoutExport, WorkbookKeepsDatesAndTakesASheetPerPage)
{
    TRenderedLayout report = AwkwardReport();
    for (TDrawnObject &o : report.Objects)
        if (o.Object->Name == QLatin1String("mmoName") && o.BandInstance == 1) {
            o.Text = QStringLiteral("31.05.2024");
            o.Date = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
            o.DateOnly = true;
        } else if (o.Object->Name == QLatin1String("mmoName") && o.BandInstance == 4) {
            o.Text = QStringLiteral("01.06.2024 00:30");
            o.Date = QDateTime(QDate(2024, 6, 1), QTime(0, 30));
        }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    ExportLayout(report, TLayoutExport::Xlsx, file, true);
    const QJsonArray sheets = WorkbookSheets(file);
    ASSERT_EQ(sheets.size(), 2) << QJsonDocument(sheets).toJson().constData();
    const struct
    {
        const char *title, *date;
    } expected[] = {{"Page 1", "2024-05-31 00:00:00"}, {"Page 2", "2024-06-01 00:30:00"}};
    for (int page = 0; page < 2; ++page) {
        const QJsonArray sheet = sheets[page].toArray(), rows = sheet[1].toArray();
        EXPECT_EQ(sheet[0].toString(), QLatin1String(expected[page].title));
        ASSERT_EQ(rows.size(), 3) << page;
        const QJsonArray date = rows[0].toArray()[0].toArray();
        EXPECT_EQ(date[0].toString(), QLatin1String(expected[page].date));
        EXPECT_EQ(date[1].toString(), QLatin1String("d"));
        EXPECT_EQ(rows[2].toArray()[0].toArray()[0].toString(),
                  AwkwardNames[(page * 3 + 2) % AwkwardNames.size()]);
    }
    ExportLayout(report, TLayoutExport::Xlsx, file);
    EXPECT_EQ(WorkbookSheets(file).size(), 1) << "one sheet for the whole report";
}

// RTF and OpenDocument text show every band in order with its texts as they stand; the RTF breaks the page
// and writes what is beyond ASCII as \uN?.
TEST(LayoutExport, RtfAndOpenDocumentShowEveryRowInOrder)
{
    const TRenderedLayout report = AwkwardReport();
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
    ExportLayout(report, TLayoutExport::Rtf, rtf);
    const QByteArray bytes = ReadTestFile(rtf);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi")) << bytes.constData();
    EXPECT_EQ(bytes.count("\\page"), 1);
    EXPECT_TRUE(bytes.contains("Caf\\u233?")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\\{\\\\rtf1 Evil\\}")) << bytes.constData();
    EXPECT_EQ(RtfLines(bytes), AwkwardLines());

    const QString odt = dir.filePath(QStringLiteral("r.odt"));
    ExportLayout(report, TLayoutExport::Odt, odt);
    EXPECT_EQ(OdtLines(odt), AwkwardLines());
}

// The XML holds the pages, the bands and their objects with names, positions and texts; markup in a text
// stays text.
TEST(LayoutExport, XmlFollowsItsDescription)
{
    const TRenderedLayout report = AwkwardReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xml"));
    ExportLayout(report, TLayoutExport::Xml, file);
    QXmlStreamReader xml(ReadTestFile(file));
    QStringList path, texts;
    int pages = 0, bands = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            if (name == QLatin1String("report")) {
                EXPECT_TRUE(path.isEmpty());
                EXPECT_EQ(a.value(QLatin1String("name")), QLatin1String("frxAwkward"));
            } else if (name == QLatin1String("page")) {
                EXPECT_EQ(path, QStringList{QStringLiteral("report")});
                EXPECT_EQ(a.value(QLatin1String("number")).toInt(), ++pages);
            } else if (name == QLatin1String("band")) {
                EXPECT_EQ(path.constLast(), QLatin1String("page"));
                EXPECT_EQ(a.value(QLatin1String("name")), QLatin1String("MasterData1"));
                ++bands;
            } else {
                EXPECT_EQ(name, QLatin1String("object"));
                EXPECT_EQ(path.constLast(), QLatin1String("band"));
                for (const char *key : {"name", "x", "y", "w", "h"})
                    EXPECT_TRUE(a.hasAttribute(QLatin1String(key))) << key;
                texts << xml.readElementText();
                continue;
            }
            path << name;
        }
        if (xml.isEndElement()) path.removeLast();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(bands, 6);
    QStringList expected;
    for (const QString &line : AwkwardLines())
        expected << line.split(QLatin1Char('\t'));
    EXPECT_EQ(texts, expected);
}

// An export that cannot be written leaves nothing under the chosen name and names the file.
TEST(LayoutExport, FailedExportLeavesNoHalfFile)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("missing/r.rtf"));
    QFile(dir.filePath(QStringLiteral("missing"))).open(QIODevice::WriteOnly);
    for (TLayoutExport format :
         {TLayoutExport::Rtf, TLayoutExport::Xml, TLayoutExport::Odt, TLayoutExport::Xlsx}) {
        try {
            ExportLayout(AwkwardReport(), format, blocked);
            ADD_FAILURE() << "no error";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("r.rtf"))) << error.message().toStdString();
        }
    }
}

namespace {

// The preview of the report in a program folder whose installation trusts the test authority, with the mail
// settings of a local SMTP server with STARTTLS and a login.
class LayoutEmailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppFolder = AppFolder;
        AppFolder = programDir.path() + QLatin1Char('/');
        QFile::copy(ProgramDir() + QStringLiteral("/installation.ini"),
                    programDir.filePath(QStringLiteral("installation.ini")));
        SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                              {{QStringLiteral("TlsCaFile"), certs.File(QStringLiteral("ca.pem"))},
                               {QStringLiteral("NetConnectTimeout"), QStringLiteral("5")},
                               {QStringLiteral("NetRequestTimeout"), QStringLiteral("20")}});
        Prefs = std::make_unique<TPrefs>();
        Prefs->EmailFromAddress = QStringLiteral("desk@seaview.example");
        Prefs->EmailDoAuth = true;
        Prefs->EmailUserName = QStringLiteral("clerk");
        Prefs->EmailPassword = QStringLiteral("m4il-Secret");
        preview = std::make_unique<TfrmLayoutPreview>(AwkwardReport());
        preview->show();
    }
    void TearDown() override
    {
        preview.reset();
        Prefs.reset();
        AppFolder = m_savedAppFolder;
    }
    // A local SMTP server with STARTTLS that takes the settings' login.
    NetServer MailServer()
    {
        return NetServer(QStringLiteral("smtps_server.py"),
                         {certs.File(QStringLiteral("server.pem")), certs.File(QStringLiteral("server.key")),
                          QStringLiteral("clerk"), QStringLiteral("m4il-Secret"), QStringLiteral("--starttls")});
    }
    // Clicks "E-mail..." and types the address into the question.
    void Email(const QString &To)
    {
        OnNextModal([To](QWidget *Modal) {
            auto *dialog = qobject_cast<QInputDialog *>(Modal);
            if (!dialog) {
                ADD_FAILURE() << "not the address question: " << Modal->metaObject()->className();
                Modal->close();
                return;
            }
            dialog->setTextValue(To);
            dialog->accept();
        });
        preview->btnEmail->click();
    }

    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir programDir;
    TestPrompt prompt;
    std::unique_ptr<TfrmLayoutPreview> preview;

private:
    QString m_savedAppFolder;
};

} // namespace

// The report goes as a PDF attachment to the address typed in, under the report's name; with the server down
// the message says so and the preview stays open.
TEST_F(LayoutEmailTest, PdfAttachedAndSentOrTheFailureShown)
{
    NetServer server = MailServer();
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    Email(QStringLiteral("guest@example.org"));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("The report was sent to guest@example.org.")});
    const QJsonObject mail = server.NextRecord(20000);
    ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString();
    EXPECT_EQ(mail[QLatin1String("to")].toArray().first().toString(), QLatin1String("guest@example.org"));
    EXPECT_EQ(MailHeader(mail, QStringLiteral("Subject")), QLatin1String("frxAwkward"));
    const QJsonArray attachments = mail[QLatin1String("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][QLatin1String("name")].toString(), QLatin1String("frxAwkward.pdf"));
    EXPECT_TRUE(QByteArray::fromBase64(attachments[0][QLatin1String("data")].toString().toLatin1())
                    .startsWith("%PDF"));

    quint16 stopped = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        stopped = closed.serverPort();
    }
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(stopped);
    Email(QStringLiteral("guest@example.org"));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].fullText().contains(QLatin1String("Couldn't connect")))
        << prompt.Errors[0].fullText().toStdString();
    EXPECT_EQ(prompt.Messages.size(), 1) << "no second success";
    EXPECT_TRUE(preview->isVisible());
}

// A catalogue report goes under its title, the report's name and its day: the mail's subject, the
// attachment's name and the PDF's title; its RTF keeps the title band's lines apart.
TEST_F(LayoutEmailTest, ReportTravelsUnderItsTitle)
{
    TLayoutRenderer renderer(PrepareCatalogueLayout(
        0, {QStringLiteral("Sales by day"), QStringLiteral("All sales locations"), QString(), QString()}));
    renderer.PrintDate = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    preview = std::make_unique<TfrmLayoutPreview>(renderer.Render());
    preview->show();
    EXPECT_EQ(preview->Report().Title, QStringLiteral("Sales by day 2026-12-17"));

    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
    ExportLayout(preview->Report(), TLayoutExport::Rtf, rtf);
    const QStringList lines = RtfLines(ReadTestFile(rtf));
    for (const char *line : {"Sales by day", "All sales locations"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << ": " << lines.join(u'|').toStdString();

    NetServer server = MailServer();
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    Email(QStringLiteral("guest@example.org"));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    const QJsonObject mail = server.NextRecord(20000);
    ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString();
    EXPECT_EQ(MailHeader(mail, QStringLiteral("Subject")), QLatin1String("Sales by day 2026-12-17"));
    const QJsonArray attachments = mail[QLatin1String("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][QLatin1String("name")].toString(), QLatin1String("Sales by day 2026-12-17.pdf"));
    const QString pdf = dir.filePath(QStringLiteral("mailed.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromBase64(attachments[0][QLatin1String("data")].toString().toLatin1()));
    file.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Title: +Sales by day 2026-12-17\n"))));
}
