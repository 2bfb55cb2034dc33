#pragma once
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QLabel;
class TKeltroButton;
class TKeltroDBGrid;

// The page "Ingredients" of the item catalogue: the components the current item is made of, each with its
// quantity, its inventory unit and its cost at the current stock location, and their total cost. Components
// are added from the item picker's stock items and deleted with their item's hascomps kept right in the same
// unit of work; typed quantities are saved with "Save".
class TItemIngredientsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TItemIngredientsPage(QWidget *parent = nullptr);
    ~TItemIngredientsPage() override;

    TKeltroDBGrid *grdComps;
    TKeltroButton *btnAddComp, *btnDelComp, *btnSaveComps;
    QLabel *txtTotalCost;
    // The current item's ItemComp rows with the component's name and unit name, and the calculated cost.
    Dataset *qryComps;

    // At each showing of the catalogue.
    void Open();
    void Close();

    // Adds the stock item chosen in the picker as a component of quantity 1.
    void AddComponent();
    // Deletes the current component once the user confirms.
    void DeleteComponent();

private:
    void ShowTotal();
    void Reload(int ItemCompId);

    // The refusal met while costing the rows, shown in place of the total.
    QString m_costError;
    std::unique_ptr<DatasetModelAccess> m_access;
};
