#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBListView;

// The client types as tiles of one colour (lstClientTypes); "Choose", a double click on a tile, or a single
// click on a touch screen closes it with OK.
class TfrmChooseClientType : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmChooseClientType(const QColor &IconColor, Dataset &ClientTypes, QWidget *parent = nullptr);
    ~TfrmChooseClientType() override;

    TKeltroDBListView *lstClientTypes;

private:
    void ChooseTile();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// Offers the client types with ClientTypeId preselected; true (and the chosen id) when closed with OK on a
// type.
bool ChooseClientTypeDialog(const QColor &IconColor, int &ClientTypeId);
