#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// The end of day's steps as they run, and the backup with its progress. Shown without waiting, while the
// work runs and the events with it: it keeps painting, and the other windows take no input meanwhile. The
// work closes it; the user cannot.
class TfrmEndOfDayProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEndOfDayProgress(const QString &Caption, QWidget *parent = nullptr);

    QLabel *lblStep, *lblProgress;
    QProgressBar *pbProgress;

    // The step that starts; its progress hidden until it has some.
    void ShowStep(const QString &Text);
    // The step's progress: Text and Percent done, or a busy bar for a Percent below 0.
    void ShowProgress(const QString &Text, int Percent);

    // The window shown now; null when none is.
    static TfrmEndOfDayProgress *Current();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
};

// TfrmEndOfDayProgress shown for as long as this lives; the window already shown serves instead, so that the
// backup of an end of day shows in the end of day's window.
class TEndOfDayProgressScope
{
public:
    explicit TEndOfDayProgressScope(const QString &Caption);
    ~TEndOfDayProgressScope();
    TEndOfDayProgressScope(const TEndOfDayProgressScope &) = delete;
    TEndOfDayProgressScope &operator=(const TEndOfDayProgressScope &) = delete;

    TfrmEndOfDayProgress &Window() const { return *m_window; }

private:
    TfrmEndOfDayProgress *m_window;
    bool m_own;
};
