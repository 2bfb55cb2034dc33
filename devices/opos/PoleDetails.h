#pragma once
#include <QDialog>
#include <memory>

class DatasetModelAccess;
class QCheckBox;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// "Pole Settings": the customer-display events with whether each is used, and the message lines of the
// current event with their position and blinking. In the message grid Insert adds a line and Ctrl+Delete
// removes the current one. "Show Message" shows the current event's messages on the pole.
class TfrmPoleDetails : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPoleDetails(QWidget *parent = nullptr);
    ~TfrmPoleDetails() override;

    TKeltroDBGrid *grdEvents, *grdMessages;
    QCheckBox *chkUseEvent, *chkBlink;
    QLineEdit *edtRow, *edtColumn;
    TKeltroButton *btnShowMessage, *btnClose, *btnHelp;

    // Posts the pending edits and shows the current event's messages.
    void ShowMessage();
    // True when closed with "Close".
    static bool Execute(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int Result) override;

private:
    std::unique_ptr<DatasetModelAccess> m_eventsAccess, m_messagesAccess;
};
