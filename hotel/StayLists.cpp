/*
 * Two list pages, one of stays and one of reservations, built on a shared base that holds the
 * search box, grid and buttons. A search, a clear, a column sort and a show all end in Requery,
 * which closes the list dataset, has the subclass write the statement, binds the search text and
 * opens the dataset again. FindText is the text searched for; what is typed in the box counts only
 * once FindNow has copied it. The datasets belong to frmDMHotel, which must exist before a page is
 * built.
 */
#include "hotel/StayLists.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/LoginValues.h"
#include "data/SecRights.h"
#include "data/controls/PageCommands.h"
#include "data/services/HotelServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/text/Translator.h"
#include "hotel/ClientRules.h"
#include "hotel/DMHotel.h"
#include "hotel/FrontDeskControls.h"
#include "hotel/StayLogic.h"
#include "hotel/StayResLogic.h"
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString T(int No, const char *Text)
{
    return TranslateText(No, QString::fromUtf8(Text));
}

THotelServices &hotel()
{
    return Services::Get<THotelServices>();
}

} // namespace

QString StayListSearchCondition()
{
    // The three tests share the parameter findtext, which must arrive lower-cased because only the
    // column side is lowered here. The escape clause names the backslash, so a % or _ preceded by
    // one in the pattern matches itself. A null first name makes its own test unknown but does not
    // stop the last name or room code from matching.
    return QStringLiteral(
        "(lower(Client.fname) like :findtext escape '\\' or lower(Client.lname) like :findtext "
        "escape '\\' or lower(rooms.roomcode) like :findtext escape '\\')");
}

TStayListPage::TStayListPage(QWidget *parent, Dataset &List, const QString &Key, const char *GridName,
                             const QString &Section, const QString &SearchCaption,
                             const QList<std::pair<QString, QString>> &Columns)
    : QWidget(parent), m_list(List), m_key(Key), m_section(Section)
{
    auto *search = NewKeltroPanel(this, "pnlSearch", "header");
    NewSearchBar(search, cbxFindText, btnFindNow, btnClear);
    cbxFindText->setObjectName(QStringLiteral("cbxFindText"));
    btnFindNow->setText(T(13533, "Find Now"));
    btnClear->setText(T(13534, "Clear"));
    // The cast is unchecked: it relies on NewSearchBar having given the panel a QHBoxLayout. Index
    // 0 puts the caption ahead of the box and its buttons.
    static_cast<QHBoxLayout *>(search->layout())
        ->insertWidget(0, NewLabel(search, "lblSearch", SearchCaption));

    grid = NewDatasetGrid(this, GridName, &m_list, Columns, m_access);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *bar = new TKeltroPanel(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    auto *buttons = new QHBoxLayout(bar);
    btnAdd = NewFrontDeskButton(bar, "btnAdd", QString());
    btnShow = NewFrontDeskButton(bar, "btnShow", QString());
    btnDelete = NewFrontDeskButton(bar, "btnDelete", T(13535, "Delete"));
    buttons->addStretch();
    for (TKeltroButton *b : {btnAdd, btnShow, btnDelete})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(grid, 1);
    layout->addWidget(bar);

    const auto command = [this](void (TStayListPage::*Execute)()) {
        return [this, Execute] { RunPageCommand([this, Execute] { (this->*Execute)(); }); };
    };
    connect(btnFindNow, &QAbstractButton::clicked, this, command(&TStayListPage::FindNow));
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, command(&TStayListPage::FindNow));
    connect(btnClear, &QAbstractButton::clicked, this, command(&TStayListPage::ClearSearch));
    connect(grid, &TKeltroDBGrid::OnSortByColumn, this, command(&TStayListPage::Requery));
    connect(btnAdd, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { Add(); }); });
    // Key 0 is stopped here because Add passes 0 to the same service call to start a new entry;
    // without the test, Show on an empty list would do what Add does.
    const auto show = [this] {
        RunPageCommand([this] {
            if (const int key = CurrentKey()) Open(key);
        });
    };
    connect(btnShow, &QAbstractButton::clicked, this, show);
    connect(grid, &QAbstractItemView::doubleClicked, this, show);
    connect(btnDelete, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            if (CurrentKey()) DeleteCurrent();
        });
    });
    LoadGridLayouts({grid}, m_section);
}

TStayListPage::~TStayListPage()
{
    // The layout is saved while the grid still has its dataset, then the grid is detached. As a
    // child widget the grid is deleted by the QWidget destructor, after m_access and the other
    // members are gone, so it must have let go of the dataset by then.
    SaveGridLayouts({grid}, m_section);
    grid->SetDataSet(nullptr);
}

int TStayListPage::CurrentKey() const
{
    // A closed dataset, as after hideEvent, gives 0 just as an empty one does; the field is read
    // only after both tests.
    return m_list.Active() && !m_list.IsEmpty() ? m_list.FieldByName(m_key).AsInteger() : 0;
}

QString TStayListPage::SortColumn(const QString &Field) const
{
    if (Field == QLatin1String("statuslabel")) return QStringLiteral("status");
    // The grid gives the client column's look-up key for it.
    if (Field == QLatin1String("clientfullname") || Field == QLatin1String("clientid"))
        return QStringLiteral("clientlname");
    // Other grid fields enter the ORDER BY under their own names, so a new column needs a mapping
    // above unless the statement can sort by its name.
    return Field;
}

