/*
 * Fills text templates with property, worker, client and other values and runs the script blocks
 * they contain. NormalizeTemplateTags first brings tags to the angle-bracket form that the
 * property and client replacements look for, and RunTemplateScript comes last, when the values are
 * in place. TemplateValue splits script marks found inside values, so that BuildTemplateScript
 * takes only the template's own marks for code; RestoreScriptMarks joins them again once the
 * script has run. The remaining functions cut a repeated section out of a template and remove
 * unwanted lines. Settings, current worker and order screen are read from program-wide objects,
 * which may be absent.
 */
#include "logic/Templates.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "data/services/CompanionLib.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/formula/CalculText.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/WorkStation.h"
#include <QDateTime>
#include <optional>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Put between the two characters of a script mark that a value holds, so the script builder passes it by.
constexpr QChar MarkBreak = QChar(0x2060); // word joiner: no width, no break

bool containsTag(const QString &Text, const QString &Tag)
{
    return Text.contains(Tag, Qt::CaseInsensitive);
}

QString propSetting(const char *Key, const char *Default = "")
{
    if (!MemIni) return QString::fromUtf8(Default);
    return MemIni->ReadString(QStringLiteral("PropSettings"), QString::fromLatin1(Key),
                              QString::fromUtf8(Default));
}

// The name of the row whose key the setting holds; empty for key 0 or a missing row.
QString nameOfSettingRow(const char *Key, const QString &Sql)
{
    // An unset or non-numeric setting also reads as 0 and so gives an empty name without a query.
    const int id = propSetting(Key).toInt();
    if (id == 0 || !frmDM) return QString();
    return frmDM->co.SelectValue(Sql, {id}).toString();
}

// Puts qryWorkerLookup on the worker of the order on the order screen; false when there is none.
bool locateOrderWorker()
{
    auto *screen = Services::Slot<TOrderScreen>();
    if (!screen || !frmDM || !frmDM->qryWorkerLookup->Active()) return false;
    Dataset &orders = screen->qryCurrOrders();
    if (!orders.Active() || orders.RecordCount() == 0) return false;
    const QVariant id = orders.FieldByName(QStringLiteral("workerid")).Value();
    // Locate moves the shared lookup dataset, and the caller then reads its fields from the row
    // found.
    return !id.isNull() && frmDM->qryWorkerLookup->Locate(QStringLiteral("workerid"), id);
}

QString currentWorkerField(const char *Column)
{
    if (!frmDM || !frmDM->qryWorkers->Active() || frmDM->qryWorkers->RecordCount() == 0) return QString();
    return frmDM->qryWorkers->FieldByName(QString::fromLatin1(Column)).AsString();
}

QString wrapped(const QString &Value, quint8 PrintMode)
{
    // Mode 2 is the HTML output, where the page breaks its own lines; printed text is wrapped to
    // the bill's width.
    if (PrintMode == 2) return Value;
    const std::optional<QString> lines = WrapText(Value, CRLF, QStringLiteral(" \t-"), BillCharsCount());
    // If WrapText gives no result, the text is used unwrapped. The closing line break is added
    // either way, so even an empty value takes up a line.
    return lines.value_or(Value) + CRLF;
}

QString variantText(const QVariant &Value)
{
    if (Value.isNull()) return QString();
    // Money is not a type QVariant turns into text by itself, so it is converted through its own
    // method.
    return Value.metaType() == QMetaType::fromType<Money>() ? Value.value<Money>().toText()
                                                            : Value.toString();
}

} // namespace

