/*
 * Gathers the lines of one journal transaction in memory and writes them out as a tab-separated
 * file. The constructor lays down the column headings, and SetDate has to come before the Add
 * methods because each line copies the date as it stands. AddSales supplies the transaction line
 * that the splits of taxes, tips, deposits and payments belong under, so it comes before the other
 * Add methods. Offer asks the user and calls WriteFile, which adds the cost splits and the end
 * line to a copy.
 */
#include "reports/endofday/GeneralJournalExport.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "foundation/system/FileHelpers.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>

namespace {

const QString Tab = QStringLiteral("\t");
const QString GeneralJournal = QStringLiteral("GENERAL JOURNAL");

// A field cannot carry the format's separators: a TAB or line break becomes a blank.
QString JournalField(QString Text)
{
    // Each separator is replaced one for one, so a CR LF pair becomes two blanks and the length
    // stays the same.
    for (QChar &c : Text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return Text;
}

QString ChooseJournalFile()
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), GetMyDocumentsFolder());
    dialog.setWindowTitle(QStringLiteral("Select location of export file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("IIF Files (*.IIF)"));
    dialog.setDefaultSuffix(QStringLiteral("IIF"));
    dialog.selectFile(QStringLiteral("export.IIF"));
    // A cancelled dialog gives an empty name, which Offer takes as no export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

Money SumOfCost(Connection &co, const char *Sql, int ZSiteId)
{
    // An SQL sum over no rows is null, which becomes a zero amount here, so a site without stock
    // moves adds nothing.
    const QVariant sum = co.SelectValue(QLatin1String(Sql), {ZSiteId});
    return sum.isNull() ? Money() : RoundToCurrency(Money::fromDouble(sum.toDouble()));
}

} // namespace

bool TGeneralJournalExport::IsChosen()
{
    // Without loaded preferences the answer is no export.
    return Prefs && Prefs->AccExportType == AccExportQuickBooks;
}

TGeneralJournalExport::TGeneralJournalExport()
{
    // The headings fix the column order: the fields joined in AddSales and AddSplit must follow it
    // exactly, or amounts land in the wrong column.
    m_lines = QStringList{QStringLiteral("!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT"),
                          QStringLiteral("!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\tNAME\tAMOUNT"),
                          QStringLiteral("!ENDTRNS")};
}

void TGeneralJournalExport::SetDate(const QDateTime &SDate)
{
    // An invalid date leaves the DATE column empty instead of dropping it, so the later columns
    // keep their places.
    m_date = SDate.isValid() ? SDate.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// Lines and counter are parameters, not members, so that the const WriteFile can add splits to its
// own copies. The counter is raised before use: starting from 100, the first split gets 101.
void TGeneralJournalExport::AddSplit(QStringList &Lines, int &Split, const QString &Date,
                                     const QString &Account, const QString &Name, Money Amount)
{
    Lines.append(QStringList{QStringLiteral("SPL"), QString::number(++Split), GeneralJournal, Date,
                             JournalField(Account), JournalField(Name), FormatMoney(Amount)}
                     .join(Tab));
}

void TGeneralJournalExport::AddSales(const TXZOutSums &Net)
{
    // The total includes tips and taxes, so both come off to leave plain sales. A total of 115.00
    // with 5.00 tips and 10.00 tax leaves 100.00, which is written negated as a credit.
    Money sales = Net.Total - Net.Tips;
    for (Money tax : Net.Tax)
        sales -= tax;
    m_lines.append(QStringList{QStringLiteral("TRNS"), GeneralJournal, m_date,
                               JournalField(Prefs->AccountSales), FormatMoney(-sales)}
                       .join(Tab));
    // The three arrays and Net.Tax share one index, so their order must stay the same: entry n is
    // the switch, account and vendor of tax n.
    const bool calcTax[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const QString *accounts[] = {&Prefs->AccountTax,  &Prefs->AccountTax2, &Prefs->AccountTax3,
                                 &Prefs->AccountTax4, &Prefs->AccountTax5, &Prefs->AccountTax6};
    const QString *vendors[] = {&Prefs->TaxVendorName,  &Prefs->Tax2VendorName, &Prefs->Tax3VendorName,
                                &Prefs->Tax4VendorName, &Prefs->Tax5VendorName, &Prefs->Tax6VendorName};
    for (int n = 0; n < 6; ++n)
        if (calcTax[n]) AddSplit(m_lines, m_split, m_date, *accounts[n], *vendors[n], -Net.Tax[n]);
    if (CalcTips) AddSplit(m_lines, m_split, m_date, Prefs->AccountServiceCharge, QString(), -Net.Tips);
}

void TGeneralJournalExport::AddDeposits(Money Deposits)
{
    if (Deposits > Money()) AddSplit(m_lines, m_split, m_date, Prefs->AccountAP, QString(), -Deposits);
}

void TGeneralJournalExport::AddPayment(const TXZOutPayment &Payment)
{
    // Payments keep their sign and so offset the credits: 115.00 received stands against 100.00
    // sales, 10.00 tax and 5.00 tips.
    AddSplit(m_lines, m_split, m_date, Payment.DepAccount, QString(), Payment.Net);
}

void TGeneralJournalExport::Offer(Connection &co, int ZSiteId)
{
    if (!AskYesNo(QStringLiteral("Do you want to export financial information into QuickBooks?"))) return;
    const QString file = ChooseJournalFile();
    if (file.isEmpty()) return;
    WriteFile(co, ZSiteId, file);
    ShowMessage(QStringLiteral("Successfully exported financial information to file"));
}

void TGeneralJournalExport::WriteFile(Connection &co, int ZSiteId, const QString &FileName) const
{
    // Working on copies leaves the collected lines and the split counter unchanged, so writing
    // again does not repeat the cost splits or the end line.
    QStringList lines = m_lines;
    int split = m_split;
    if (Prefs->UseInventoryModule && !Prefs->AccountInvAsset.isEmpty() && !Prefs->AccountCOGS.isEmpty()) {
        // The stock moves of the modifiers and of the order lines sold, undone and returned.
        const Money cogs =
            SumOfCost(co,
                      "select sum(InvChange.qty * InvChange.cost) from InvChange join MenuMod on "
                      "InvChange.orderitemid = MenuMod.menumodid join MenuItem on MenuMod.menuitemid = "
                      "MenuItem.menuitemid join SOrder on MenuItem.orderid = SOrder.orderid where "
                      "SOrder.zsiteid = ? and InvChange.changetypeid in (2, 5, 9, 12)",
                      ZSiteId) +
            SumOfCost(co,
                      "select sum(InvChange.qty * InvChange.cost) from InvChange join MenuItem on "
                      "InvChange.orderitemid = MenuItem.menuitemid join SOrder on MenuItem.orderid = "
                      "SOrder.orderid where SOrder.zsiteid = ? and InvChange.changetypeid in (1, 4, 8, 11)",
                      ZSiteId);
        if (!cogs.isZero()) {
            // The two cost splits are equal and opposite, so they do not disturb the balance: a
            // sum of -40.00 puts -40.00 on the asset account and 40.00 on the cost account.
            AddSplit(lines, split, m_date, Prefs->AccountInvAsset, QString(), cogs);
            AddSplit(lines, split, m_date, Prefs->AccountCOGS, QString(), -cogs);
        }
    }
    lines.append(QStringLiteral("ENDTRNS"));
    SaveTextToFile(FileName, lines.join(QStringLiteral("\r\n")));
}
