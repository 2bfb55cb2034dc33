#pragma once
#include <QDialog>

class QLabel;
class TKeltroButton;

// The About window: the product's name and the program's version; its logo opens the product's web site.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *imgLogo;
    QLabel *lblProduct;
    QLabel *lblVersion;
    TKeltroButton *btnOK;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};

// The version of this build ("" when the build gave none).
QString ProgramVersion();
// "Version" and the version, or "unknown" without one.
QString VersionLabelText(const QString &Version);
// Shows the About window modally, centred, and keeps its placement when it closes.
void ShowAbout(QWidget *parent);
