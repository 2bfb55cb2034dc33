/*
 * Lets the user pick a client type from tiles and returns its id. ChooseClientTypeDialog loads the
 * types into a local dataset, and the window reaches them through a DatasetModel and the
 * DatasetModelAccess built on it, from which the list loads its tiles. A click only closes the
 * window; the chosen id is read from the list afterwards.
 */
#include "hotel/ChooseClientType.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/Translator.h"
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>

TfrmChooseClientType::TfrmChooseClientType(const QColor &IconColor, Dataset &ClientTypes, QWidget *parent)
    : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseClientType"));
    const QString caption = TranslateText(13206, QStringLiteral("Client Type"));
    setWindowTitle(caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", caption));

    auto *model = new DatasetModel(&ClientTypes, this);
    model->SetColumns({{QStringLiteral("name"), TranslateText(13208, QStringLiteral("Name"))}});
    m_access = std::make_unique<DatasetModelAccess>(*model);
    lstClientTypes = new TKeltroDBListView(pnlDetails);
    lstClientTypes->setObjectName(QStringLiteral("lstClientTypes"));
    lstClientTypes->SetDataSet(m_access.get());
    lstClientTypes->IconCaptionField = QStringLiteral("name");
    lstClientTypes->ValueField = QStringLiteral("clienttypeid");
    lstClientTypes->SetIconFaceColor(IconColor);
    lstClientTypes->SetIconHeight(ItemIconHeight);
    lstClientTypes->SetIconWidth(ItemIconWidth);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lstClientTypes);
    btnOK->setText(TranslateText(13207, QStringLiteral("Choose")));

    // The list has an icon view and a report view, and both are connected so that choosing works
    // the same in either.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(lstClientTypes->IconView()),
                                    static_cast<QAbstractItemView *>(lstClientTypes->ReportView())}) {
        connect(view, &QAbstractItemView::doubleClicked, this, &TfrmChooseClientType::ChooseTile);
        // UseTouchScreen is tested at each click, not when connecting, so the current setting
        // counts.
        connect(view, &QAbstractItemView::clicked, this, [this] {
            if (UseTouchScreen) ChooseTile();
        });
    }
    // Comes after the caption field, value field, colour and sizes are set, as the tiles are made
    // from them.
    lstClientTypes->LoadFromDataSet();
    resize(480, 360);
}

TfrmChooseClientType::~TfrmChooseClientType()
{
    // The list outlives m_access, which is destroyed before the base class deletes the child
    // widgets, so it lets go of it here.
    lstClientTypes->SetDataSet(nullptr);
}

// Accepts without looking at the selection; ChooseClientTypeDialog turns an OK without a selected
// type into false.
void TfrmChooseClientType::ChooseTile()
{
    accept();
}

bool ChooseClientTypeDialog(const QColor &IconColor, int &ClientTypeId)
{
    Dataset types(frmDM->co);
    types.SetSQL(QStringLiteral("select * from ClientType order by clienttypeid"));
    types.Open();
    types.FetchAll();
    // Declared after types and so destroyed before it: the window must not outlive the dataset it
    // shows.
    TfrmChooseClientType chooser(IconColor, types);
    chooser.lstClientTypes->SetSelectedValue(ClientTypeId);
    if (chooser.exec() != QDialog::Accepted) return false;
    const int chosen = chooser.lstClientTypes->SelectedValue();
    // Ids start above 0 here, so 0 or less counts as no selection and ClientTypeId keeps the
    // caller's value.
    if (chosen <= 0) return false;
    ClientTypeId = chosen;
    return true;
}
