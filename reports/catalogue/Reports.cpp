/*
 * Shows the reports page: a tree of reports, the options that fit the chosen one, and the preview.
 * A tree click sets ReportCode, ApplyOptionRules shows or hides the controls for it, and changes
 * to the period go through StorePeriod into the period object shared with the queries. The preview
 * then takes one of three ways: an X/Z out report, an HTML report, or a designed layout rendered
 * by dmReports. Whether a control is hidden matters beyond its looks, because Options and
 * StorePeriod read it to decide which choices count. The service at the top keeps one page and
 * resets it before docking it, and dmReports must exist before a designed report can be previewed.
 */
#include "reports/catalogue/Reports.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/controls/ChooseMultiItemsFromSQL.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/WorkerLog.h"
#include "pos/setup/Locations.h"
#include "reports/accounting/AccItem.h"
#include "reports/catalogue/CatalogueQueries.h"
#include "reports/catalogue/DMReports.h"
#include "reports/catalogue/ReportsTree.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutPreview.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

bool CodeIn(int Code, std::initializer_list<int> Codes)
{
    return std::find(Codes.begin(), Codes.end(), Code) != Codes.end();
}

// The codes whose queries take the sales location.
bool TakesSalesLocation(int Code)
{
    // Code 13 falls between the first two ranges, so it gets no sales location list and Options
    // passes 0, all locations, for it.
    return (Code >= 0 && Code <= 12) || (Code >= 14 && Code <= 19) || Code == 23 ||
           (Code >= 28 && Code <= 38) || Code == 41 || Code == 50 || (Code >= 52 && Code <= 55) ||
           CodeIn(Code, {63, 64, 67, 70, 73, 74});
}

// The parent owns the new control, so the page's plain pointers need no delete.
template <class T> T *ReportsControl(QWidget *Parent, const char *Name)
{
    auto *control = new T(Parent);
    control->setObjectName(QLatin1String(Name));
    return control;
}

QRadioButton *ReportsRadio(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *radio = ReportsControl<QRadioButton>(Parent, Name);
    radio->setText(Caption);
    return radio;
}

QComboBox *ReportsList(QWidget *Parent, const char *Name, const QStringList &Items)
{
    auto *list = ReportsControl<QComboBox>(Parent, Name);
    list->addItems(Items);
    return list;
}

QPushButton *ReportsButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *button = ReportsControl<QPushButton>(Parent, Name);
    button->setText(Caption);
    // Keeps a focused button from taking over Enter when the page sits inside a dialog.
    button->setAutoDefault(false);
    return button;
}

// Builds the captions in the order of TUnit, so that a list index is also the unit's number.
// StorePeriod casts the index straight back, which holds as long as the enumerators run without
// gaps from 0 to Year.
QStringList UnitCaptions(bool Plural)
{
    QStringList captions;
    for (int unit = 0; unit <= int(TReportPeriod::TUnit::Year); ++unit)
        captions << TReportPeriod::UnitCaption(TReportPeriod::TUnit(unit), Plural);
    return captions;
}

// The order-by list's entries as the queries name them, in the list's order.
const char *const OrderByNames[] = {"Total", "Name", "Code", "Orders", "Items"};

// The catalogue as the program's service: its data module on the main data module's report queries, and the
// page, made on first use and kept.
class TReportsCatalogueService : public TReportsCatalogue
{
public:
    void CreateReportsModule() override
    {
        // The main data module must already exist and must outlive dmReports, which keeps
        // references to its two queries.
        dmReports = std::make_unique<TdmReports>(*frmDM->qryReports, *frmDM->qryReportDetails);
    }
    // From here on PreviewDesigned answers with a message, as it checks dmReports before using it.
    void FreeReportsModule() override { dmReports.reset(); }
    void OpenReportsPage() override
    {
        // The cast relies on m_page being filled by this maker, which creates a TfrmReports.
        auto *page = static_cast<TfrmReports *>(
            CreateDockedForm([](QWidget *Parent) { return new TfrmReports(Parent); }, m_page));
        // The reset comes before docking, so the page appears with no report code left from the
        // last time.
        page->ResetForOpening();
        DockFormInMain(page);
    }

private:
    // A QPointer turns null when its widget is deleted, so a page destroyed with its parent leaves
    // no dangling pointer here.
    QPointer<QWidget> m_page;
};

} // namespace

