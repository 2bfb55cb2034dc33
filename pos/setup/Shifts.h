#pragma once
#include <QWidget>
#include <memory>

class DatasetModelAccess;
class QAction;
class QSplitter;
class TKeltroButton;
class TKeltroDBGrid;

// "Shifts": the workers and the shifts of the selected one, newest first, where staff clock a worker in or
// out by hand and note remarks on a shift. The shifts are written as the login's clock-in writes them. With
// OnlyAdminCanSeeAllShifts a worker who is not an administrator sees no workers grid, only his own shifts.
// Both grids and the workers grid's height ("Workers_Height") are kept in settings section "Shifts".
class TfrmShifts : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShifts(QWidget *parent = nullptr);
    ~TfrmShifts() override;

    TKeltroDBGrid *grdWorkers, *grdShifts;
    TKeltroButton *btnClockIn, *btnClockOut;
    QAction *actClockIn, *actClockOut;
    QSplitter *Splitter1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The worker whose shifts are shown.
    int ShownWorkerId() const;
    void actClockInExecute();
    void actClockOutExecute();
    // Reads the shifts again and makes that shift current.
    void ShowShift(int WShiftId);

    std::unique_ptr<DatasetModelAccess> m_workersAccess, m_shiftsAccess;
};
