/*
 * Restores and stores window placement through MemIni, and opens pages of the installation.
 * ShowPlacedForm and SaveFormPlacement are a pair: both use the section named by objectName, so a
 * form needs its name before either call. Without MemIni the placement is skipped, but the form is
 * still shown, hidden or deleted.
 */
#include "data/FormPlacement.h"
#include "data/Dataset.h"
#include "data/SettingsFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QDialog>

namespace {

// Minimised is tested first, so a form that is both minimised and maximised gives 1.
int windState(const QWidget *form)
{
    if (form->windowState() & Qt::WindowMinimized) return 1;
    if (form->windowState() & Qt::WindowMaximized) return 2;
    return 0;
}

// The inverse of windState; an unknown number, such as 7, opens the form in its normal state.
Qt::WindowStates windowStateOf(int windState)
{
    switch (windState)
    {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

} // namespace

bool ShowPlacedForm(QWidget *Form, bool Modal, bool RestorePlacement)
{
    if (RestorePlacement && MemIni)
    {
        const QString section = Form->objectName();
        const auto stored = [&](const char *key) { return MemIni->ReadInteger(section, QLatin1String(key), 0); };
        const int left = stored("Left"), top = stored("Top"), width = stored("Width"), height = stored("Height");
        // Each coordinate falls back on its own: stored Left 0 and Top 40 keep the form's x and
        // move it to y 40.
        if (left != 0 || top != 0) Form->move(left != 0 ? left : Form->x(), top != 0 ? top : Form->y());
        if (width != 0 || height != 0)
            Form->resize(width != 0 ? width : Form->width(), height != 0 ? height : Form->height());
        Form->setWindowState(windowStateOf(stored("WindState")));
    }
    if (Modal) return qobject_cast<QDialog *>(Form)->exec() == QDialog::Accepted;
    Form->show();
    return true;
}

void SaveFormPlacement(QWidget *Form, bool FreeForm)
{
    if (MemIni)
    {
        const QString section = Form->objectName();
        MemIni->WriteInteger(section, QStringLiteral("Left"), Form->x());
        MemIni->WriteInteger(section, QStringLiteral("Top"), Form->y());
        MemIni->WriteInteger(section, QStringLiteral("Width"), Form->width());
        MemIni->WriteInteger(section, QStringLiteral("Height"), Form->height());
        MemIni->WriteInteger(section, QStringLiteral("WindState"), windState(Form));
    }
    // The placement is read above while the form still exists; with FreeForm the caller's pointer
    // is dead after this.
    if (FreeForm)
        delete Form;
    else
        Form->hide();
}

void OpenInstallationPage(const QString &Key, const QString &Suffix)
{
    const QString page = TInstallation().Value(Key) + Suffix;
    if (!ShellOpen(page)) throw AppError(QStringLiteral("No program on this computer opens %1.").arg(page));
}

void OpenHelpPage(const QString &Topic)
{
    OpenInstallationPage(QStringLiteral("HelpSiteUrl"), Topic);
}

void PostIfEditing(Dataset &DataSet)
{
    if (DataSet.State() == DatasetState::Edit || DataSet.State() == DatasetState::Insert) DataSet.Post();
}