// Builds the page in a fixed order: controls, layouts, starting choices, connections and last
// FormCreate. The starting choices are set before the connections, so they run no handler on a
// half-built page.
TfrmReports::TfrmReports(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));

    trwReports = ReportsControl<QTreeWidget>(this, "trwReports");
    trwReports->setHeaderHidden(true);
    trwReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trwReports->setMinimumWidth(300);

    auto *options = new QWidget(this);
    // The dashes stand until a report is first chosen; trwReportsClick then puts its caption here.
    lblRepName = NewLabel(options, "lblRepName", QStringLiteral("--"));
    QFont bold = lblRepName->font();
    bold.setBold(true);
    lblRepName->setFont(bold);

    // The four period radios share this parent, which makes them exclude one another without a
    // button group.
    pnlPeriod = ReportsControl<QWidget>(options, "pnlPeriod");
    radAllDates = ReportsRadio(pnlPeriod, "radAllDates", QStringLiteral("All Dates"));
    radBetween = ReportsRadio(pnlPeriod, "radBetween", QStringLiteral("Between"));
    radForLast = ReportsRadio(pnlPeriod, "radForLast", QStringLiteral("For Last"));
    radThis = ReportsRadio(pnlPeriod, "radThis", QStringLiteral("This"));
    dtFromDate = ReportsControl<QDateEdit>(pnlPeriod, "dtFromDate");
    dtFromTime = ReportsControl<QTimeEdit>(pnlPeriod, "dtFromTime");
    lblAnd = NewLabel(pnlPeriod, "lblAnd", QStringLiteral("and"));
    dtToDate = ReportsControl<QDateEdit>(pnlPeriod, "dtToDate");
    dtToTime = ReportsControl<QTimeEdit>(pnlPeriod, "dtToTime");
    // Days as the rest of the program writes them (the short date format), not as the locale would.
    for (QDateEdit *date : {dtFromDate, dtToDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit *time : {dtFromTime, dtToTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    seLast = ReportsControl<QSpinBox>(pnlPeriod, "seLast");
    // The lowest count is 1, so a For Last period cannot cover zero units.
    seLast->setRange(1, 30);
    cbxLast = ReportsList(pnlPeriod, "cbxLast", UnitCaptions(true));
    cbxThis = ReportsList(pnlPeriod, "cbxThis", UnitCaptions(false));
    auto *period = new QGridLayout(pnlPeriod);
    period->setContentsMargins(0, 0, 0, 0);
    period->addWidget(radAllDates, 0, 0);
    period->addWidget(radBetween, 1, 0);
    auto *between = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{dtFromDate, dtFromTime, lblAnd, dtToDate, dtToTime})
        between->addWidget(w);
    between->addStretch();
    period->addLayout(between, 1, 1);
    period->addWidget(radForLast, 2, 0);
    auto *last = new QHBoxLayout;
    last->addWidget(seLast);
    last->addWidget(cbxLast);
    last->addStretch();
    period->addLayout(last, 2, 1);
    period->addWidget(radThis, 3, 0);
    auto *thisUnit = new QHBoxLayout;
    thisUnit->addWidget(cbxThis);
    thisUnit->addStretch();
    period->addLayout(thisUnit, 3, 1);
    period->setColumnStretch(1, 1);

    // A row of a caption and its controls on a panel of its own.
    const auto row = [options](const char *Name, std::initializer_list<QWidget *> Controls) {
        // With the caption and its controls on one panel, ApplyOptionRules can hide the whole row
        // in one call.
        auto *panel = ReportsControl<QWidget>(options, Name);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : Controls) {
            // Moving the controls under the panel also puts radForDate and radForPeriod under one
            // parent. They exclude each other there and stay independent of the four radios of
            // pnlPeriod.
            w->setParent(panel);
            layout->addWidget(w);
        }
        layout->addStretch();
        return panel;
    };
    // The order of the entries is the code the queries take as PeriodUnit: Day is 0, Hour is 5 and
    // Day of Week is 6. A new entry in the middle would shift the codes after it.
    cbxDatePeriod = ReportsList(options, "cbxDatePeriod",
                                {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month"),
                                 QStringLiteral("Quarter"), QStringLiteral("Year"), QStringLiteral("Hour"),
                                 QStringLiteral("Day of Week")});
    pnlDatePeriod =
        row("pnlDatePeriod", {NewLabel(options, "lblDatePeriod", QStringLiteral("Period")), cbxDatePeriod});
    radForDate = ReportsRadio(options, "radForDate", QString());
    dtForDate = ReportsControl<QDateEdit>(options, "dtForDate");
    dtForDate->setCalendarPopup(true);
    dtForDate->setDisplayFormat(dtFromDate->displayFormat());
    radForPeriod = ReportsRadio(options, "radForPeriod", QStringLiteral("For Period:"));
    pnlForDate = row("pnlForDate", {radForDate, NewLabel(options, "lblForDate", QStringLiteral("For Date:")),
                                    dtForDate, radForPeriod});
    cbxOrderByParam = ReportsList(options, "cbxOrderByParam", {});
    // The entries come from the same array that Options reads by index, so the list and the names
    // sent to the queries cannot drift apart.
    for (const char *name : OrderByNames)
        cbxOrderByParam->addItem(QLatin1String(name));
    cbxOrderByOrder =
        ReportsList(options, "cbxOrderByOrder", {QStringLiteral("Asc"), QStringLiteral("Desc")});
    pnlOrderBy = row("pnlOrderBy", {NewLabel(options, "lblOrderBy", QStringLiteral("Order by")),
                                    cbxOrderByParam, cbxOrderByOrder});
    chkShowNegOnHQty = ReportsControl<QCheckBox>(options, "chkShowNegOnHQty");
    chkShowNegOnHQty->setText(QStringLiteral("Show items with negative on hand quantities"));
    chkShowROPoint = ReportsControl<QCheckBox>(options, "chkShowROPoint");
    chkShowROPoint->setText(QStringLiteral("Show items reached reorder point"));
    lblSalesLocation = NewLabel(options, "lblSalesLocation", QStringLiteral("Sales Location:"));
    cbxSalesLocation = ReportsControl<QComboBox>(options, "cbxSalesLocation");
    lblStockLocation = NewLabel(options, "lblStockLocation", QStringLiteral("Stock Location:"));
    cbxStockLocation = ReportsControl<QComboBox>(options, "cbxStockLocation");
    lblWorker = NewLabel(options, "lblWorker", QStringLiteral("Worker:"));
    cbxWorker = ReportsControl<QComboBox>(options, "cbxWorker");
    btnChooseCats = ReportsButton(options, "btnChooseCats", QStringLiteral("Choose Categories"));
    btnChooseItems = ReportsButton(options, "btnChooseItems", QStringLiteral("Choose Items"));
    btnChooseEvents = ReportsButton(options, "btnChooseEvents", QStringLiteral("Choose Events"));
    btnPreview = ReportsButton(options, "btnPreview", QStringLiteral("Preview"));
    btnPreview->setDefault(true);
    btnHelp = ReportsButton(options, "btnHelp", QStringLiteral("Help"));

    auto *lists = new QGridLayout;
    lists->addWidget(lblSalesLocation, 0, 0);
    lists->addWidget(cbxSalesLocation, 0, 1);
    lists->addWidget(lblStockLocation, 1, 0);
    lists->addWidget(cbxStockLocation, 1, 1);
    lists->addWidget(lblWorker, 2, 0);
    lists->addWidget(cbxWorker, 2, 1);
    lists->setColumnStretch(2, 1);
    auto *choose = new QHBoxLayout;
    for (QPushButton *button : {btnChooseCats, btnChooseItems, btnChooseEvents})
        choose->addWidget(button);
    choose->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnPreview);

    auto *right = new QVBoxLayout(options);
    right->addWidget(lblRepName);
    for (QWidget *w : std::initializer_list<QWidget *>{pnlPeriod, pnlDatePeriod, pnlForDate, pnlOrderBy,
                                                       chkShowNegOnHQty, chkShowROPoint})
        right->addWidget(w);
    right->addLayout(lists);
    right->addLayout(choose);
    right->addStretch();
    right->addLayout(buttons);
    auto *page = new QHBoxLayout(this);
    page->addWidget(trwReports);
    page->addWidget(options, 1);

    radAllDates->setChecked(true);
    radForPeriod->setChecked(true);
    btnPreview->setEnabled(false);

    connect(trwReports, &QTreeWidget::itemClicked, this, &TfrmReports::trwReportsClick);
    // Moving through the tree by keyboard changes the current item without a click. A click may
    // run the handler twice, which does no harm as it only reads the current item; a click on the
    // same node also enables Preview again after btnPreviewClick turned it off.
    connect(trwReports, &QTreeWidget::currentItemChanged, this, &TfrmReports::trwReportsClick);
    // Changing the choice toggles two radios, one off and one on. Acting on the one switched on
    // runs the handler once per change.
    for (QRadioButton *radio : {radAllDates, radBetween, radForLast, radThis})
        connect(radio, &QRadioButton::toggled, this, [this](bool On) {
            if (On) radAllDatesClick();
        });
    for (QDateEdit *date : {dtFromDate, dtToDate, dtForDate})
        connect(date, &QDateEdit::dateChanged, this, &TfrmReports::StorePeriod);
    for (QTimeEdit *time : {dtFromTime, dtToTime})
        connect(time, &QTimeEdit::timeChanged, this, &TfrmReports::StorePeriod);
    connect(seLast, &QSpinBox::valueChanged, this, &TfrmReports::StorePeriod);
    for (QComboBox *unit : {cbxLast, cbxThis})
        connect(unit, &QComboBox::currentIndexChanged, this, &TfrmReports::StorePeriod);
    // One connection is enough for the pair, since checking radForPeriod unchecks radForDate and
    // so toggles it too.
    connect(radForDate, &QRadioButton::toggled, this, &TfrmReports::StorePeriod);
    // The reorder point box depends on whether a single stock location is chosen, so the rules are
    // applied again when that list changes.
    connect(cbxStockLocation, &QComboBox::currentIndexChanged, this, &TfrmReports::ApplyOptionRules);
    connect(btnChooseCats, &QPushButton::clicked, this, &TfrmReports::btnChooseCatsClick);
    connect(btnChooseItems, &QPushButton::clicked, this, &TfrmReports::btnChooseItemsClick);
    connect(btnChooseEvents, &QPushButton::clicked, this, &TfrmReports::btnChooseEventsClick);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmReports::btnPreviewClick);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunPageCommand([] { OpenHelpPage(QStringLiteral("reports")); }); });

    // Comes last because filling the stock list can already run ApplyOptionRules, which touches
    // controls from the whole page.
    FormCreate();
}