void TStayListPage::Requery()
{
    // The order matters: the dataset is closed before its statement changes, and findtext is bound
    // after SetStatement because only a statement with the search condition has that parameter.
    // With FindText "Smith" and the grid sorted by clientfullname, the statement gets the search
    // condition and an ORDER BY on clientlname, and findtext gets the pattern made from "smith".
    m_list.Close();
    const QString sortField = grid->SortFieldName();
    const QString orderBy = sortField.isEmpty()
                                ? QString()
                                : QStringLiteral("ORDER BY ") + SortColumn(sortField) + QLatin1Char(' ') +
                                      SortOrderName(grid->SortFieldOrder());
    SetStatement(FindText.isEmpty() ? QString() : StayListSearchCondition(), orderBy);
    if (!FindText.isEmpty())
        m_list.ParamByName(QStringLiteral("findtext")).SetAsString(LikePattern(FindText.toLower()));
    m_list.Open();
}

void TStayListPage::FindNow()
{
    FindText = cbxFindText->currentText().trimmed();
    if (!FindText.isEmpty()) cbxFindText->AddValue(FindText);
    Requery();
}

void TStayListPage::ClearSearch()
{
    // Both are cleared: FindText drives the query, while the box would otherwise go on showing a
    // text no longer searched for.
    FindText.clear();
    cbxFindText->setEditText(QString());
    Requery();
}

void TStayListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RunPageCommand([this] { Requery(); });
}

void TStayListPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_list.Close();
}

TfrmStays::TfrmStays(QWidget *parent)
    : TStayListPage(parent, *frmDMHotel->qryStays, QStringLiteral("stayid"), "grdStays",
                    QStringLiteral("Stays"), T(13536, "Search for stay:"),
                    {{QStringLiteral("stayid"), T(13537, "Stay Code")},
                     {QStringLiteral("stayresid"), T(13538, "Reservation Code")},
                     {QStringLiteral("statuslabel"), T(13539, "Status")},
                     {QStringLiteral("clientfullname"), T(13540, "Client")},
                     {QStringLiteral("roomcode"), T(13541, "Rooms")},
                     {QStringLiteral("cidate"), T(13542, "Check In Date")},
                     {QStringLiteral("codate"), T(13543, "Check Out Date")}})
{
    setObjectName(QStringLiteral("frmStays"));
    setWindowTitle(QStringLiteral("Stays"));
    setProperty("Tag", 13531);
    btnAdd->setText(T(13544, "Check In"));
    btnShow->setText(T(13545, "Show Stay"));
}

void TfrmStays::showEvent(QShowEvent *event)
{
    // The rights are read at every show rather than once in the constructor, so changed rights
    // take effect the next time the page appears.
    btnAdd->setVisible(WorkerRights[srCheckIn]);
    btnDelete->setVisible(WorkerRights[srDeleteStay]);
    TStayListPage::showEvent(event);
}

void TfrmStays::SetStatement(const QString &Condition, const QString &OrderBy)
{
    frmDMHotel->SetStaysStatement(Condition.isEmpty() ? QStringLiteral("Stay.stayid>0") : Condition, OrderBy);
}

void TfrmStays::Open(int Key)
{
    hotel().OpenStay(Key);
}

void TfrmStays::Add()
{
    hotel().OpenStay(0);
}

void TfrmStays::DeleteCurrent()
{
    if (!AskYesNo(T(1537, "Are you sure you want to delete this stay?"))) return;
    // DeleteStay writes through the connection, not through the list dataset, so the row leaves
    // the grid only with the Requery. If it throws, Requery is skipped and the list stays as it
    // was.
    DeleteStay(frmDM->co, CurrentKey());
    Requery();
}

TfrmStayResList::TfrmStayResList(QWidget *parent)
    : TStayListPage(parent, *frmDMHotel->qryStayResList, QStringLiteral("stayresid"), "grdStayRes",
                    QStringLiteral("StayResList"), T(13546, "Search for reservation:"),
                    {{QStringLiteral("stayresid"), T(13538, "Reservation Code")},
                     {QStringLiteral("statuslabel"), T(13539, "Status")},
                     {QStringLiteral("clientfullname"), T(13540, "Client")},
                     {QStringLiteral("roomcode"), T(13541, "Rooms")},
                     {QStringLiteral("fromdate"), T(13547, "From Date")},
                     {QStringLiteral("todate"), T(13548, "To Date")},
                     {QStringLiteral("totaldays"), T(13549, "Total Days")}})
{
    setObjectName(QStringLiteral("frmStayResList"));
    setWindowTitle(QStringLiteral("Reservations"));
    setProperty("Tag", 13532);
    btnAdd->setText(T(13550, "Add"));
    btnShow->setText(T(13551, "Show"));
}

void TfrmStayResList::SetStatement(const QString &Condition, const QString &OrderBy)
{
    // The reservation window uses qryStayResList too and narrows it to a single row, so the list
    // has to set its whole statement again on each query.
    frmDMHotel->SetStayResStatement(Condition.isEmpty() ? QStringLiteral("StayRes.stayresid>0") : Condition,
                                    OrderBy);
    DebugTrace(QStringLiteral("qryStayResList: ") + m_list.SQL());
}

QString TfrmStayResList::SortColumn(const QString &Field) const
{
    // A sort on totaldays orders by reservation key; the other fields keep the base mapping, so
    // clientfullname still becomes clientlname.
    return Field == QLatin1String("totaldays") ? QStringLiteral("stayresid")
                                               : TStayListPage::SortColumn(Field);
}

void TfrmStayResList::Open(int Key)
{
    hotel().OpenReservation(Key);
}

void TfrmStayResList::Add()
{
    hotel().OpenReservation(0);
}

void TfrmStayResList::DeleteCurrent()
{
    // This question has no number of its own in the language files.
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete this reservation?"))) return;
    DeleteReservation(frmDM->co, CurrentKey());
    Requery();
}