// Replaces every occurrence in one pass into a new text, ignoring case. Inserted values are not
// searched again, so a value that contains its own tag is neither expanded nor able to loop.
void ReplaceTag(QString &Text, const QString &Tag, const QString &Value)
{
    // An empty tag would match at each position without moving on, and the loop below would not
    // end.
    if (Tag.isEmpty()) return;
    qsizetype at = Text.indexOf(Tag, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    QString out;
    out.reserve(Text.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(Text).mid(from, at - from);
        out += Value;
        from = at + Tag.size();
        at = Text.indexOf(Tag, from, Qt::CaseInsensitive);
    }
    out += QStringView(Text).mid(from);
    Text = out;
}

QString TemplateValue(const QString &Value, quint8 PrintMode)
{
    // Escaping comes before the marks are split, so it works on the value as it was stored.
    QString text = PrintMode == 2 ? HtmlEscape(Value) : Value;
    if (!text.contains(QLatin1Char('%'))) return text; // most values: no mark to look for
    // Both opening forms are split, since a template may use either. Closing marks can stay:
    // without an opening mark they start no code.
    for (const char *mark : {"<%", "{%"})
        text.replace(QLatin1String(mark), QLatin1Char(mark[0]) + QString(MarkBreak) + QLatin1Char('%'));
    return text;
}

void RestoreScriptMarks(QString &Text)
{
    // Joiners that stand elsewhere in a value are kept; only one between the two characters of an
    // opening mark is taken out.
    if (!Text.contains(MarkBreak)) return;
    for (const char *mark : {"<%", "{%"})
        Text.replace(QLatin1Char(mark[0]) + QString(MarkBreak) + QLatin1Char('%'), QLatin1String(mark));
}

void ReplaceVariantTag(QString &Text, const QString &Tag, const QVariant &Value)
{
    ReplaceTag(Text, Tag, variantText(Value));
}

// Rewrites tags such as {$total} to the same name in angle brackets. The name is copied unchanged,
// so unknown names simply become unknown tags.
void NormalizeTemplateTags(QString &Text)
{
    const QString open = QStringLiteral("{$");
    qsizetype at = Text.indexOf(open);
    if (at < 0) return;
    QString out;
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(Text).mid(from, at - from);
        const qsizetype nameStart = at + open.size();
        // An opening mark at the very end has no name and is dropped; the text before it is kept.
        if (nameStart >= Text.size()) return void(Text = out);
        const qsizetype close = Text.indexOf(QLatin1Char('}'), nameStart);
        // Without a closing brace the whole rest of the text is taken as the name, and the loop
        // ends there.
        const qsizetype nameEnd = close < 0 ? Text.size() : close;
        out += QLatin1Char('<');
        out += QStringView(Text).mid(nameStart, nameEnd - nameStart);
        out += QLatin1Char('>');
        from = close < 0 ? Text.size() : close + 1;
        at = Text.indexOf(open, from);
    }
    out += QStringView(Text).mid(from);
    Text = out;
}

// Tags are replaced one after the other in the order of the table, so a value that itself contains
// a later tag has that tag filled in too.
void ReplacePropertyTags(QString &Text)
{
    struct Tag
    {
        const char *Name;
        std::function<QString()> Value;
    };
    // Read once, so that the date and the time on one document belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const Tag before[] = {
        {"<propertyname>", [] { return propSetting("Name"); }},
        {"<propertyaddress>", [] { return propSetting("Adr"); }},
        {"<propertystate>",
         [] {
             return nameOfSettingRow("StateId", QStringLiteral("select name from state where stateid = ?"));
         }},
        {"<propertyzip>", [] { return propSetting("ZIP"); }},
        {"<propertycity>", [] { return propSetting("City"); }},
        {"<propertycountry>",
         [] {
             return nameOfSettingRow("CountryId",
                                     QStringLiteral("select name from country where countryid = ?"));
         }},
        {"<propertyphone>", [] { return propSetting("Phone"); }},
        {"<propertyfax>", [] { return propSetting("Fax"); }},
        {"<date>", [&now] { return FormatDateTime(QLatin1String(ShortDateFormat), now); }},
        {"<time>", [&now] { return FormatDateTime(QLatin1String(LongTimeFormat), now); }},
        {"<branchcode>", [] { return propSetting("BranchCode"); }},
        {"<propertyvatid>", [] { return propSetting("VATID"); }},
        {"<propertytaxid>", [] { return propSetting("TaxID"); }},
        {"<propertywebsite>", [] { return propSetting("Website"); }},
        {"<propertyemail>", [] { return propSetting("Email"); }},
        {"<workstationcode>", [] { return WorkStationCode; }},
        {"<workstationname>", [] { return WorkStationName; }},
        {"<datapath>", [] { return frmDM ? frmDM->DataFolder : QString(); }},
        {"<server>", [] { return LoginUserName; }},
        {"<workerfirstname>", [] { return currentWorkerField("fname"); }},
        {"<workerlastname>", [] { return currentWorkerField("lname"); }},
    };
    for (const Tag &tag : before) {
        const QString name = QString::fromLatin1(tag.Name);
        // The value is computed only if its tag occurs, which spares the database queries for
        // state and country in templates that do not show them.
        if (containsTag(Text, name)) ReplaceTag(Text, name, tag.Value());
    }
    static const char *const serverTags[][2] = {
        {"<serverfirstname>", "fname"}, {"<serverlastname>", "lname"}, {"<serverlogin>", "login"}};
    const bool anyServerTag =
        std::any_of(std::begin(serverTags), std::end(serverTags),
                    [&Text](const auto &t) { return containsTag(Text, QString::fromLatin1(t[0])); });
    // The lookup is moved only when one of these tags is present. If no worker is found, the tags
    // stay in the text as they are.
    if (anyServerTag && locateOrderWorker()) {
        for (const auto &t : serverTags)
            ReplaceTag(Text, QString::fromLatin1(t[0]),
                       frmDM->qryWorkerLookup->FieldByName(QString::fromLatin1(t[1])).AsString());
    }
    // Each row holds the tag, the setting and the name used when the setting is missing. The
    // closing bracket is part of the tag, so the first tax name does not match inside the numbered
    // ones.
    static const char *const names[][3] = {
        {"<taxname>", "TaxName", "Sales tax"},       {"<taxname2>", "TaxName2", "State tax"},
        {"<taxname3>", "TaxName3", "PST"},           {"<taxname4>", "TaxName4", "Liquor tax"},
        {"<taxname5>", "TaxName5", "Tax"},           {"<taxname6>", "TaxName6", "Tax"},
        {"<tipsname>", "TipsName", "Service charge"}};
    for (const auto &n : names)
        ReplaceTag(Text, QString::fromLatin1(n[0]), propSetting(n[1], n[2]));
}