// Fills the lists from the database and sets the choices that are made once per page.
// ResetForOpening does not repeat this, so the lists keep the entries read here.
void TfrmReports::FormCreate()
{
    btnHelp->setVisible(Prefs && Prefs->ShowHelpButtons);
    RunPageCommand([this] {
        cbxWorker->clear();
        // The id 0 is what the queries take as all workers.
        cbxWorker->addItem(QStringLiteral("All workers"), 0);
        QSqlQuery workers = frmDM->co.Run(
            QStringLiteral("select workerid, fname, lname, login from Worker order by fname, lname"), {});
        // The id travels as the entry's data and the login stands in brackets, so two workers with
        // the same name can be told apart.
        while (workers.next())
            cbxWorker->addItem(workers.value(1).toString() + QLatin1Char(' ') + workers.value(2).toString() +
                                   QStringLiteral(" (") + workers.value(3).toString() + QLatin1Char(')'),
                               workers.value(0).toInt());
        cbxWorker->setCurrentIndex(0);
        FillSalesLocationCombo(cbxSalesLocation, true);
        cbxSalesLocation->setCurrentIndex(0);
        FillStockLocationCombo(cbxStockLocation, true);
        cbxStockLocation->setCurrentIndex(0);
    });
    // The page starts with the events set in the preferences and from then on works with its own
    // copy.
    WorkerEvents = Prefs ? Prefs->WorkerLogggingEvents : QString();
    ChosenCategories.clear();
    ChosenItems.clear();
}

