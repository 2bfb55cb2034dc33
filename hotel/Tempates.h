#pragma once
#include "data/Sequence.h"
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The document templates page "Templates": every row of the table Template with its name, type and body,
// from which the documents take their text. Its own query opens when the page is shown; hiding the page
// saves a pending edit. The grid's layout is kept in settings section "Tempates".
class TfrmTempates : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTempates(QWidget *parent = nullptr);
    ~TfrmTempates() override;

    Dataset *qryTemplates;
    Sequence seqTemplates;
    TKeltroDBGrid *grdTemplates;
    QLineEdit *edtName;
    QComboBox *cbxType;
    QPlainTextEdit *memBody;
    TKeltroButton *btnPreview, *btnNew, *btnSave, *btnDelete;
    QAction *actPreview, *actNew, *actSave, *actDelete;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void actDeleteExecute();
    void UpdateCommands();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// The names of the template types, by their stored value (0 "Invoice" ... 9 "Bill").
QStringList TemplateTypeNames();
