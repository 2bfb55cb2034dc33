#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>

class AppError;
class Dataset;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// What the editors of documents with item lines share (vendor documents, transfer slips): the document is
// loaded on show, a new one made when none is set; it is editable only while open; lines are added by the
// search box and the picker or by a scan when UseBarcodeReader is on; pending edits are posted on hide.
class TItemDocEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TItemDocEditor(QWidget *parent = nullptr);

    // Loads the document set, making a new one when none is.
    virtual void LoadDocument() = 0;
    // Adds a line for the item.
    virtual void AddItem(int ItemId) = 0;

    QLineEdit *edtSearch;

protected:
    // The panel "Search and add an item:" with edtSearch; Enter in it and Add open the picker in ChooseMode.
    QWidget *NewItemSearch(TKeltroButton *Add, int ChooseMode);
    // The state of an open (or closed) document: Close shown only while open, Panels enabled and Columns of
    // Lines editable only while open, Status the word of the state.
    void ApplyOpenState(bool Open, TKeltroButton *Close, std::initializer_list<QWidget *> Panels,
                        Dataset *Lines, const QStringList &Columns, QLineEdit *Status);
    // The grid whose layout is kept under Section, and the datasets posted on hide (lines first).
    void KeepOnHide(TKeltroDBGrid *Grid, const QString &Section, std::initializer_list<Dataset *> Posted);
    // A change of the document that the document's guard may refuse with RefusalNo (another workstation
    // closed or deleted it) or ChangedNo (another workstation changed its header): the pending edits are
    // dropped and the page shows the document as stored, so that the refusal is said once and no later
    // action repeats it. After ChangedNo the values typed on the Header are put back over the stored ones,
    // to be saved again. Check runs in Header's BeforePost, where the document is read again once the post
    // is over; Command is a page command, its error shown.
    void GuardPost(const std::function<void()> &Check, Dataset *Header = nullptr);
    void RunDocCommand(const std::function<void()> &Command);
    int RefusalNo = 0, ChangedNo = 0;
    // Runs once typed header values were put back over the document as stored.
    virtual void HeaderRetyped() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QWidget *m_searchPanel = nullptr;

private:
    void ScanItem(const QString &Barcode);
    void ChooseAndAdd(int ChooseMode);
    bool IsRefusal(const AppError &e) const;
    // Drops the pending edits of a refused change and reads the document again, Now or once the event ends.
    void ShowStored(bool Now);
    // Reads the document, then puts back the header values typed before a ChangedNo refusal when it is still
    // the same document.
    void LoadStored();

    bool m_storedDue = false; // a refused change's document is still to be read again
    // The header values typed before a ChangedNo refusal, the header and the key of its document.
    QList<std::pair<QString, QVariant>> m_typed;
    Dataset *m_typedHeader = nullptr;
    QVariant m_typedKey;

    TKeltroDBGrid *m_grid = nullptr;
    QString m_section;
    QList<Dataset *> m_posted;
    bool m_scannerPushed = false;
};