// Prepares the page for another opening: no report, the first units, and fresh dates. The period
// radio, the locations and the chosen categories, items and events are not touched and carry over
// from the last opening.
void TfrmReports::ResetForOpening()
{
    const QDate today = QDate::currentDate();
    ReportCode = 0;
    cbxLast->setCurrentIndex(0);
    cbxThis->setCurrentIndex(0);
    // On 31 March this gives 1 March, so the starting span holds 31 days with both ends counted.
    dtFromDate->setDate(today.addDays(-30));
    dtFromTime->setTime(QTime(0, 0));
    dtToDate->setDate(today);
    // The milliseconds carry the end to the last moment of the day, though the field shows whole
    // seconds.
    dtToTime->setTime(QTime(23, 59, 59, 999));
    dtForDate->setDate(today);
    radAllDatesClick();
    ApplyOptionRules();
}

// Fits the options to ReportCode, and must run after each change of it. Hiding a control keeps its
// value, so a choice made for one report is still there when another report shows the control
// again.
void TfrmReports::ApplyOptionRules()
{
    const int c = ReportCode;
    // These codes have no period. Seven of them, 47, 48, 49, 62, 66, 69 and 77, get the date panel
    // below instead; the others show neither.
    pnlPeriod->setVisible(!CodeIn(c, {21, 22, 45, 46, 47, 48, 49, 51, 56, 62, 66, 69, 77, 79, 80}));
    radForLast->setVisible(c != 61);
    pnlDatePeriod->setVisible(c == 41 || c == 63);
    pnlForDate->setVisible(CodeIn(c, {25, 26, 27, 47, 48, 49, 62, 66, 69, 71, 77}));
    // These four reports offer both a date and a period, so they need the radios to choose between
    // them. The other codes of the date panel show just the date.
    const bool forDateChoice = CodeIn(c, {25, 26, 27, 71});
    radForDate->setVisible(forDateChoice);
    radForPeriod->setVisible(forDateChoice);
    pnlOrderBy->setVisible(c == 8);
    // An index of -1 would leave the list blank, so the first entry is chosen.
    for (QComboBox *list : {cbxOrderByParam, cbxOrderByOrder})
        if (list->currentIndex() < 0) list->setCurrentIndex(0);
    chkShowNegOnHQty->setVisible(forDateChoice);
    // Needs a single stock location, as the id 0 stands for all of them.
    chkShowROPoint->setVisible((c == 25 || c == 71) && cbxStockLocation->currentData().toInt() != 0);
    // A list with too few entries to choose from stays hidden, and Options then passes 0. The
    // sales list needs two entries, the stock list three.
    const bool sales = cbxSalesLocation->count() >= 2 && TakesSalesLocation(c);
    lblSalesLocation->setVisible(sales);
    cbxSalesLocation->setVisible(sales);
    const bool stock = cbxStockLocation->count() >= 3 && CodeIn(c, {25, 26, 27, 57, 61, 71, 73});
    lblStockLocation->setVisible(stock);
    cbxStockLocation->setVisible(stock);
    btnChooseCats->setVisible(c == 73);
    btnChooseItems->setVisible(c == 73);
    lblWorker->setVisible(c == 74);
    cbxWorker->setVisible(c == 74);
    btnChooseEvents->setVisible(c == 74);
    // Runs last because StorePeriod, which it calls, reads whether radForDate and radForLast were
    // just shown or hidden.
    radAllDatesClick();
}

