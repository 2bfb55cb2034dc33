#pragma once
#include <QWidget>

class QLabel;
class QTextBrowser;
class QUrl;
class TKeltroButton;

// "Room Calendar": a month of room occupancy (the room calendar report with links) in the browser vwReport,
// written to the report viewer's work file and loaded from there. A link "#res=N" opens reservation N, any
// other "#key=N" stay N; no other link is followed. Showing the page shows the current month. Errors are
// shown on the page.
class TfrmRoomCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRoomCalendar(QWidget *parent = nullptr);

    int Month = 0; // the month shown, 1 to 12, and its year
    int Year = 0;

    TKeltroButton *btnPrevMonth, *btnToday, *btnNextMonth;
    QLabel *lblMonth;
    QTextBrowser *vwReport;

    void ShowMonth();
    void PrevMonth();
    void NextMonth();
    void ShowToday();
    // A link of the page: the reservation or stay it names is opened.
    void LinkClicked(const QUrl &Target);

protected:
    void showEvent(QShowEvent *event) override;
};
