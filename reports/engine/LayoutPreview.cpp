/*
 * Puts an already rendered report on screen and hands the same report to the printer, the export
 * writer or the mail. The window keeps its own copy of the report, and the page box and zoom list
 * lead to ShowPage, which draws one page as a picture. The export list decides the format for both
 * the export and the e-mail button. Files for saving and for both kinds of mail go through
 * ExportTo, which shows an AppError itself and returns false, so its callers just stop.
 * PreviewLayout is the way in and returns when the window is closed.
 */
#include "reports/engine/LayoutPreview.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/NetTransfer.h"
#include "logic/SmtpMail.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <utility>

namespace {

// The order here is the order of the export list. Each entry carries its enum value as item data,
// so entries can move without touching the code that reads the choice. The first one is selected
// at the start.
constexpr TLayoutExport Exports[] = {TLayoutExport::Pdf,  TLayoutExport::Xlsx, TLayoutExport::Html,
                                     TLayoutExport::Csv,  TLayoutExport::Text, TLayoutExport::Rtf,
                                     TLayoutExport::Odt,  TLayoutExport::Xml,  TLayoutExport::Png,
                                     TLayoutExport::Jpeg, TLayoutExport::Tiff};

QPushButton *NewButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *button = new QPushButton(Caption, Parent);
    button->setObjectName(QLatin1String(Name));
    // In a QDialog, push buttons are auto-default, and Enter in the page box would then press one
    // of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmLayoutPreview::TfrmLayoutPreview(TRenderedLayout Report, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_report(std::move(Report))
{
    setObjectName(QStringLiteral("frmLayoutPreview"));
    setWindowTitle(TranslateText(13010, QStringLiteral("Preview")));

    auto *top = new QWidget(this);
    auto *pageCaption = new QLabel(TranslateText(13011, QStringLiteral("Page")), top);
    edtPage = new QSpinBox(top);
    edtPage->setObjectName(QStringLiteral("edtPage"));
    // A report without pages still gets the range 1 to 1, while the suffix shows the real count of
    // 0.
    edtPage->setRange(1, std::max(1, m_report.PageCount));
    edtPage->setSuffix(TranslateText(13012, QStringLiteral(" of %1")).arg(m_report.PageCount));
    cmbZoom = new QComboBox(top);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    for (int percent : {50, 75, 100, 150, 200})
        cmbZoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Index 2 is 100 %, which must agree with the initial value of m_zoom: the list is not
    // connected yet, so this selection does not reach SetZoom.
    cmbZoom->setCurrentIndex(2);
    btnPrint = NewButton(top, "btnPrint", TranslateText(13013, QStringLiteral("Print")));
    cmbExport = new QComboBox(top);
    cmbExport->setObjectName(QStringLiteral("cmbExport"));
    for (TLayoutExport format : Exports)
        cmbExport->addItem(LayoutExportFilter(format), int(format));
    chkSheetPerPage = new QCheckBox(TranslateText(13027, QStringLiteral("A sheet per page")), top);
    chkSheetPerPage->setObjectName(QStringLiteral("chkSheetPerPage"));
    // Starts hidden because the list opens on Pdf. The handler of cmbExport shows it for Xlsx.
    chkSheetPerPage->setVisible(false);
    btnExport = NewButton(top, "btnExport", TranslateText(13014, QStringLiteral("Export")));
    btnSendMail = NewButton(top, "btnSendMail", TranslateText(13015, QStringLiteral("Send Mail")));
    // The mail window comes with the mail of reports; without it the command cannot work.
    btnSendMail->setEnabled(Services::IsRegistered<TReportMail>());
    btnEmail = NewButton(top, "btnEmail", TranslateText(13016, QStringLiteral("E-mail...")));
    auto *buttons = new QHBoxLayout(top);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->addWidget(pageCaption);
    buttons->addWidget(edtPage);
    buttons->addWidget(cmbZoom);
    buttons->addWidget(btnPrint);
    buttons->addWidget(cmbExport);
    buttons->addWidget(chkSheetPerPage);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnSendMail);
    buttons->addWidget(btnEmail);
    buttons->addStretch();

    imgPage = new QLabel;
    imgPage->setObjectName(QStringLiteral("imgPage"));
    scrPage = new QScrollArea(this);
    scrPage->setObjectName(QStringLiteral("scrPage"));
    // The scroll area takes ownership of the label, which was made without a parent. It does not
    // resize the label, so ShowPage has to do that.
    scrPage->setWidget(imgPage);
    scrPage->setAlignment(Qt::AlignHCenter);
    scrPage->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(scrPage, 1);

    // The signals are connected only after the controls are filled, so filling them draws nothing.
    // The ShowPage call at the end draws the first page.
    connect(edtPage, &QSpinBox::valueChanged, this, &TfrmLayoutPreview::ShowPage);
    connect(cmbZoom, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetZoom(cmbZoom->itemData(index).toInt()); });
    connect(cmbExport, &QComboBox::currentIndexChanged, this, [this](int index) {
        chkSheetPerPage->setVisible(TLayoutExport(cmbExport->itemData(index).toInt()) == TLayoutExport::Xlsx);
    });
    connect(btnPrint, &QPushButton::clicked, this, &TfrmLayoutPreview::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmLayoutPreview::btnExportClick);
    connect(btnSendMail, &QPushButton::clicked, this, &TfrmLayoutPreview::btnSendMailClick);
    connect(btnEmail, &QPushButton::clicked, this, &TfrmLayoutPreview::btnEmailClick);
    ShowPage(1);
}