// Takes over the current node as the chosen report. Preview is switched off first and comes back
// on at the end, once the code and the options belong together.
void TfrmReports::trwReportsClick()
{
    btnPreview->setEnabled(false);
    const QTreeWidgetItem *node = trwReports->currentItem();
    // Group nodes carry no code. ReportCode and the name above the options then keep the last
    // report, and the disabled button is what prevents a preview of it.
    if (!node || !node->data(0, Qt::UserRole).isValid()) return;
    lblRepName->setText(node->text(0));
    ReportCode = node->data(0, Qt::UserRole).toInt();
    ApplyOptionRules();
    btnPreview->setEnabled(true);
}

// Shows the fields of the checked period choice and stores the period. It serves all four radios,
// despite its name, and is also called directly to bring the fields in line.
void TfrmReports::radAllDatesClick()
{
    for (QWidget *w : std::initializer_list<QWidget *>{dtFromDate, dtFromTime, lblAnd, dtToDate, dtToTime})
        w->setVisible(radBetween->isChecked());
    // For code 61 the For Last radio is hidden but may still be checked, so both are tested.
    // isHidden tells about the radio itself, while isVisible would also be false when the page as
    // a whole is not shown.
    seLast->setVisible(radForLast->isChecked() && !radForLast->isHidden());
    cbxLast->setVisible(radForLast->isChecked() && !radForLast->isHidden());
    cbxThis->setVisible(radThis->isChecked());
    StorePeriod();
}

