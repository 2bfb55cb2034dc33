/*
 * Runs a modal item search over a query that is built anew for each search. ShowChooseItem puts
 * the text in the search box, lists the matches through FillList, runs the dialog and, after OK,
 * reads the id from the dataset's current row. Find, Clear, Return in the search box and, with
 * AutoSearchItem, typing all lead back to FillList. The grid shows that same dataset, so no
 * separate selection has to be kept.
 */
#include "pos/catalog/ChooseItem.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "logic/SharedLookups.h"
#include "data/controls/PageCommands.h"
#include "pos/catalog/CatalogParts.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString modeCondition(quint8 Mode)
{
    switch (Mode) {
    case cimSaleItems:
        // The workstation's sales location narrows the sale items when sales locations are used.
        return QStringLiteral("issaleitem = '1'") + SalesLocationItemFilter();
    case cimStockItems:
        // The outer parentheses matter: FillList may append " and (...)", which binds tighter than
        // "or". Without them a search would still list every row with isstockitem = '1', whatever
        // its name.
        return Prefs && Prefs->UnlimitedPropagation
                   ? QStringLiteral("(isstockitem = '1' or (hascomps = 'T' and issaleitem = '0'))")
                   : QStringLiteral("isstockitem = '1'");
    default:
        return QStringLiteral("ispurchaseitem = '1'");
    }
}

} // namespace

TfrmChooseItem::TfrmChooseItem(quint8 Mode, QWidget *parent) : TfrmPOSDlg(parent), m_mode(Mode)
{
    setObjectName(QStringLiteral("frmChooseItem"));
    setWindowTitle(QStringLiteral("Choose Item"));

    qryItems = new Dataset(frmDM->co, this);
    m_model = new DatasetModel(qryItems, this);
    m_model->SetColumns({{QStringLiteral("name"), QStringLiteral("Name")}});
    m_access = std::make_unique<DatasetModelAccess>(*m_model);

    NewSearchBar(pnlHeader, cbxSearch, btnFindNow, btnClear);
    cbxSearch->lineEdit()->installEventFilter(this);

    grdItems = new TKeltroDBGrid(pnlDetails);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->SetDataSet(m_access.get());
    BindView(grdItems, m_model);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->horizontalHeader()->setStretchLastSection(true);
    grdItems->installEventFilter(this);
    auto *details = new QVBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(grdItems);

    connect(btnFindNow, &QAbstractButton::clicked, this, &TfrmChooseItem::FindNow);
    connect(btnClear, &QAbstractButton::clicked, this, [this] { FillList(QString()); });
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this, &TfrmChooseItem::FindNow);
    // With AutoSearchItem each change of the text runs a query, the setEditText in ShowChooseItem
    // included. Such texts are not added to the search box's values; only FindNow does that.
    connect(cbxSearch, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (Prefs && Prefs->AutoSearchItem) FillList(text);
    });
    connect(grdItems, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(420, 460);
}

// m_access is destroyed as a member before the base class deletes the child widgets, so the grid
// outlives it. Detaching it first keeps the grid from holding a pointer to a destroyed object.
TfrmChooseItem::~TfrmChooseItem()
{
    grdItems->SetDataSet(nullptr);
}

void TfrmChooseItem::FillList(const QString &SearchText)
{
    QString sql = QStringLiteral("select * from Item where ") + modeCondition(m_mode);
    // The text is a parameter: quotes and wildcard characters in it are searched for as they are.
    if (!SearchText.isEmpty())
        sql += QStringLiteral(
            " and (position(:search in lower(name)) > 0 or position(:search in lower(code)) > 0 "
            "or position(:search in lower(barcode)) > 0)");
    sql += QStringLiteral(" order by name");
    qryItems->SetSQL(sql);
    // The SQL lowers the columns, so the text is lowered as well: "Tea" is bound as "tea" and
    // finds "Iced TEA". The parameter exists only when the search part was added above, hence the
    // same condition.
    if (!SearchText.isEmpty())
        qryItems->ParamByName(QStringLiteral("search")).SetAsString(SearchText.toLower());
    qryItems->Open();
}

void TfrmChooseItem::FindNow()
{
    const QString text = cbxSearch->currentText();
    try {
        FillList(text);
    } catch (const AppError &e) {
        ShowError(e);
        return;
    }
    // Reached only when the query ran, so a text whose search failed is not added, and neither is
    // an empty one.
    if (!text.isEmpty()) cbxSearch->AddValue(text);
}

void TfrmChooseItem::showEvent(QShowEvent *event)
{
    TfrmPOSDlg::showEvent(event);
    if (Prefs && Prefs->ChooseItemFont) grdItems->setFont(Prefs->ChooseItemFont->Font);
}

bool TfrmChooseItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so the grid does not handle Return itself after the
            // dialog is accepted.
            accept();
            return true;
        }
    } else if (watched == cbxSearch->lineEdit() && event->type() == QEvent::MouseButtonPress && isVisible()) {
        // The press is not consumed here: it goes on to the base class filter below after the
        // touch panel is asked for.
        ShowTouchPanel(cbxSearch);
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

bool ShowChooseItem(const QString &SearchText, int &ItemId, quint8 Mode)
{
    TfrmChooseItem dialog(Mode);
    dialog.cbxSearch->setEditText(SearchText);
    dialog.FillList(SearchText);
    // The dialog object lives until this function returns, so its query can still be read after
    // exec. OK on an empty list counts as no choice, because there is no row to take an itemid
    // from.
    if (dialog.exec() != QDialog::Accepted || dialog.qryItems->IsEmpty()) return false;
    ItemId = dialog.qryItems->FieldByName(QStringLiteral("itemid")).AsInteger();
    return true;
}
