/*
 * Offers the order types as tiles in a modal dialog and hands the selected one back. The
 * constructor does the whole setup: it opens a query of its own, fills the tiles from it and
 * selects the caller's current type. ChooseOrderType builds a new dialog for each call, so the
 * list is read afresh, and takes the answer from the tile selection.
 */
#include "pos/orders/ChooseOrderType.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

TfrmChooseOrderType::TfrmChooseOrderType(const QColor &FaceColor, int OrderTypeId, QWidget *parent)
    : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseOrderType"));
    setWindowTitle(QStringLiteral("Choose Order Type"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    btnOK->setText(QStringLiteral("Choose"));

    m_types = new Dataset(frmDM->co, this);
    m_types->SetSQL(QStringLiteral("select ordertypeid, name from OrderType order by ordertypeid"));
    auto *model = new DatasetModel(m_types, this);
    m_access = std::make_unique<DatasetModelAccess>(*model);
    lvOrderTypes = new TKeltroDBListView(pnlDetails);
    lvOrderTypes->setObjectName(QStringLiteral("lvOrderTypes"));
    lvOrderTypes->SetDataSet(m_access.get());
    lvOrderTypes->IconCaptionField = QStringLiteral("name");
    lvOrderTypes->ValueField = QStringLiteral("ordertypeid");
    lvOrderTypes->SetIconFaceColor(FaceColor);
    // A width or height setting of 0 or less means 65 pixels.
    lvOrderTypes->SetIconWidth(ItemIconWidth > 0 ? ItemIconWidth : 65);
    lvOrderTypes->SetIconHeight(ItemIconHeight > 0 ? ItemIconHeight : 65);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lvOrderTypes);

    m_types->Open();
    lvOrderTypes->LoadFromDataSet();
    // The tiles must be loaded before one can be selected. An OrderTypeId of 0 or less selects
    // none.
    lvOrderTypes->SetSelectedValue(OrderTypeId > 0 ? OrderTypeId : 0);
    // A double click closes the dialog only with a tile selected, so one on the empty area does
    // nothing. On a touch screen a single touch is enough.
    connect(lvOrderTypes->IconView(), &QAbstractItemView::doubleClicked, this, [this] {
        if (lvOrderTypes->SelectedValue() != 0) accept();
    });
    connect(lvOrderTypes->IconView(), &QAbstractItemView::clicked, this, [this] {
        if (UseTouchScreen && lvOrderTypes->SelectedValue() != 0) accept();
    });
    resize(420, 320);
}

TfrmChooseOrderType::~TfrmChooseOrderType()
{
    // The list view is destroyed after m_access, so it is detached first.
    lvOrderTypes->SetDataSet(nullptr);
}

bool ChooseOrderType(const QColor &FaceColor, int &OrderTypeId)
{
    TfrmChooseOrderType dialog(FaceColor, OrderTypeId);
    // Without order types there is nothing to choose: no empty list.
    if (dialog.lvOrderTypes->Count() == 0) return false;
    if (dialog.exec() != QDialog::Accepted) return false;
    // Choose can be pressed with no tile selected. A caller passing 3 then gets 0 back in
    // OrderTypeId, and the result is false.
    OrderTypeId = dialog.lvOrderTypes->SelectedValue();
    return OrderTypeId > 0;
}