// Copies the period controls into the object that ReportsPeriod returns by reference. The dates,
// count and units are stored whatever the kind, so Kind decides which of them apply.
void TfrmReports::StorePeriod()
{
    TReportPeriod &period = ReportsPeriod();
    period.Kind = radBetween->isChecked()   ? TReportPeriod::TKind::Between
                  : radForLast->isChecked() ? TReportPeriod::TKind::ForLast
                  : radThis->isChecked()    ? TReportPeriod::TKind::This
                                            : TReportPeriod::TKind::AllDates;
    period.FromDate = dtFromDate->date();
    period.FromTime = dtFromTime->time();
    period.ToDate = dtToDate->date();
    period.ToTime = dtToTime->time();
    period.LastCount = seLast->value();
    // A list without a current entry has index -1, which is raised to 0 so that the cast gives a
    // valid unit.
    period.LastUnit = TReportPeriod::TUnit(std::max(0, cbxLast->currentIndex()));
    period.ThisUnit = TReportPeriod::TUnit(std::max(0, cbxThis->currentIndex()));
    period.ForDate = dtForDate->date();
    // radForDate may stay checked while it is hidden. This flag tells whether the report offers
    // the choice at all, and the next one which side is chosen.
    period.ForDateChoice = !radForDate->isHidden();
    period.ForDateChosen = radForDate->isChecked();
}

void TfrmReports::btnChooseCatsClick()
{
    // The chosen ids come back as one text, which narrows the items offered by btnChooseItemsClick
    // and goes to the queries through Options.
    RunPageCommand([this] {
        ChosenCategories =
            ChooseMultiItemsFromSQL(TranslateText(0, QStringLiteral("Choose categories")),
                                    QStringLiteral("select name, itemcatid from itemcat order by name"),
                                    QStringLiteral("name"), QStringLiteral("itemcatid"));
    });
}

void TfrmReports::btnChooseItemsClick()
{
    RunPageCommand([this] {
        QString sql = QStringLiteral("select name, itemid from item ");
        // With the categories "3,8" the list is limited by "where itemcatid in (3,8)"; with none
        // chosen it offers the items of all categories.
        if (!ChosenCategories.isEmpty())
            sql += QStringLiteral(" where itemcatid in (") + ChosenCategories + QLatin1Char(')');
        ChosenItems = ChooseMultiItemsFromSQL(TranslateText(0, QStringLiteral("Choose items")),
                                              sql + QStringLiteral(" order by name"), QStringLiteral("name"),
                                              QStringLiteral("itemid"));
    });
}

void TfrmReports::btnChooseEventsClick()
{
    WorkerEvents = ChooseWorkerLogEvents(WorkerEvents);
}

// Collects the options for the queries. Location lists and check boxes count only while they are
// not hidden, so a choice left from another report gives 0 or false. The remaining values are
// passed for every report, and it is up to the query of the code to use them.
TCatalogueOptions TfrmReports::Options() const
{
    TCatalogueOptions options;
    if (!cbxSalesLocation->isHidden()) options.SalesLocId = cbxSalesLocation->currentData().toInt();
    if (!cbxStockLocation->isHidden()) options.StockLocId = cbxStockLocation->currentData().toInt();
    // The name is taken from the array and not from the list's text, so the query gets one of the
    // five names it accepts: index 2 gives "Code".
    options.OrderBy = QLatin1String(OrderByNames[std::max(0, cbxOrderByParam->currentIndex())]);
    options.Descending = cbxOrderByOrder->currentIndex() == 1;
    options.ShowNegative = !chkShowNegOnHQty->isHidden() && chkShowNegOnHQty->isChecked();
    options.ShowReorderPoint = !chkShowROPoint->isHidden() && chkShowROPoint->isChecked();
    options.Categories = ChosenCategories;
    options.Items = ChosenItems;
    options.PeriodUnit = std::max(0, cbxDatePeriod->currentIndex());
    options.WorkerId = cbxWorker->currentData().toInt();
    options.Events = WorkerEvents;
    return options;
}

TCatalogueChoices TfrmReports::Choices() const
{
    // The values are matched by position, so their order must follow the fields of
    // TCatalogueChoices. Unlike in Options, the texts are passed even when their lists are hidden.
    return {lblRepName->text(), cbxSalesLocation->currentText(), cbxStockLocation->currentText(),
            cbxDatePeriod->currentText()};
}

