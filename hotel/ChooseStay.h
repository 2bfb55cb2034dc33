#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBGrid;

// "Choose Stay": the client's checked-in stays with their rooms, for the account movement of a payment.
class TfrmChooseStay : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseStay(Dataset &Stays, QWidget *parent = nullptr);
    ~TfrmChooseStay() override;

    TKeltroDBGrid *grdStays;

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The client's checked-in stays ("Stay Code", "Rooms": the distinct room codes joined by ", ").
void OpenClientStays(Dataset &Stays, int ClientId);
// None: StayId 0 and true without a window. Otherwise true with the chosen stay on OK, false on Cancel.
bool ChooseStayDialog(int ClientId, int &StayId);
