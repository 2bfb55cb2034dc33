/*
 * Shows two linked grids, the currencies above and the exchange rates of the selected currency
 * below, each with its own buttons. The currency rows come from frmDM->qryCurrencies, which the
 * page borrows from the data module, while qryExRates is its own and takes :currencyid from the
 * master's current row. That link sets the order of work: the master opens before the rates, and
 * the rates are posted and closed before the master. Delete runs CheckCurrencyUnused and the
 * deletion in one unit of work.
 */
#include "reports/accounting/Currencies.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/Transaction.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "reports/accounting/AccItem.h"
#include "reports/accounting/Journal.h"
#include "reports/accounting/LedgerPage.h"
#include <QAction>
#include <QDate>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TfrmCurrencies::TfrmCurrencies(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCurrencies"));
    setWindowTitle(QStringLiteral("Currencies"));
    Dataset *currencies = frmDM->qryCurrencies;

    qryExRates = new Dataset(frmDM->co, this);
    qryExRates->SetSQL(
        QStringLiteral("select * from exrate where fromcurrencyid=:currencyid order by edate desc"));
    qryExRates->UpdateTable = QStringLiteral("ExRate");
    // Ties :currencyid in the query above to the current row of currencies, so the rates follow
    // the upper grid.
    qryExRates->SetMasterSource(currencies);
    // tocode is not a column of exrate: it shows the code of the row in currencies whose
    // currencyid equals tocurrencyid.
    qryExRates->AddLookupField(QStringLiteral("tocode"), QStringLiteral("tocurrencyid"), currencies,
                               QStringLiteral("currencyid"), QStringLiteral("code"));
    qryExRates->DefineField(QStringLiteral("tocode")).Pickable = true;
    qryExRates->DefineField(QStringLiteral("rate")).DisplayFormat = QStringLiteral("0.000000");
    // A null date leaves Text as it was passed in, since there is no date to format.
    qryExRates->DefineField(QStringLiteral("edate")).OnGetText = [](const Field &F, QString &Text) {
        if (!F.IsNull()) Text = FormatDateTime(QLatin1String(ShortDateFormat), F.AsDateTime());
    };
    qryExRates->OnNewRecord = [currencies](Dataset &ds) {
        // The source currency is the master's current row, read when the record is made, so the
        // new rate fits the fromcurrencyid filter and belongs among the rates on show.
        const int from = currencies->FieldByName(QStringLiteral("currencyid")).AsInteger();
        ds.FieldByName(QStringLiteral("fromcurrencyid")).SetAsInteger(from);
        ds.FieldByName(QStringLiteral("edate")).SetAsDateTime(QDate::currentDate().startOfDay());
        // Read now, not when the page was shown: the currencies may have been added since. The home currency
        // has no rate into itself.
        GetDefaultCurrencyId(frmDM->co);
        // With home currency 1, a rate added under currency 3 starts as 3 to 1; one added under
        // currency 1 gets no target, and the user has to choose it.
        if (HomeCurrencyId != 0 && HomeCurrencyId != from)
            ds.FieldByName(QStringLiteral("tocurrencyid")).SetAsInteger(HomeCurrencyId);
    };

    grdCurrencies = NewDatasetGrid(this, "grdCurrencies", currencies,
                                   {{QStringLiteral("code"), QStringLiteral("Code")},
                                    {QStringLiteral("currsymbol"), QStringLiteral("Symbol")}},
                                   m_access);
    PostFromGrid(grdCurrencies, currencies, false);
    auto *buttons = NewLedgerButtons(
        this, currencies, [this] { Delete(); }, Commands);

    auto *rates = NewKeltroPanel(this, "pnlExRates", "details");
    grdExRates = NewDatasetGrid(rates, "grdExRates", qryExRates,
                                {{QStringLiteral("edate"), QStringLiteral("Date")},
                                 {QStringLiteral("tocode"), QStringLiteral("Currency")},
                                 {QStringLiteral("rate"), QStringLiteral("Rate")}},
                                m_ratesAccess);
    PostFromGrid(grdExRates, qryExRates, false);
    auto *rateButtons =
        NewButtonBar(rates, "pnlExRateButtons", {&btnAddRate, &btnSaveRate, &btnDeleteRate},
                     {{"btnAddRate", "Add"}, {"btnSaveRate", "Save"}, {"btnDeleteRate", "Delete"}});
    ConnectDetailButtons(btnAddRate, btnSaveRate, btnDeleteRate, currencies, qryExRates);
    auto *ratesLayout = new QVBoxLayout(rates);
    ratesLayout->setContentsMargins(0, 0, 0, 0);
    ratesLayout->setSpacing(0);
    ratesLayout->addWidget(NewLabel(rates, "lblExRates", QStringLiteral("Exchange Rates:")));
    ratesLayout->addWidget(grdExRates, 1);
    ratesLayout->addWidget(rateButtons);

    auto *top = new QWidget(this);
    LayOutListPage(top, grdCurrencies, buttons);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(top);
    splitter->addWidget(rates);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

TfrmCurrencies::~TfrmCurrencies()
{
    // Both grids let go of their datasets before m_access and m_ratesAccess are destroyed, which
    // happens ahead of QWidget deleting the grids. The dataset of grdCurrencies belongs to the
    // data module and is not deleted with the page.
    grdExRates->SetDataSet(nullptr);
    grdCurrencies->SetDataSet(nullptr);
}

void TfrmCurrencies::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdCurrencies}, QStringLiteral("Currencies"));
    LoadGridLayouts({grdExRates}, QStringLiteral("ExRates"));
    RunPageCommand([this] {
        frmDM->qryCurrencies->Open();
        qryExRates->Open();
        GetDefaultCurrencyId(frmDM->co);
    });
}

void TfrmCurrencies::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdCurrencies}, QStringLiteral("Currencies"));
    SaveGridLayouts({grdExRates}, QStringLiteral("ExRates"));
    // Pending edits are saved first; when one cannot be, the page keeps it for the user to mend.
    RunPageCommand([this] {
        // A post that throws skips everything after it, so a rate that cannot be saved leaves both
        // datasets open and a currency edit still pending.
        PostIfEditing(*qryExRates);
        PostIfEditing(*frmDM->qryCurrencies);
        qryExRates->Close();
        frmDM->qryCurrencies->Close();
    });
}

void TfrmCurrencies::Delete()
{
    Dataset &ds = *frmDM->qryCurrencies;
    // The lines below need a current row, which a closed or empty dataset does not have.
    if (!ds.Active() || ds.IsEmpty()) return;
    // The check and the delete in one unit of work: what the check saw is what is deleted.
    ::Transaction work(frmDM->co);
    // Throws when an account, a transaction or a rate refers to the currency, which skips both the
    // deletion and Commit().
    CheckCurrencyUnused(frmDM->co, ds.FieldByName(QStringLiteral("currencyid")).AsInteger());
    ds.Delete();
    work.Commit();
}