// Fills the client tags from the row the dataset stands on; the columns named here must be in its
// query, whether or not the template uses them.
void ReplaceClientTags(Dataset &Client, QString &Text, quint8 PrintMode)
{
    auto field = [&Client](const char *Column) { return Client.FieldByName(QString::fromLatin1(Column)); };
    // An HTML page takes the client's texts as text, never as markup; no text opens a script block.
    const auto put = [&Text, PrintMode](const QString &Tag, const QString &Value) {
        ReplaceTag(Text, Tag, TemplateValue(Value, PrintMode));
    };
    static const char *const plain[][2] = {
        {"<clientfirstname>", "fname"}, {"<clientlastname>", "lname"},    {"<clientphone>", "phone"},
        {"<clientfax>", "fax"},         {"<clientmobile>", "mobile"},     {"<clientemail>", "email"},
        {"<clientstreet1>", "street1"}, {"<clientstreet2>", "street2"},   {"<clientcity>", "city"},
        {"<clientzip>", "zip"},         {"<clientjobtitle>", "jobtitle"}, {"<clientcompany>", "company"},
        {"<clientnote>", "notes"},      {"<clientcode>", "code"},         {"<clientbarcode>", "barcode"},
        {"<clientvatid>", "vatid"},     {"<clienttaxid>", "taxid"},       {"<clientwebsite>", "website"},
        {"<clientterm>", "termc"}};
    for (const auto &t : plain) {
        const QString tag = QString::fromLatin1(t[0]);
        const QString column = QString::fromLatin1(t[1]);
        const bool wraps = column.startsWith(QLatin1String("street")) || column == QLatin1String("notes");
        const QVariant value = field(t[1]).Value();
        // A null street or note must not go through wrapped, which would add a line break and
        // leave a blank line on the bill.
        put(tag, wraps && !value.isNull() ? wrapped(value.toString(), PrintMode) : variantText(value));
    }
    const QVariant birth = field("birthdate").Value();
    put(QStringLiteral("<clientbirthdate>"),
        birth.isNull() ? QString() : FormatDateTime(QLatin1String(ShortDateFormat), birth.toDateTime()));
    const Field balance = field("accountbalance");
    const Field limit = field("accountlimit");
    put(QStringLiteral("<clientaccountbalance>"),
        balance.IsNull() ? QString() : FormatMoneyWithSymbol(balance.AsMoney()));
    put(QStringLiteral("<clientaccountlimit>"),
        limit.IsNull() ? QString() : FormatMoneyWithSymbol(limit.AsMoney()));
    // What the client may still spend: a limit of 100 with a balance of 30 gives 70. If either is
    // null there is no such figure, and the tag stays in the text.
    if (!balance.IsNull() && !limit.IsNull())
        put(QStringLiteral("<clientauthorizedamount>"),
            FormatMoneyWithSymbol(limit.AsMoney() - balance.AsMoney()));
    for (int i = 1; i <= 5; ++i)
        put(QStringLiteral("<clientcfield%1>").arg(i),
            variantText(Client.FieldByName(QStringLiteral("cfield%1").arg(i)).Value()));
}

