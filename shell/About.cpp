/*
 * Builds and shows the modal box with the program's name and version, whose logo opens a web page.
 * ShowAbout creates the dialog, centres it and hands it to the form placement helpers; the version
 * label comes from ProgramVersion through VersionLabelText.
 */
#include "shell/About.h"
#include "data/FormPlacement.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString ProductName = QStringLiteral("Keltro Hotel Management System");
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(ProductName);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(windowIcon().pixmap(64, 64));
    imgLogo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches the logo for mouse releases.
    imgLogo->installEventFilter(this);
    lblProduct = new QLabel(ProductName, this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont bold = lblProduct->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    lblProduct->setFont(bold);
    lblVersion = new QLabel(VersionLabelText(ProgramVersion()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    btnOK = NewKeltroButton(this, "btnOK", QStringLiteral("OK"), mrOk);
    btnOK->SetDefault(true);
    btnOK->SetCancel(true);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblProduct);
    texts->addWidget(lblVersion);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(380, 180);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == imgLogo && e->type() == QEvent::MouseButtonRelease) {
        try {
            // The page's address is looked up under this key. A failure is shown here because an
            // exception must not leave a Qt event handler.
            OpenInstallationPage(QStringLiteral("ProductWebSiteUrl"));
        } catch (const AppError &error) {
            ShowError(error);
        }
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

QString ProgramVersion()
{
    return QStringLiteral(KELTRO_VERSION);
}

// An empty version reads "unknown", which stays untranslated, unlike the word before it.
QString VersionLabelText(const QString &Version)
{
    return TranslateText(743, QStringLiteral("Version")) + QLatin1Char(' ') +
           (Version.isEmpty() ? QStringLiteral("unknown") : Version);
}

void ShowAbout(QWidget *parent)
{
    auto *about = new TfrmAbout(parent);
    about->setWindowModality(Qt::ApplicationModal);
    // Centred on the screen rather than on the main window; no stored placement is restored.
    about->layout()->activate(); // the size it opens with
    // Both centres are whole pixels: for a 380 by 180 dialog on a free area of 1920 by 1040 at the
    // origin, (959, 519) less (189, 89) puts the corner at (770, 430).
    about->move(about->screen()->availableGeometry().center() - about->rect().center());
    // The dialog must still exist when this call returns, since its placement is saved next.
    ShowPlacedForm(about, true, false);
    SaveFormPlacement(about, true);
}
