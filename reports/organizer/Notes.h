#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;
class TRVComboBox;
struct TNoteText;
struct TNotesSearch;

// "Notes": the list of note titles that match the search, and the current note's title, keywords and body.
// The body keeps its lines joined by CR LF when stored; its context menu holds the text commands, the web
// addresses written in it open in the browser, and a title in "[...]" clicked with Ctrl opens that note.
// Showing the page lists every note; hiding it saves the note and closes the list. The page's keys act only
// while it is shown. Errors are shown on the page, which stays as it was.
class TfrmNotes : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmNotes(QWidget *parent = nullptr);
    ~TfrmNotes() override;

    Dataset *qryNotes;
    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroDBGrid *grdNotes;
    QLineEdit *edtTitle, *edtKeywords;
    QPlainTextEdit *memBody;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnAdd, *btnSave, *btnEdit, *btnDelete;
    QAction *actAdd, *actSave, *actEdit, *actDelete;
    QAction *actFind, *actFindNext, *actEvaluate, *actInsertSeparator, *actInsertDate, *actDeleteLine,
        *actDeleteUntilEndOfLine, *actDuplicateLine, *actUpperCase, *actLowerCase, *actCapitalCase,
        *actBulletedList, *actNumberedList, *actNavigateBack;
    QMenu *mnuBody;
    QSplitter *Splitter1;

    // "Find Now": the trimmed text of the box (kept in its history when not empty) as the search.
    void FindNow();
    // "Clear": no search, every note.
    void ClearSearch();
    // Lists the notes with that title, the current one kept for "Navigate Back".
    void FollowNoteLink(const QString &Title);
    void NavigateBack();
    // Opens a web address written in the body; anything else opens nothing.
    static void OpenWebWord(const QString &Word);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HasNote() const;
    // The note saved when it is being edited or inserted, the body's selection kept.
    void Save();
    void Delete();
    void List(const TNotesSearch &Search);
    void AddBodyCommand(QMenu *Menu, QAction *&Action, const char *Name, const char *Caption,
                        const QKeySequence &Key, std::function<void()> Execute);
    // A command over the whole body and its caret.
    void ApplyToBody(const std::function<TNoteText(const QString &Body, int Caret)> &Command);
    // A command over the selection, which stays selected.
    void ApplyToSelection(const std::function<QString(const QString &Selection)> &Command);
    void Find();
    void FindNext();
    void Evaluate();
    void ShowButtons();

    std::unique_ptr<DatasetModelAccess> m_access;
    QString m_findText;
    // The titles of the notes left by following links, the last left at the end.
    QStringList m_backList;
};
