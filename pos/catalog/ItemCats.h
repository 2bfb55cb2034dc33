#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModel;
class DatasetModelAccess;
class FieldLink;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class TDBColorPanel;
class TKeltroButton;
class TKeltroDBGrid;

// The item categories page "Item Categories": the categories of the order screen's buttons with their code,
// parent, button colour and icon, and the notification printer of their items. Edits the data module's
// qryItemCats directly; the grid's layout is kept in settings section "ItemCats".
class TfrmItemCats : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmItemCats(QWidget *parent = nullptr);
    ~TfrmItemCats() override;

    TKeltroDBGrid *grdItemCats;
    QLineEdit *edtName;
    QLineEdit *edtCode;
    QComboBox *cbxParent, *cbxNPrinter;
    TKeltroButton *btnClearParent, *btnColor, *btnLoadIcon, *btnSaveIcon, *btnClearIcon;
    TDBColorPanel *pnlColor;
    QLabel *imgIcon;
    TKeltroButton *btnAdd, *btnEdit, *btnDelete, *btnSave;
    QAction *actAdd, *actEdit, *actDelete, *actSave;

    // The picture of FileName, letterboxed to ItemIconWidth x ItemIconHeight, becomes the category's icon,
    // stored as a bitmap and posted. A file that is not a picture changes nothing.
    void LoadIconFromFile(const QString &FileName);
    // Writes the category's icon to FileName.
    void SaveIconToFile(const QString &FileName);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actDeleteExecute();
    void btnClearParentClick();
    void btnClearIconClick();
    void FillParentList();
    void FillPrinterList();
    void UpdateCommands();

    FieldLink *m_parentLink, *m_printerLink;
    DatasetModel *m_model;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The page, created on first use and kept.
extern QPointer<QWidget> frmItemCats;
