#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBGrid;
class TOrderScreen;

// "Split Order": the lines of the source order on the left, those of the new order on the right, and the
// buttons between them that move one unit (">", "<", a double click) or a whole line (">>", "<<"). Each move
// is one unit of work. Grid layouts are kept in section "SplitOrder".
class TfrmSplitOrder : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmSplitOrder(int SourceOrderId, int NewOrderId, QWidget *parent = nullptr);
    ~TfrmSplitOrder() override;

    TKeltroDBGrid *grdSource, *grdNew;
    TKeltroButton *btnMoveOne, *btnMoveAll, *btnBackOne, *btnBackAll;

    // Moves the current line of one side to the other order: one unit (the whole line when it holds less)
    // or all of it. Nothing on an empty side.
    void Move(bool ToNew, bool WholeLine);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reopen();

    int m_sourceId, m_newId;
    Dataset *m_source, *m_new;
    QWidget *pnlSource, *pnlMiddle;
    std::unique_ptr<DatasetModelAccess> m_sourceAccess, m_newAccess;
};

// Splits the order: a new order from the screen's NewOrder (it becomes the screen's order), the dialog, then
// the new order deleted when it got no line, and both orders' totals stored. Always true.
bool SplitOrder(TOrderScreen &Screen, int OrderId);
