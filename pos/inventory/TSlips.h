#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModelAccess;
class TKeltroButton;
class TKeltroDBGrid;

// The transfer slips (the data module's qryTSlips, read again on every show), opening them in the editor.
class TfrmTSlips : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTSlips(QWidget *parent = nullptr);
    ~TfrmTSlips() override;

    void Reopen();

    TKeltroDBGrid *grdTSlips;
    TKeltroButton *btnShow, *btnNew, *btnDelete;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int CurrentTSlipId() const;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The list and the editor, each created on first use and kept.
extern QPointer<QWidget> frmTSlips, frmTSlip;

// The list, made as a child of parent on the first call.
QWidget *TSlipsPage(QWidget *parent);
// Docks the editor on the slip (0: a new one).
void ShowTSlip(int TSlipId);
