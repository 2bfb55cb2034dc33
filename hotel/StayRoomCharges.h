#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroButton;
class TKeltroDBGrid;

// The room charges of a stay, for removing one: "Delete" takes the current charge with its move off the
// payer's account (a removed charge comes back at the next posting unless the room's dates change).
class TfrmStayRoomCharges : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmStayRoomCharges(int StayId, QWidget *parent = nullptr);
    ~TfrmStayRoomCharges() override;

    Dataset *qryRoomCharges;
    Dataset *qryRoomLookup;
    TKeltroDBGrid *grdRoomCharges;
    TKeltroButton *btnDelete;

private:
    void DeleteCharge();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// Shows the stay's room charges modally.
void ShowStayRoomCharges(int StayId);
