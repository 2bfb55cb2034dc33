/*
 * Appends printed text to one journal file per day and kind. WriteElectronicJournal puts the whole
 * entry together in memory, with a header where one is due and without printer commands, and hands
 * it to append as a single write. Nothing is remembered between calls: whether a file needs its
 * first header is read from its existence.
 */
#include "logic/ElectronicJournal.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString journalHeader(const QDate &Day)
{
    const int width = BillCharsCount();
    QString header;
    auto addLine = [&](const QString &Line) { header += CenterText(Line.trimmed(), width) + CRLF; };
    addLine(QStringLiteral("eJournal ") + Day.toString(QStringLiteral("dd/MM/yyyy")));
    for (const char *tag :
         {"<propertyname>", "<propertyaddress>", "<propertyphone>", "<propertyemail>", "<propertywebsite>",
          "<branchcode>", "<propertytaxid>", "<propertyvatid>", "<workstationcode>"}) {
        QString line = QString::fromLatin1(tag);
        ReplacePropertyTags(line);
        // A line is added whatever the tag turned into, so an empty property value still takes up
        // a line.
        addLine(line);
    }
    return header + CRLF;
}

// Copies what lies between the command pairs: in "A<command>x</command>B" the pair starts at 1,
// the search goes on from 21, and "AB" is left.
QString withoutCommands(const QString &Text)
{
    const QString open = QStringLiteral("<command>"), close = QStringLiteral("</command>");
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = Text.indexOf(open, from);
        if (at < 0) break;
        out += QStringView(Text).mid(from, at - from);
        const qsizetype end = Text.indexOf(close, at + open.size());
        if (end < 0) return out;
        from = end + close.size();
    }
    return out + Text.mid(from);
}

void append(const QString &FileName, const QString &Text)
{
    QFile file(FileName);
    const QByteArray bytes = Text.toUtf8();
    // The permissions are set before the first byte goes in. The flush brings a failed write of
    // buffered bytes to light here, since closing the file returns no result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || !file.setPermissions(DataFileMode) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw EFileError(TranslateText(3703, QStringLiteral("The electronic journal %s cannot be written."))
                             .replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName)),
                         3703, file.errorString());
}

} // namespace

QString ElectronicJournalFileName(bool TaxInvoice, const QDate &Day)
{
    QString name = QStringLiteral("ej") + (TaxInvoice ? QStringLiteral("fc") : QString()) +
                   QStringLiteral("<ddmmyyyy>.txt");
    ExpandDateTags(name, QDateTime(Day, QTime(0, 0)));
    // Without a data module the name stays bare, which means the working folder.
    return (frmDM ? frmDM->DataFolder : QString()) + name;
}

void WriteElectronicJournal(const QString &Text, bool TaxInvoice, bool StartNewHeader, const QDate &Today)
{
    if (!Prefs || !Prefs->CreateEJournal) return;
    const QString fileName = ElectronicJournalFileName(TaxInvoice, Today);
    QString entry;
    // Tested before append, which creates the file.
    if (!QFile::exists(fileName)) entry = journalHeader(Today);
    entry += withoutCommands(Text) + CRLF;
    // This header comes after the text: it opens the part that later entries are added to.
    if (StartNewHeader) entry += journalHeader(Today);
    append(fileName, entry);
}
