#pragma once
#include "data/controls/ListPage.h"

// "Room Cleaning": the rooms with their type and cleaning status on the data module's rooms, read again each
// time the page is shown. "Is Clean" marks the current room clean or dirty; the mark is stored when another
// room is chosen and when the page is hidden.
class TfrmRoomCleaning : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmRoomCleaning(QWidget *parent = nullptr);
    QCheckBox *chkIsClean;

protected:
    void showEvent(QShowEvent *event) override;
};