// Fits the zoom on the first showing only, when the viewport has its real width. Each step down in
// the list runs SetZoom at once through the signal, so the loop compares the label's new width:
// from 100 % it tries 75 %, then 50 %, and stops there even if the page is still too wide.
void TfrmLayoutPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (std::exchange(m_zoomFitted, true)) return;
    // A page wider than the window (a landscape one) opens at the largest zoom that shows its whole width.
    for (int index = cmbZoom->currentIndex(); index > 0 && imgPage->width() > scrPage->viewport()->width();
         --index)
        cmbZoom->setCurrentIndex(index - 1);
}

void TfrmLayoutPreview::SetZoom(int Percent)
{
    // Must be set before the redraw, as ShowPage takes the zoom from this field.
    m_zoom = Percent;
    ShowPage(edtPage->value());
}

void TfrmLayoutPreview::ShowPage(int Page)
{
    // Multiplying before dividing keeps the whole-number arithmetic right: 75 % gives 96 * 75 /
    // 100 = 72 dots per inch, whereas 75 / 100 alone would be 0.
    imgPage->setPixmap(QPixmap::fromImage(LayoutPageImage(m_report, Page, 96 * m_zoom / 100)));
    imgPage->adjustSize();
}

// True means the file was written. Exceptions other than AppError pass through to the caller.
bool TfrmLayoutPreview::ExportTo(TLayoutExport Format, const QString &Path)
{
    try {
        ExportLayout(m_report, Format, Path, chkSheetPerPage->isChecked());
        return true;
    } catch (const AppError &error) {
        ShowError(error);
        return false;
    }
}

void TfrmLayoutPreview::btnPrintClick()
{
    QPrinter printer;
    // The dialog stores the user's choices in the printer object, which PaintLayout then draws on.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        PaintLayout(printer, m_report);
    } catch (const AppError &error) {
        ShowError(error);
    }
}

void TfrmLayoutPreview::btnExportClick()
{
    const auto format = TLayoutExport(cmbExport->currentData().toInt());
    QFileDialog dialog(this, QString(), GetMyDocumentsFolder());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(LayoutExportFilter(format));
    // Added by the dialog when the typed name has no suffix.
    dialog.setDefaultSuffix(LayoutExportSuffix(format));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportTo(format, dialog.selectedFiles().constFirst());
}

// The mail of reports sends the viewer's work file: the report goes there as an HTML page first.
void TfrmLayoutPreview::btnSendMailClick()
{
    // The file must exist before the mail window opens; after a failed export the window stays
    // closed.
    if (!ExportTo(TLayoutExport::Html, GetReportFilePath())) return;
    try {
        // Relies on the service being registered, the condition under which the constructor
        // enables btnSendMail.
        Services::Get<TReportMail>().ShowSendMail();
    } catch (const AppError &error) {
        ShowError(error);
    }
}

// The mail goes out on a thread of its own while the preview keeps painting; a failure leaves the preview
// open.
void TfrmLayoutPreview::btnEmailClick()
{
    bool ok = false;
    const QString to = QInputDialog::getText(this, TranslateText(13017, QStringLiteral("E-mail")),
                                             TranslateText(13018, QStringLiteral("Send the report to:")),
                                             QLineEdit::Normal, QString(), &ok)
                           .trimmed();
    // Cancel and an address of blanks alone both end here without a message.
    if (!ok || to.isEmpty()) return;
    const auto format = TLayoutExport(cmbExport->currentData().toInt());
    // The attachment is named after the document, without the characters that file systems refuse.
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|]"));
    const QString title = m_report.DocumentTitle();
    // The folder and the attachment in it are deleted when this object goes out of scope, so it
    // has to live until the sending is over.
    QTemporaryDir folder;
    // The replacement works on a copy: a title "Sales 1/2" gives a file named "Sales 1-2" plus the
    // suffix, while the subject keeps the slash.
    const QString file = folder.filePath(QString(title).replace(refused, QStringLiteral("-")) +
                                         QLatin1Char('.') + LayoutExportSuffix(format));
    if (!ExportTo(format, file)) return;
    const TMailSettings settings = TMailSettings::Current();
    TMailMessage message;
    message.Subject = title;
    message.FromAddress = settings.FromAddress;
    message.FromName = settings.SenderName();
    message.To = QStringList{to};
    message.AttachmentPath = file;
    StartNetTransfers();
    try {
        // The lambda holds settings and message by reference, so both must outlive the sending.
        RunWhilePainting([&] { SendSmtpMail(settings, message); });
    } catch (const AppError &error) {
        ShowError(error);
        // Leaves before the message that reports success.
        return;
    }
    ShowMessage(TranslateText(13019, QStringLiteral("The report was sent to %1.")).arg(to));
}

void PreviewLayout(const TRenderedLayout &Report)
{
    // The constructor takes the report by value, so the caller's report is copied and stays as it
    // is.
    TfrmLayoutPreview form(Report, QApplication::activeWindow());
    form.setWindowModality(Qt::ApplicationModal);
    // Set before the window is shown, because showEvent fits the zoom to the width this gives.
    form.resize(900, 700);
    form.exec();
}
