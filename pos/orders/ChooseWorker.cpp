/*
 * Lets the user find and pick a worker, with the list limited to waitresses or hostesses when the
 * mode asks for it. The dialog is kept and reused; SetMode prepares it for each call, and Search
 * rebuilds frmDM's qryChooseWorker from the mode and the search text. That dataset's current row
 * is the choice, which CurrentWorkerId and CurrentWorkerName read. ChooseWorker ties this together
 * and, when the preferences allow it, sends barcode scans to the search while the dialog is open.
 */
#include "pos/orders/ChooseWorker.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QPointer<TfrmChooseWorker> frmChooseWorker;

namespace {

const QString Section = QStringLiteral("ChooseWorker");

// Each result starts with " where", even for all workers, where "1 = 1" is true of each row.
// Search can therefore add its own condition with " and" in every mode.
QString modeCondition(quint8 Mode)
{
    switch (Mode) {
    case cwmWaitresses:
        return QStringLiteral(" where iswaitress = '1'");
    case cwmHostesses:
        return QStringLiteral(" where ishostess = '1'");
    default:
        return QStringLiteral(" where 1 = 1");
    }
}

} // namespace

TfrmChooseWorker::TfrmChooseWorker(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseWorker"));
    setWindowTitle(QStringLiteral("Choose worker"));
    auto *header = new QVBoxLayout(pnlHeader);
    lblHeader = NewLabel(pnlHeader, "lblHeader", windowTitle());
    header->addWidget(lblHeader);

    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(NewLabel(pnlDetails, "lblSearch", QStringLiteral("Search by name or surname:")));
    auto *searchBar = new QWidget(pnlDetails);
    NewSearchBar(searchBar, cbxSearch, btnFindNow, btnClear);
    details->addWidget(searchBar);
    grdWorkers = NewDatasetGrid(pnlDetails, "grdWorkers", frmDM->qryChooseWorker,
                                {{QStringLiteral("fname"), QStringLiteral("First Name")},
                                 {QStringLiteral("lname"), QStringLiteral("Last Name")},
                                 {QStringLiteral("workerid"), QStringLiteral("Code")}},
                                m_access);
    grdWorkers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The worker's code is hidden from the user; CurrentWorkerId reads it from the dataset and not
    // from the grid.
    grdWorkers->setColumnHidden(2, true);
    grdWorkers->horizontalHeader()->setStretchLastSection(true);
    details->addWidget(grdWorkers, 1);
    btnOK->setText(QStringLiteral("Choose"));

    connect(btnFindNow, &QAbstractButton::clicked, this, &TfrmChooseWorker::FindNow);
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this, &TfrmChooseWorker::FindNow);
    connect(btnClear, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { Search(QString()); }); });
    connect(grdWorkers, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    cbxSearch->lineEdit()->installEventFilter(this);
    LoadGridLayouts({grdWorkers}, Section);
    resize(420, 460);
}

TfrmChooseWorker::~TfrmChooseWorker()
{
    SaveGridLayouts({grdWorkers}, Section);
    // The grid is a child widget and outlives m_access, so it must release it before the members
    // are destroyed.
    grdWorkers->SetDataSet(nullptr);
}

// Must run before each showing, since the kept dialog still has the mode, caption and search of
// its last use. m_mode is set first because Search reads it.
void TfrmChooseWorker::SetMode(quint8 Mode, int WorkerId)
{
    m_mode = Mode;
    const QString caption = Mode == cwmWaitresses  ? TranslateText(415, QStringLiteral("Choose waitress"))
                            : Mode == cwmHostesses ? TranslateText(433, QStringLiteral("Choose hostess"))
                                                   : QStringLiteral("Choose worker");
    setWindowTitle(caption);
    lblHeader->setText(caption);
    cbxSearch->setEditText(QString());
    Search(QString());
    // The worker is located after Search, which reopens the query and so loses any position. One
    // outside the mode's list is simply not found.
    if (WorkerId > 0) frmDM->qryChooseWorker->Locate(QStringLiteral("workerid"), WorkerId);
}

// Replaces the query's whole text, so it is closed first. An empty text lists all workers of the
// mode.
void TfrmChooseWorker::Search(const QString &Text)
{
    Dataset &q = *frmDM->qryChooseWorker;
    q.Close();
    QString sql = QStringLiteral("select * from Worker") + modeCondition(m_mode);
    // The text is a parameter: quotes and wildcards in it are searched for as they are.
    if (!Text.isEmpty())
        sql += QStringLiteral(
            " and (position(:search in lower(fname)) > 0 or position(:search in lower(lname)) > 0 "
            "or lower(barcode) = :search)");
    q.SetSQL(sql + QStringLiteral(" order by lname, fname, workerid"));
    // The parameter is in the statement only when there is a text, so it is set under the same
    // condition, and after SetSQL.
    if (!Text.isEmpty()) q.ParamByName(QStringLiteral("search")).SetAsString(Text.toLower());
    q.Open();
}

void TfrmChooseWorker::FindNow()
{
    const QString text = cbxSearch->currentText().trimmed();
    RunPageCommand([this, &text] {
        // Only a text that is not empty joins the box's list of values; an empty one just shows
        // the full list again.
        if (!text.isEmpty()) cbxSearch->AddValue(text);
        Search(text);
    });
}

// Returns 0 when the query is closed or the search found nobody, which ChooseWorker treats as no
// choice.
int TfrmChooseWorker::CurrentWorkerId() const
{
    Dataset &q = *frmDM->qryChooseWorker;
    return q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("workerid")).AsInteger() : 0;
}

QString TfrmChooseWorker::CurrentWorkerName() const
{
    Dataset &q = *frmDM->qryChooseWorker;
    if (!q.Active() || q.IsEmpty()) return QString();
    // Trimming removes the joining space when the first or last name is empty.
    return (q.FieldByName(QStringLiteral("fname")).AsString() + QLatin1Char(' ') +
            q.FieldByName(QStringLiteral("lname")).AsString())
        .trimmed();
}

bool TfrmChooseWorker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbxSearch->lineEdit() && event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(cbxSearch);
    return TfrmPOSDlg::eventFilter(watched, event);
}

// WorkerId is both the worker to start on and the result. It and WorkerName are written only when
// true is returned.
bool ChooseWorker(quint8 Mode, int &WorkerId, QString &WorkerName)
{
    if (!frmChooseWorker) frmChooseWorker = new TfrmChooseWorker;
    TfrmChooseWorker &dialog = *frmChooseWorker;
    dialog.SetMode(Mode, WorkerId);
    TBarcodeScannerDevice *scanner = nullptr;
    if (Prefs->UseBarcodeReader && Prefs->LoginEmplBarcodeCard &&
        Services::IsRegistered<TScanDeviceServices>())
        scanner = &Services::Get<TScanDeviceServices>().BarcodeScanner();
    // A scanned card goes into the search box and is searched for at once. The user still confirms
    // the found row with Choose.
    if (scanner)
        scanner->PushHandler([&dialog](const QString &Label) {
            dialog.cbxSearch->setEditText(Label.trimmed());
            RunPageCommand([&dialog, &Label] { dialog.Search(Label.trimmed()); });
        });
    // Accepting is not enough, because OK or a double click may come when the list is empty.
    const bool chosen = dialog.exec() == QDialog::Accepted && dialog.CurrentWorkerId() != 0;
    // The handler is popped before either return, so it is gone whether or not a worker was
    // chosen.
    if (scanner) scanner->PopHandler();
    if (!chosen) return false;
    WorkerId = dialog.CurrentWorkerId();
    WorkerName = dialog.CurrentWorkerName();
    return true;
}
