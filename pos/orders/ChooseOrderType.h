#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBListView;

// "Choose Order Type": every order type as a tile.
class TfrmChooseOrderType : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmChooseOrderType(const QColor &FaceColor, int OrderTypeId, QWidget *parent = nullptr);
    ~TfrmChooseOrderType() override;

    TKeltroDBListView *lvOrderTypes;

private:
    Dataset *m_types;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// On "Choose" OrderTypeId becomes the selected tile's type (0 with none) and the result is true exactly when
// it is above 0; on Cancel false and OrderTypeId unchanged.
bool ChooseOrderType(const QColor &FaceColor, int &OrderTypeId);