// Checks the request and sends it down one of three ways. The X/Z and HTML reports return early,
// so the check of the Between dates below applies to designed reports alone.
void TfrmReports::btnPreviewClick()
{
    if (!btnPreview->isEnabled()) return;
    // The period object is shared, so the page writes its own choice again before anything reads
    // it; GetPeriodText below depends on this.
    StorePeriod();
    // The tree is filled when the page is shown, and a report may have stopped being offered
    // since. The button then stays off until a report is chosen again.
    if (!CatalogueOffers(ReportCode)) {
        btnPreview->setEnabled(false);
        ShowError(AppError(
            TranslateText(18601, QStringLiteral("This report is not offered with the current settings.")),
            18601));
        return;
    }
    SetPeriodText(ReportsPeriod().GetPeriodText());
    // The subject the preview's and the viewer's Send Mail offer: the report's own name.
    MailSubject = TranslateText(19801, QStringLiteral("%1 from %2")).arg(lblRepName->text(), GetPropertyName());
    if (const std::optional<TXZOutRequest> xzout = XZOutRequestOf(ReportCode)) {
        RunPageCommand([&] { BuildXZOutReport(frmDM->co, xzout->Kind, xzout->PrintChoice, xzout->IsCopy); });
        return;
    }
    if (const QString html = HtmlReportOf(ReportCode); !html.isEmpty()) {
        RunPageCommand([&] {
            // The report lives until the end of this block, so it is still there while its HTML is
            // made and handed to the viewer.
            const std::unique_ptr<TReport> report = CreateReport(html);
            report->ForDate = QDateTime(dtForDate->date(), QTime(0, 0));
            Services::Get<TReportViewer>().ShowReport(report->GetHTML(), false);
        });
        return;
    }
    // A report without the period panel does not read the period: a Between left behind does not stop it.
    if (!pnlPeriod->isHidden() && radBetween->isChecked() && dtToDate->date() < dtFromDate->date()) {
        // Only the days are compared: equal days pass, while an end one day before the start stops
        // here.
        ShowError(AppError(
            TranslateText(294, QStringLiteral("Specified period in Between condition is invalid")), 294));
        return;
    }
    PreviewDesigned();
}

// Renders the chosen report, previews it and then closes its queries. Nothing is closed after a
// failed Render, because Render does that itself before the error gets here.
void TfrmReports::PreviewDesigned()
{
    if (!dmReports) {
        ShowError(AppError(TranslateText(18602, QStringLiteral("The reports are not ready yet.")), 18602));
        return;
    }
    TRenderedLayout report;
    try {
        report = dmReports->Render(ReportCode, ReportsPeriod(), Options(), Choices());
    } catch (const AppError &error) {
        ShowError(error);
        return;
    }
    PreviewLayout(report);
    // Render leaves its queries open for the preview, so they are closed once PreviewLayout
    // returns and not earlier.
    dmReports->Close();
}

void TfrmReports::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. The tree and its selection are kept then; otherwise the tree is built anew.
    if (event->spontaneous()) return;
    GetDefaultCurrencyId(frmDM->co);
    trwReports->clear();
    const QIcon group = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon report = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TCatalogueGroup &g : CatalogueTree()) {
        auto *node = new QTreeWidgetItem(trwReports, {g.Caption});
        node->setIcon(0, group);
        for (const TCatalogueNode &r : g.Reports) {
            auto *leaf = new QTreeWidgetItem(node, {r.Caption});
            leaf->setIcon(0, report);
            // The code is stored on the reports and not on the groups, which is how
            // trwReportsClick tells them apart.
            leaf->setData(0, Qt::UserRole, r.Code);
        }
    }
    trwReports->expandAll();
    // The first group becomes current, not a report, so Preview stays off until a report is
    // chosen.
    trwReports->setCurrentItem(trwReports->topLevelItem(0));
    trwReports->setFocus();
}

void TfrmReports::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising the window keeps the tree; leaving the page empties it, and showEvent fills it
    // again.
    if (event->spontaneous()) return;
    trwReports->clear();
}

void TfrmReports::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        SaveFormPlacement(this, false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt lets a default button answer Enter within a QDialog, and this page is a plain widget,
        // so it clicks the button itself. With Preview off the key is taken and does nothing.
        if (btnPreview->isEnabled()) btnPreview->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void RegisterReportsCatalogue()
{
    // The registry gets the address of this object, so it is static and lasts until the program
    // ends. A second call would register the same object again.
    static TReportsCatalogueService catalogue;
    Services::Register<TReportsCatalogue>(&catalogue);
}
