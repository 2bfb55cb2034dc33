/*
 * Builds a page from a TListPageDef: a grid over a dataset, buttons tied to page commands and, on
 * demand, a panel of fields bound to the same dataset. Derived pages add those fields once the
 * constructor has set up the dataset and the splitter. Showing the page fills the lookups and then
 * opens the dataset; hiding it posts a pending edit and then closes it. Signals of the dataset
 * lead to UpdateCommands, which enables the commands that need a row.
 */
#include "data/controls/ListPage.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// ButtonNames is indexed by the integer value of TListButton, so its entries must keep the order
// of the enum: Save is 3 and finds btnSave. A new button needs its entry at the same position.
struct TButtonName
{
    const char *Name;
    const char *Caption;
};

// By TListButton.
const TButtonName ButtonNames[] = {{"btnNew", "New"},       {"btnAdd", "Add"},
                                   {"btnEdit", "Edit"},     {"btnSave", "Save"},
                                   {"btnDelete", "Delete"}, {"btnSetCurrent", "Set Current"}};

} // namespace

std::pair<QString, QString> ListColumn(const char *Field, const char *Title)
{
    return {QLatin1String(Field), QLatin1String(Title)};
}

const QList<TListButton> NewEditDeleteSave{TListButton::New, TListButton::Edit, TListButton::Delete,
                                           TListButton::Save};

TListPage::TListPage(const TListPageDef &Def, QWidget *parent)
    : QWidget(parent), pnlDetails(nullptr), m_def(Def)
{
    setObjectName(QLatin1String(Def.Name));
    setWindowTitle(Def.Caption);
    // A dataset given by the definition is used as it is and does not become a child of the page;
    // the page's own query is made with the page as parent and goes with it.
    if (Def.DataSet) {
        qryList = Def.DataSet;
    } else {
        qryList = new Dataset(frmDM->co, this);
        // Table and OrderBy enter the statement unquoted: "Items" and "Name" give "select * from
        // Items order by Name", and an empty OrderBy drops the whole clause.
        qryList->SetSQL(QStringLiteral("select * from %1%2")
                            .arg(Def.Table, Def.OrderBy.isEmpty()
                                                ? QString()
                                                : QStringLiteral(" order by ") + Def.OrderBy));
        qryList->UpdateTable = Def.Table;
    }

    grdList = NewDatasetGrid(this, (QByteArray("grd") + Def.Section.toLatin1()).constData(), qryList,
                             Def.Columns, m_access);
    PostFromGrid(grdList, qryList, true);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(grdList);
    Splitter1->setStretchFactor(0, 1);

    auto *bar = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    bar->setFixedHeight(33);
    for (const TListButton kind : Def.Buttons) {
        const TButtonName name = ButtonNames[int(kind)];
        TKeltroButton *button = NewKeltroButton(bar, name.Name, QLatin1String(name.Caption));
        // The commands capture this pointer by value, so they keep working on this dataset even if
        // qryList were set to another one later.
        Dataset *ds = qryList;
        switch (kind) {
        case TListButton::New:
        case TListButton::Add:
            // New and Add share actNew: a definition that lists both would leave only the later
            // command there.
            actNew = AddPageCommand(
                this, "actNew", button,
                [this, ds] {
                    ds->Append();
                    EditNewRow();
                },
                Qt::Key_Insert);
            break;
        case TListButton::Edit:
            actEdit = AddPageCommand(
                this, "actEdit", button, [ds] { ds->Edit(); }, Qt::Key_F2);
            break;
        case TListButton::Save:
            actSave = AddPageCommand(this, "actSave", button, [ds] { PostIfEditing(*ds); });
            break;
        case TListButton::Delete:
            actDelete = AddPageCommand(this, "actDelete", button, [this] { actDeleteExecute(); });
            break;
        case TListButton::SetCurrent:
            actSetCurrent = AddPageCommand(this, "actSetCurrent", button, [this, ds] {
                // Calling an empty std::function throws, so a page that sets no SetCurrent does
                // nothing here, as does a closed or empty dataset.
                if (!SetCurrent || !ds->Active() || ds->IsEmpty()) return;
                PostIfEditing(*ds); // a new row has its key only once posted
                SetCurrent(*ds);
            });
            FitButtonsToCaptions({button});
            break;
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(bar);

    connect(qryList, &Dataset::reset, this, &TListPage::UpdateCommands);
    connect(qryList, &Dataset::rowRemoved, this, &TListPage::UpdateCommands);
    connect(qryList, &Dataset::rowInserted, this, &TListPage::UpdateCommands);
    // Sets the first state without waiting for a signal: a closed dataset starts with Edit, Delete
    // and Set Current disabled, while one from a data module may already hold rows.
    UpdateCommands();
}

TListPage::~TListPage()
{
    // The grid is a child widget, deleted by the QWidget destructor only after m_access and the
    // other members are gone. It lets go of the dataset while they still exist.
    grdList->SetDataSet(nullptr);
}

QFormLayout *TListPage::DetailsForm()
{
    // The panel is made with the first detail field. A page that adds none keeps pnlDetails null,
    // which EditNewRow tests, and the grid has the splitter to itself.
    if (!m_form) {
        pnlDetails = NewKeltroPanel(this, "pnlDetails", "details");
        m_form = new QFormLayout(pnlDetails);
        Splitter1->addWidget(pnlDetails);
    }
    return m_form;
}

QLineEdit *TListPage::AddEdit(const char *Name, const QString &Label, const QString &FieldName,
                              QFormLayout *Form)
{
    // The controls are created on the form's parent widget, so a Form passed in must already be
    // installed on one.
    QFormLayout *form = Form ? Form : DetailsForm();
    QLineEdit *edit = NewBoundEdit(form->parentWidget(), Name, qryList, FieldName);
    // Name + 3 skips a three-letter prefix, so "edtName" gets the label "lblName"; Name must have
    // at least three characters.
    form->addRow(NewLabel(form->parentWidget(), (QByteArray("lbl") + (Name + 3)).constData(), Label), edit);
    return edit;
}

QCheckBox *TListPage::AddCheck(const char *Name, const QString &Caption, const QString &FieldName,
                               QFormLayout *Form)
{
    QFormLayout *form = Form ? Form : DetailsForm();
    QCheckBox *check = NewBoundCheck(form->parentWidget(), Name, Caption, qryList, FieldName);
    form->addRow(check);
    return check;
}

QComboBox *TListPage::AddDropDown(const char *Name, const QString &Label, const QString &FieldName,
                                  const QStringList &Items, QFormLayout *Form)
{
    QFormLayout *form = Form ? Form : DetailsForm();
    auto *list = new TDBDropDownList(form->parentWidget());
    list->setObjectName(QLatin1String(Name));
    // The items go in before the binding because the list shows no choice for a value beyond its
    // count: with three items a stored 2 selects the third, with none it selects nothing.
    list->addItems(Items);
    list->SetDataSource(qryList);
    list->SetDataField(FieldName);
    form->addRow(NewLabel(form->parentWidget(), (QByteArray("lbl") + (Name + 3)).constData(), Label), list);
    return list;
}

QComboBox *TListPage::AddLookupCombo(const char *Name, const QString &Label, const QString &FieldName,
                                     std::function<void(QComboBox *)> Fill)
{
    // Called first because it creates pnlDetails, the parent of the combo and its label.
    QFormLayout *form = DetailsForm();
    auto *combo = new QComboBox(pnlDetails);
    combo->setObjectName(QLatin1String(Name));
    // This list and m_lookups must grow together: showEvent pairs a combo with its link by index.
    m_lookupLinks.append(BindCombo(combo, qryList, FieldName));
    m_lookups.append({combo, std::move(Fill)});
    form->addRow(NewLabel(pnlDetails, (QByteArray("lbl") + (Name + 3)).constData(), Label), combo);
    return combo;
}

void TListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdList}, m_def.Section);
    // Each lookup is filled anew and its link then refreshed, so that the combo shows the field's
    // value among the new items. All this is one command: when a Fill raises, the remaining
    // lookups and the opening of the dataset are skipped.
    RunPageCommand([this] {
        for (int i = 0; i < m_lookups.size(); ++i) {
            m_lookups[i].second(m_lookups[i].first);
            m_lookupLinks[i]->refresh();
        }
        qryList->Open();
    });
}

void TListPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Done outside the command below, so a failing post does not cost the user the grid layout.
    SaveGridLayouts({grdList}, m_def.Section);
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([this] {
        PostIfEditing(*qryList);
        qryList->Close();
    });
}

// The new row's first field takes what is typed next (a space too, which would otherwise press Add again):
// the first detail box, or where the details have no box the grid's first cell, whose editor a key opens.
void TListPage::EditNewRow()
{
    // Only boxes inside pnlDetails count: a page whose line edits all lie in another Form goes on
    // to the grid.
    if (QLineEdit *first = pnlDetails ? pnlDetails->findChild<QLineEdit *>() : nullptr) {
        first->setFocus();
        return;
    }
    FocusCell(grdList, qryList->CurrentRow(), 0);
}

void TListPage::UpdateCommands()
{
    const bool rows = qryList->Active() && !qryList->IsEmpty();
    // New and Save are left alone, since an empty list must still accept its first row. The
    // pointers are null for buttons the page does not have.
    for (QAction *action : {actEdit, actDelete, actSetCurrent})
        if (action) action->setEnabled(rows);
}

void TListPage::actDeleteExecute()
{
    Dataset &ds = *qryList;
    if (!ds.Active() || ds.IsEmpty()) return;
    QString question = m_def.DeleteQuestion;
    // A DeleteQuestion is asked as it stands. Otherwise the named field completes the text, as in
    // "Are you sure you want to delete Tea?" for a row named Tea. With neither set the question
    // stays empty and the row goes without one.
    if (question.isEmpty() && !m_def.DeleteNameField.isEmpty())
        question = TranslateText(689, QStringLiteral("Are you sure you want to delete")) + QLatin1Char(' ') +
                   ds.FieldByName(m_def.DeleteNameField).AsString() + QLatin1Char('?');
    // A deletion is hard to undo: Enter alone says No.
    if (!question.isEmpty() &&
        QMessageBox::question(this, QApplication::applicationDisplayName(), question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Runs only after the user's Yes, so a refused deletion leaves no trace of its work.
    if (BeforeDelete) BeforeDelete(ds);
    ds.Delete();
}
