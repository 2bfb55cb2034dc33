/*
 * Finds the template of a given type and returns its id and body. ChooseTemplate loads the
 * matching templates and decides by their number: none ends with false, one is taken without a
 * window, and several are shown as tiles in TfrmChooseTemplate. The window only supplies an id;
 * the values returned come from the dataset, which is first moved to that record.
 */
#include "hotel/ChooseTemplate.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tiles' colour as the settings store colours (blue in the high byte): #ABACCE.
constexpr qint64 TileColor = 13544619;

} // namespace

TfrmChooseTemplate::TfrmChooseTemplate(const QString &Caption, Dataset &Templates, QWidget *parent)
    : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseTemplate"));
    setWindowTitle(Caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", Caption));

    // The window owns the model, and m_access refers to it, so the list reaches the dataset
    // through both.
    auto *model = new DatasetModel(&Templates, this);
    model->SetColumns({{QStringLiteral("name"), TranslateText(13111, QStringLiteral("Name"))}});
    m_access = std::make_unique<DatasetModelAccess>(*model);
    lstTemplates = new TKeltroDBListView(pnlDetails);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->SetDataSet(m_access.get());
    lstTemplates->IconCaptionField = QStringLiteral("name");
    lstTemplates->ValueField = QStringLiteral("templateid");
    lstTemplates->SetIconFaceColor(ColorFromValue(TileColor));
    lstTemplates->SetIconHeight(ItemIconHeight);
    lstTemplates->SetIconWidth(ItemIconWidth);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lstTemplates);
    btnOK->setText(TranslateText(13118, QStringLiteral("Choose")));

    // Both views of the list are connected, so a template can be chosen from the tiles or from the
    // report.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(lstTemplates->IconView()),
                                    static_cast<QAbstractItemView *>(lstTemplates->ReportView())}) {
        connect(view, &QAbstractItemView::doubleClicked, this, &TfrmChooseTemplate::ChooseTile);
        connect(view, &QAbstractItemView::clicked, this, [this] {
            if (UseTouchScreen) ChooseTile();
        });
    }
    // The tiles are made from the fields, colour and sizes set above, so loading comes last.
    lstTemplates->LoadFromDataSet();
    resize(480, 360);
}

TfrmChooseTemplate::~TfrmChooseTemplate()
{
    // Child widgets are deleted after the members, so the list must drop m_access before it is
    // destroyed.
    lstTemplates->SetDataSet(nullptr);
}

// A click or double click closes the window only when a template is selected. ChooseTemplate
// checks the id again, because the window can also be accepted without passing through here.
void TfrmChooseTemplate::ChooseTile()
{
    if (lstTemplates->SelectedValue() > 0) accept();
}

bool ChooseTemplate(int TemplateType, const QString &Caption, int &TemplateId, bool ShowMessageIfNone,
                    QString &Body)
{
    Dataset templates(frmDM->co);
    templates.SetSQL(
        QStringLiteral("select * from template where templatetype=:templatetype order by templateid"));
    templates.ParamByName(QStringLiteral("templatetype")).SetValue(TemplateType);
    templates.Open();
    // The record count below decides whether the user is asked at all, so all rows are fetched
    // before it is read.
    templates.FetchAll();
    if (templates.IsEmpty()) {
        if (ShowMessageIfNone)
            ShowError(AppError(TranslateText(905, QStringLiteral("Templates of this type not found. Add a template "
                                                                 "using menu Configuration - Templates...")),
                               905));
        // TemplateId and Body are left as the caller passed them, as they are on Cancel.
        return false;
    }
    if (templates.RecordCount() > 1) {
        TfrmChooseTemplate chooser(Caption, templates);
        // The caller's TemplateId is preselected, so passing the last one used offers it again.
        chooser.lstTemplates->SetSelectedValue(TemplateId);
        if (chooser.exec() != QDialog::Accepted) return false;
        const int chosen = chooser.lstTemplates->SelectedValue();
        // The list gives only the id. Without Locate the lines below could read the id and body of
        // another record than the one chosen.
        if (chosen < 1 || !templates.Locate(QStringLiteral("templateid"), chosen)) return false;
    }
    // Both results come from the same record, so the id and the body always belong together.
    TemplateId = templates.FieldByName(QStringLiteral("templateid")).AsInteger();
    Body = templates.FieldByName(QStringLiteral("body")).AsString();
    return true;
}
