#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QMimeData;
class TKeltroPanel;

// The tables plan: one square tile per dining table at its stored place. In arrange mode the tiles are
// dragged and each drop is stored in the table row; in choose mode each tile shows whether its table has an
// open order and a click hands its code to OnTableChosen.
class TfrmTablesPlan : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTablesPlan(QWidget *parent = nullptr);
    ~TfrmTablesPlan() override;

    static constexpr int TileSize = 75;
    // The first cell of the grid in which tables without a stored place are drawn.
    static constexpr int DefaultLeft = 10, DefaultTop = 200;

    quint8 PlanMode = 0; // 0 arrange, 1 choose; set before each build
    QString ChosenTableCode;
    std::function<void(const QString &TableCode)> OnTableChosen;

    // Rebuilds the page for PlanMode: arrange mode always makes the tiles again from RTable; choose mode
    // makes them only when there are none and then colours each by its own table's open orders.
    void BuildTablesPlan();
    void ClearTablePanels();
    const QList<TKeltroPanel *> &TablePanels() const { return FTablePanels; }
    // The header of the main window for the current mode.
    QString HeaderText() const;

    // A coordinate snapped down to the grid of 10 pixels (truncating toward zero).
    static int SnapToGrid10(int Value);
    // The drop of Tile at At (a point of the background panel): the tile's top-left corner goes to the
    // snapped point, which is stored for every table with the tile's code.
    void DropTile(TKeltroPanel *Tile, const QPoint &At);
    // A click on Tile in choose mode.
    void TileClicked(TKeltroPanel *Tile);

    TKeltroPanel *pnlPlan = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override;
    void showEvent(QShowEvent *E) override;

private:
    TKeltroPanel *tileOf(const QMimeData *Data) const;
    void colourTiles();
    void startDrag(TKeltroPanel *Tile);

    QList<TKeltroPanel *> FTablePanels;
    QPoint m_pressedAt;
};

// The session's tables plan page, created on first use and kept.
extern QPointer<QWidget> frmTablesPlan;
// frmTablesPlan, made as a hidden child of Parent on the first call.
TfrmTablesPlan *TablesPlanPage(QWidget *Parent);