// Turns a template into one script: text outside the marks becomes puts calls, text between them
// is copied as code. For example, Hi {%x%}! becomes puts("Hi ")x puts("!"). An empty result means
// that the text has no script.
QString BuildTemplateScript(const QString &Text)
{
    // The first opening mark found once: a bill is long, and every search runs through its text before it.
    QString open, close;
    qsizetype first = -1;
    // One pair of marks serves the whole text. The angle form is tried first, and when it is
    // chosen, brace marks are ordinary text.
    for (const auto &[o, c] : {std::pair{u"<%", u"%>"}, std::pair{u"{%", u"%}"}}) {
        first = Text.indexOf(o);
        // An opening mark without any closing mark does not make a template a script, so a stray
        // one in plain text does no harm to the output.
        if (first < 0) continue;
        // A closing mark anywhere counts, also one that starts before the first opening mark.
        if (Text.indexOf(c, first) >= 0 || QStringView(Text).left(first + 1).contains(c)) {
            open = QString::fromUtf16(o);
            close = QString::fromUtf16(c);
            break;
        }
    }
    if (open.isEmpty()) return QString();
    QString script;
    script.reserve(Text.size() * 2);
    auto literal = [&script, &Text](qsizetype from, qsizetype to) {
        script += QLatin1String("puts(\"");
        // Plain runs are copied whole; only the four special characters are written one by one.
        qsizetype run = from;
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = Text[i].unicode();
            // Unescaped, a quote or backslash from the template would end or alter the string
            // literal it is placed in.
            const char *escaped = c == u'\\'   ? "\\\\"
                                  : c == u'"'  ? "\\\""
                                  : c == u'\r' ? "\\r"
                                  : c == u'\n' ? "\\\n"
                                               : nullptr;
            if (!escaped) continue;
            script += QStringView(Text).mid(run, i - run);
            script += QLatin1String(escaped);
            // The next run starts after the special character, which has just been written in its
            // escaped form.
            run = i + 1;
        }
        script += QStringView(Text).mid(run, to - run);
        script += QLatin1String("\")");
    };
    qsizetype from = 0;
    while (true) {
        // The position found above serves the first round; later rounds start behind a closing
        // mark, so from is no longer 0.
        const qsizetype at = from == 0 ? first : Text.indexOf(open, from);
        literal(from, at < 0 ? Text.size() : at);
        if (at < 0) break;
        const qsizetype codeStart = at + open.size();
        const qsizetype end = Text.indexOf(close, codeStart);
        // A block that is not closed runs to the end of the text as code.
        script += QStringView(Text).mid(codeStart, (end < 0 ? Text.size() : end) - codeStart);
        // The space keeps the code from running into the puts that follows it.
        script += QLatin1Char(' ');
        if (end < 0) break;
        from = end + close.size();
    }
    return script;
}

void RunTemplateScript(QString &Text)
{
    const QString script = BuildTemplateScript(Text);
    // A text without a script is kept as it is and not sent to the script service.
    if (!script.isEmpty()) {
        try {
            // The script's output replaces the template. Errors other than a stopped script go on
            // to the caller, and Text then still holds the template.
            Text = Services::Get<TCompanionLib>().RunScript(script);
        } catch (const EScriptStopped &e) {
            // A runaway template must not hold up the till that prints it.
            DebugTrace(QStringLiteral("template script stopped: ") + e.message());
            // The message takes the place of the output, so whoever reads the result sees why it
            // is missing.
            Text = e.message();
        }
    }
    // This must follow the run: joined earlier, a mark inside a value would be read as the start
    // of code. It is also needed without a script, since the values were split all the same.
    RestoreScriptMarks(Text);
}

// Splits a text at its first section: A[row]B with the marks [ and ] gives A, row and B, the marks
// themselves dropped. Unlike tags, the marks are matched with their exact case.
TTemplateSection CutTemplateSection(const QString &Text, const QString &Open, const QString &Close)
{
    const qsizetype open = Text.indexOf(Open);
    // Without the opening mark the whole text is the first part, and there is no row to repeat.
    if (open < 0) return {Text, QString(), QString()};
    TTemplateSection section{Text.left(open), Text.mid(open + Open.size()), QString()};
    const qsizetype close = section.Row.indexOf(Close);
    // If the closing mark is missing, everything after the opening one stays in the row and the
    // tail is empty.
    if (close >= 0) {
        // The tail is taken before the row is shortened, because both come from the same string.
        section.Tail = section.Row.mid(close + Close.size());
        section.Row.truncate(close);
    }
    return section;
}

// Removes the whole line of the first occurrence, with whatever else stands on it; later
// occurrences need further calls.
void RemoveTagLine(QString &Text, const QString &Tag)
{
    const qsizetype at = Text.indexOf(Tag, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    const qsizetype before = Text.lastIndexOf(CRLF, at);
    const qsizetype after = Text.indexOf(CRLF, at + Tag.size());
    // A line is removed only when it has a line break on both sides, so a tag on the first or last
    // line stays.
    if (before < 0 || after < 0) return;
    // The break before the line goes and the one after it stays, so the neighbouring lines remain
    // separated by exactly one.
    Text.remove(before, after - before);
}

QString TrimLeadingLineBreaks(const QString &Text)
{
    qsizetype from = 0;
    // Only complete CRLF pairs are skipped; a space or a single line feed ends the trimming.
    while (QStringView(Text).mid(from).startsWith(CRLF))
        from += CRLF.size();
    return Text.mid(from);
}

int BillCharsCount()
{
    auto *bills = Services::Slot<TBillTextService>();
    // Without a bill text service the width falls back to 38 characters, so wrapping still works.
    return bills ? bills->CharsCount() : 38;
}
