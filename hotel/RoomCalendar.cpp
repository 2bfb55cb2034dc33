/*
 * Shows one month of room occupancy as an HTML page in a text browser and opens the booking behind
 * a clicked link. The buttons and the show event change the shared month and year and then call
 * ShowMonth, which builds the page, writes it to a file and loads that file. Clicks come back
 * through LinkClicked, which takes the kind of booking and its number from the link's fragment.
 */
#include "hotel/RoomCalendar.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "hotel/Stay.h"
#include "hotel/StayRes.h"
#include "logic/HtmlPage.h"
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfrmRoomCalendar::TfrmRoomCalendar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRoomCalendar"));
    setWindowTitle(QStringLiteral("Room Calendar"));
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTop"));
    btnPrevMonth = NewKeltroButton(bar, "btnPrevMonth", QStringLiteral("Previous Month"));
    btnToday = NewKeltroButton(bar, "btnToday", QStringLiteral("Today"));
    btnNextMonth = NewKeltroButton(bar, "btnNextMonth", QStringLiteral("Next Month"));
    lblMonth = new QLabel(bar);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    auto *row = new QHBoxLayout(bar);
    for (QWidget *w : {static_cast<QWidget *>(btnPrevMonth), static_cast<QWidget *>(btnToday),
                       static_cast<QWidget *>(btnNextMonth), static_cast<QWidget *>(lblMonth)})
        row->addWidget(w);
    row->addStretch(1);

    vwReport = new QTextBrowser(this);
    vwReport->setObjectName(QStringLiteral("vwReport"));
    // Links are the page's own commands; the browser follows none of them.
    vwReport->setOpenLinks(false);
    // The browser still emits anchorClicked with link opening switched off, which is how a click
    // gets here.
    connect(vwReport, &QTextBrowser::anchorClicked, this, &TfrmRoomCalendar::LinkClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(vwReport, 1);

    connect(btnPrevMonth, &TKeltroButton::clicked, this, &TfrmRoomCalendar::PrevMonth);
    connect(btnToday, &TKeltroButton::clicked, this, &TfrmRoomCalendar::ShowToday);
    connect(btnNextMonth, &TKeltroButton::clicked, this, &TfrmRoomCalendar::NextMonth);
}

void TfrmRoomCalendar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Month and Year are 0 until this first call gives them valid values. A month the user had
    // paged to is not kept when the page is shown again.
    ShowToday();
}

void TfrmRoomCalendar::ShowMonth()
{
    // Set outside the command, so the label names the chosen month even when its page cannot be
    // built.
    lblMonth->setText(QLocale().standaloneMonthName(Month, QLocale::LongFormat) + QLatin1Char(' ') +
                      QString::number(Year));
    RunPageCommand([this] {
        const QString html = Services::Get<TCustomerDocuments>().RoomCalendarHtml(QDate(Year, Month, 1));
        const QString path = GetReportFilePath();
        // The file has to be written before the browser is pointed at it or told to reload, or it
        // would show the earlier content.
        WriteHtmlFile(path, html);
        const QUrl url = QUrl::fromLocalFile(path);
        // The same file again is read again.
        if (vwReport->source() == url)
            vwReport->reload();
        else
            vwReport->setSource(url, QTextDocument::HtmlResource);
    });
}

void TfrmRoomCalendar::PrevMonth()
{
    // From January 2027 the month drops to 0, which becomes December 2026.
    if (--Month < 1) {
        Month = 12;
        --Year;
    }
    ShowMonth();
}

void TfrmRoomCalendar::NextMonth()
{
    // From December 2026 the month reaches 13, which becomes January 2027.
    if (++Month > 12) {
        Month = 1;
        ++Year;
    }
    ShowMonth();
}

void TfrmRoomCalendar::ShowToday()
{
    // Month and year come from one reading of the clock, so midnight at a month's end cannot mix
    // two dates.
    const QDate today = QDate::currentDate();
    Month = today.month();
    Year = today.year();
    ShowMonth();
}

void TfrmRoomCalendar::LinkClicked(const QUrl &Target)
{
    const QString text = Target.toString();
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0) return;
    const QString fragment = text.mid(hash + 1);
    const qsizetype eq = fragment.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? fragment : fragment.left(eq);
    // A fragment without an equals sign leaves ok false, and toInt clears it for text that is no
    // whole number, so both stop at the test below. "#res=5" gives the key "res" and the number 5.
    bool ok = false;
    const int number = eq < 0 ? 0 : fragment.mid(eq + 1).toInt(&ok);
    // Number 0 would open a new booking: a link that names none opens nothing.
    if (!ok || number <= 0) return;
    // key is captured by reference, so the command has to run before this method returns.
    RunPageCommand([&key, number] {
        if (key == QLatin1String("res"))
            OpenReservation(number);
        else
            OpenStay(number);
    });
}
