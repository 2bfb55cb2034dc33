#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSplitter;
class TKeltroDBGrid;
class TKeltroPanel;

// The buttons a list page can have, named and captioned as the page shows them.
enum class TListButton
{
    New,
    Add,
    Edit,
    Save,
    Delete,
    SetCurrent
};

// A grid column of a list page: the field and its title.
std::pair<QString, QString> ListColumn(const char *Field, const char *Title);
// The buttons of most list pages, from left to right: every list page keeps this order.
extern const QList<TListButton> NewEditDeleteSave;

// What makes one list page: its table, grid, buttons and settings section.
struct TListPageDef
{
    const char *Name; // the page's objectName; its grid is named "grd" + Section
    QString Caption;
    QString Table;
    QString OrderBy; // the key that orders the rows; empty for the table's own order
    QList<std::pair<QString, QString>> Columns; // field and title
    QList<TListButton> Buttons;                 // from left to right
    QString Section;                            // the grid's layout is kept in this settings section
    // The field whose text names the row in the delete question; empty: rows are deleted without one.
    QString DeleteNameField;
    // A data module's dataset that the page shows in place of its own query over Table (which is then
    // unused); the page opens and closes it like its own.
    Dataset *DataSet = nullptr;
    // Asked in place of the question that names the row; empty for that one.
    QString DeleteQuestion = QString();
};

// A docked page over one table: a grid over the page's own query (or a data module's dataset), a detail panel
// bound to the same row and buttons on the query. New or Add appends a row, Edit edits the current one, Save
// posts a pending edit, Delete removes the current row (nothing on an empty list). The query opens when the
// page is shown; hiding the page saves a pending edit and closes it. Errors are shown on the page, which
// stays as it was.
class TListPage : public QWidget
{
    Q_OBJECT
public:
    ~TListPage() override;

    Dataset *qryList;
    TKeltroDBGrid *grdList;
    TKeltroPanel *pnlDetails; // null on a page without details
    // Null where the page has no such button.
    QAction *actNew = nullptr, *actEdit = nullptr, *actSave = nullptr, *actDelete = nullptr,
            *actSetCurrent = nullptr;

protected:
    TListPage(const TListPageDef &Def, QWidget *parent);

    // Detail fields, each bound to a field of the current row, in Form (by default the detail panel below
    // the grid).
    QLineEdit *AddEdit(const char *Name, const QString &Label, const QString &FieldName,
                       QFormLayout *Form = nullptr);
    QCheckBox *AddCheck(const char *Name, const QString &Caption, const QString &FieldName,
                        QFormLayout *Form = nullptr);
    QComboBox *AddDropDown(const char *Name, const QString &Label, const QString &FieldName,
                           const QStringList &Items, QFormLayout *Form = nullptr);
    // A choice of the rows of another table, which Fill puts into the combo each time the page is shown.
    QComboBox *AddLookupCombo(const char *Name, const QString &Label, const QString &FieldName,
                              std::function<void(QComboBox *)> Fill);
    // Runs before the current row is deleted; raising keeps the row.
    std::function<void(Dataset &)> BeforeDelete;
    // "Set Current" on the current row.
    std::function<void(Dataset &)> SetCurrent;

    void showEvent(QShowEvent *event) override;
    // The grid above and the details below.
    QSplitter *Splitter1;
    void hideEvent(QHideEvent *event) override;

private:
    QFormLayout *DetailsForm();
    void actDeleteExecute();
    void UpdateCommands();
    void EditNewRow();

    TListPageDef m_def;
    std::unique_ptr<DatasetModelAccess> m_access;
    QFormLayout *m_form = nullptr;
    QList<std::pair<QComboBox *, std::function<void(QComboBox *)>>> m_lookups;
    QList<FieldLink *> m_lookupLinks;
};
