/*
 * Shows a page of notes: a searchable list beside an editor for the current note. One dataset,
 * qryNotes, feeds the grid, the title and keyword boxes and, through a FieldLink, the body.
 * Showing the page lists the notes; hiding it saves and closes. Searches and followed links go
 * through List, which saves before it changes the statement. Commands on the body take text and
 * caret or selection from the editor, let the NoteText functions work on the CR LF form, and write
 * the result back through a cursor.
 */
#include "reports/organizer/Notes.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "data/controls/PageCommands.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "reports/organizer/FindReplace.h"
#include "reports/organizer/NoteText.h"
#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString NotesSection = QStringLiteral("Notes");
const QString ListWidthKey = QStringLiteral("List_Width");
constexpr int ListDesignWidth = 220;

// The selection's text with its line breaks as the body stores them.
QString noteSelection(const QTextCursor &Cursor)
{
    // selectedText marks a line's end with U+2029 rather than LF, and NoteFromEditor knows LF and
    // CR LF alone.
    return NoteFromEditor(Cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
}

// The web addresses of each line drawn as links.
class TNoteLinkHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &Text) override
    {
        QTextCharFormat link;
        link.setForeground(QColor(0, 0, 238));
        link.setFontUnderline(true);
        // Text is one line without its break, so the starts are counted from the line's start as
        // setFormat wants them. mouseReleaseEvent uses the same function, so what is underlined is
        // what a click opens.
        for (const auto &[start, length] : NoteWebLinks(Text))
            setFormat(start, length, link);
    }
};

// The body: its own commands win over the editor's keys (Ctrl+Y, Ctrl+K ...); a click on a web address opens
// it, a double click opens a word that reads as one, and a click with Ctrl follows a note link.
class TNoteBody : public QPlainTextEdit
{
public:
    std::function<void(const QString &Title)> OnNoteLink;

    explicit TNoteBody(QWidget *parent) : QPlainTextEdit(parent) { new TNoteLinkHighlighter(document()); }

protected:
    bool event(QEvent *e) override
    {
        // Qt asks with ShortcutOverride before it runs a shortcut; accepting it makes the key come
        // as an ordinary key press, which keyPressEvent then turns into the command.
        if (e->type() == QEvent::ShortcutOverride && OwnCommand(*static_cast<QKeyEvent *>(e))) {
            e->accept();
            return true;
        }
        return QPlainTextEdit::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (QAction *command = OwnCommand(*e)) {
            command->trigger();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Kept for each press, before a link can end the method, because the release is compared
        // with it.
        m_pressAt = e->pos();
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier) && OnNoteLink) {
            const QString title = NoteLinkAt(toPlainText(), cursorForPosition(e->pos()).position());
            if (!title.isEmpty()) {
                OnNoteLink(title);
                return;
            }
        }
        QPlainTextEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QPlainTextEdit::mouseReleaseEvent(e);
        // A press and release at the same point with no modifier is a click; a drag that selects
        // text, or a Ctrl click already used for a note link, opens no address.
        if (e->button() != Qt::LeftButton || e->modifiers() != Qt::NoModifier || e->pos() != m_pressAt)
            return;
        const QTextCursor at = cursorForPosition(e->pos());
        const QTextBlock block = at.block();
        const int column = at.position() - block.position();
        for (const auto &[start, length] : NoteWebLinks(block.text())) {
            // The column is a gap between characters, so the end counts too: a link at 4 of length
            // 10 takes columns 4 to 14.
            if (column < start || column > start + length) continue;
            QTextCursor link(document());
            link.setPosition(block.position() + start);
            link.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
            setTextCursor(link);
            TfrmNotes::OpenWebWord(link.selectedText());
            return;
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        const QString word = NoteWebWordAt(toPlainText(), cursorForPosition(e->pos()).position());
        if (word.isEmpty())
            QPlainTextEdit::mouseDoubleClickEvent(e);
        else
            TfrmNotes::OpenWebWord(word);
    }

private:
    // AddBodyCommand adds just the commands with a key to actions(), and a disabled one is passed
    // over, which leaves its key to the editor.
    QAction *OwnCommand(const QKeyEvent &Key) const
    {
        const QKeySequence key(Key.keyCombination());
        for (QAction *action : actions())
            if (action->isEnabled() && action->shortcut() == key) return action;
        return nullptr;
    }

    QPoint m_pressAt;
};

} // namespace

TfrmNotes::TfrmNotes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(QStringLiteral("Notes"));

    qryNotes = new Dataset(frmDM->co, this);
    qryNotes->UpdateTable = QStringLiteral("Note");
    qryNotes->KeyFields = QStringLiteral("noteid");
    qryNotes->OnNewRecord = [](Dataset &ds) {
        // One clock reading for both dates, so a new note starts with them equal; Save later moves
        // mdate alone.
        const QDateTime now = QDateTime::currentDateTime();
        ds.FieldByName(QStringLiteral("cdate")).SetAsDateTime(now);
        ds.FieldByName(QStringLiteral("mdate")).SetAsDateTime(now);
    };

    auto *search = NewKeltroPanel(this, "pnlSearch", "header");
    NewSearchBar(search, cbxSearch, btnFindNow, btnClear);
    static_cast<QHBoxLayout *>(search->layout())
        ->insertWidget(0, NewLabel(search, "lblSearch", QStringLiteral("Search:")));

    grdNotes = NewDatasetGrid(this, "grdNotes", qryNotes,
                              {{QStringLiteral("title"), QStringLiteral("Title")}}, m_access);
    MakeReadOnlyList(grdNotes);
    grdNotes->horizontalHeader()->setStretchLastSection(true);

    auto *note = new QWidget(this);
    note->setObjectName(QStringLiteral("pnlNote"));
    edtTitle = NewBoundEdit(note, "edtTitle", qryNotes, QStringLiteral("title"));
    edtTitle->setMaxLength(200);
    edtKeywords = NewBoundEdit(note, "edtKeywords", qryNotes, QStringLiteral("keywords"));
    edtKeywords->setMaxLength(200);
    auto *body = new TNoteBody(note);
    body->OnNoteLink = [this](const QString &Title) {
        RunPageCommand([this, Title] { FollowNoteLink(Title); });
    };
    memBody = body;
    memBody->setObjectName(QStringLiteral("memBody"));
    // The two functions given to the link are each other's reverse: LF for the editor, CR LF for
    // the field. With no field the body is emptied.
    auto *link = new FieldLink(memBody, qryNotes, QStringLiteral("body"), [this](const Field *f) {
        memBody->setPlainText(f ? NoteToEditor(f->AsString()) : QString());
    });
    link->SetWriter([this](const Field &f) { f.SetValue(NoteFromEditor(memBody->toPlainText())); });
    connect(memBody, &QPlainTextEdit::textChanged, link, &FieldLink::changed);
    auto *fields = new QFormLayout;
    fields->addRow(NewLabel(note, "lblTitle", QStringLiteral("Title:")), edtTitle);
    fields->addRow(NewLabel(note, "lblKeywords", QStringLiteral("Keywords:")), edtKeywords);
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(4, 4, 4, 4);
    noteLayout->addLayout(fields);
    noteLayout->addWidget(memBody, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(grdNotes);
    Splitter1->addWidget(note);
    Splitter1->setStretchFactor(1, 1);
    // The destructor writes this width back under the same key; without MemIni the design width is
    // used.
    const int width =
        MemIni ? MemIni->ReadInteger(NotesSection, ListWidthKey, ListDesignWidth) : ListDesignWidth;
    Splitter1->setSizes({width, 600});

    pnlButtons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnSave, &btnEdit, &btnDelete},
                     {{"btnAdd", "Add"}, {"btnSave", "Save"}, {"btnEdit", "Edit"}, {"btnDelete", "Delete"}});
    actAdd = AddPageCommand(
        this, "actAdd", btnAdd,
        [this] {
            // The pending note is posted before Append starts a new one; if Save throws, no note
            // is added.
            Save();
            qryNotes->Append();
            edtTitle->setFocus();
        },
        QKeyCombination(Qt::ControlModifier, Qt::Key_N).toCombined());
    actSave = AddPageCommand(
        this, "actSave", btnSave, [this] { Save(); },
        QKeyCombination(Qt::ControlModifier, Qt::Key_S).toCombined());
    actEdit = AddPageCommand(this, "actEdit", btnEdit, [this] {
        if (HasNote()) qryNotes->Edit();
    });
    actDelete = AddPageCommand(
        this, "actDelete", btnDelete, [this] { Delete(); },
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_D).toCombined());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(pnlButtons);

    mnuBody = new QMenu(memBody);
    mnuBody->setObjectName(QStringLiteral("mnuBody"));
    mnuBody->addActions({actAdd, actSave, actDelete});
    mnuBody->addSeparator();
    AddBodyCommand(mnuBody, actFind, "actFind", "Find", QKeySequence(Qt::CTRL | Qt::Key_F),
                   [this] { Find(); });
    AddBodyCommand(mnuBody, actFindNext, "actFindNext", "Find Next", QKeySequence(Qt::Key_F3),
                   [this] { FindNext(); });
    AddBodyCommand(mnuBody, actEvaluate, "actEvaluate", "Evaluate", QKeySequence(Qt::CTRL | Qt::Key_E),
                   [this] { Evaluate(); });
    mnuBody->addSeparator();
    AddBodyCommand(mnuBody, actInsertSeparator, "actInsertSeparator", "Insert Line Separator",
                   QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
                       ApplyToBody(
                           [](const QString &b, int c) { return NoteInsert(b, c, NoteLineSeparator()); });
                   });
    AddBodyCommand(mnuBody, actInsertDate, "actInsertDate", "Insert Date", QKeySequence(Qt::ALT | Qt::Key_D),
                   [this] {
                       const QString today =
                           FormatDateTime(QLatin1String(ShortDateFormat), QDateTime::currentDateTime());
                       ApplyToBody([today](const QString &b, int c) { return NoteInsert(b, c, today); });
                   });
    AddBodyCommand(mnuBody, actDeleteLine, "actDeleteLine", "Delete Line", QKeySequence(Qt::CTRL | Qt::Key_Y),
                   [this] { ApplyToBody(NoteDeleteLine); });
    AddBodyCommand(mnuBody, actDeleteUntilEndOfLine, "actDeleteUntilEndOfLine", "Delete Until End of Line",
                   QKeySequence(Qt::CTRL | Qt::Key_K), [this] { ApplyToBody(NoteDeleteUntilEndOfLine); });
    AddBodyCommand(mnuBody, actDuplicateLine, "actDuplicateLine", "Duplicate Line",
                   QKeySequence(Qt::CTRL | Qt::Key_D), [this] { ApplyToBody(NoteDuplicateLine); });
    QMenu *changeCase = mnuBody->addMenu(QStringLiteral("Change Case..."));
    changeCase->setObjectName(QStringLiteral("mnuChangeCase"));
    // An empty key keeps the case commands out of memBody's actions: they run from the menu alone.
    AddBodyCommand(changeCase, actUpperCase, "actUpperCase", "Upper Case", {},
                   [this] { ApplyToSelection([](const QString &s) { return s.toUpper(); }); });
    AddBodyCommand(changeCase, actLowerCase, "actLowerCase", "Lower Case", {},
                   [this] { ApplyToSelection([](const QString &s) { return s.toLower(); }); });
    AddBodyCommand(changeCase, actCapitalCase, "actCapitalCase", "Capital Case", {},
                   [this] { ApplyToSelection(CapitalizeWords); });
    AddBodyCommand(mnuBody, actBulletedList, "actBulletedList", "Create Bulleted List",
                   QKeySequence(Qt::SHIFT | Qt::Key_F12), [this] { ApplyToSelection(NoteBulletedList); });
    AddBodyCommand(mnuBody, actNumberedList, "actNumberedList", "Create Numbered List",
                   QKeySequence(Qt::Key_F12), [this] { ApplyToSelection(NoteNumberedList); });
    mnuBody->addSeparator();
    AddBodyCommand(mnuBody, actNavigateBack, "actNavigateBack", "Navigate Back", {},
                   [this] { NavigateBack(); });
    memBody->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its viewport's coordinates, hence the viewport's
    // mapToGlobal.
    connect(memBody, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { mnuBody->popup(memBody->viewport()->mapToGlobal(At)); });

    // The edit boxes would take Ctrl+Alt with a letter as typed text (AltGr): the page's keys win there.
    for (QWidget *edit : {static_cast<QWidget *>(memBody), static_cast<QWidget *>(edtTitle),
                          static_cast<QWidget *>(edtKeywords), static_cast<QWidget *>(cbxSearch->lineEdit())})
        edit->installEventFilter(this);

    connect(btnFindNow, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { FindNow(); }); });
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { FindNow(); }); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { ClearSearch(); }); });

    if (auto *frame = Services::Slot<TMainFrame>()) frame->WatchToolbars(this, [this] { ShowButtons(); });
    ShowButtons();
}

TfrmNotes::~TfrmNotes()
{
    // A page deleted while shown (at shut-down) gets no hide: the note is saved here.
    if (isVisible()) RunPageCommand([this] { Save(); });
    // The grid was added to the splitter first, so the first size is the list's width.
    if (MemIni) MemIni->WriteInteger(NotesSection, ListWidthKey, Splitter1->sizes().constFirst());
    // The grid and the dataset are both children of the page, destroyed after this body; the grid
    // lets go first so that it holds no pointer to a deleted dataset.
    grdNotes->SetDataSet(nullptr);
}

// Action is a reference to the page's member, filled here. The action is owned by memBody, runs
// inside RunPageCommand, and appears in Menu whether or not it has a key.
void TfrmNotes::AddBodyCommand(QMenu *Menu, QAction *&Action, const char *Name, const char *Caption,
                               const QKeySequence &Key, std::function<void()> Execute)
{
    Action = new QAction(QLatin1String(Caption), memBody);
    Action->setObjectName(QLatin1String(Name));
    Action->setShortcut(Key);
    // The body runs its commands' keys itself (TNoteBody), so that they win over the editor's own.
    Action->setShortcutContext(Qt::WidgetShortcut);
    if (!Key.isEmpty()) memBody->addAction(Action);
    Menu->addAction(Action);
    connect(Action, &QAction::triggered, this, [execute = std::move(Execute)] { RunPageCommand(execute); });
}

void TfrmNotes::ShowButtons()
{
    auto *frame = Services::Slot<TMainFrame>();
    pnlButtons->setVisible(!frame || frame->ToolbarShown());
}

void TfrmNotes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // hideEvent closed the dataset, so each show starts with an empty search and the full list.
    RunPageCommand([this] { ClearSearch(); });
}

void TfrmNotes::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A note that cannot be saved keeps the list open for the user to mend it.
    RunPageCommand([this] {
        // Save comes before Close, since closing first would leave no open edit to post.
        Save();
        qryNotes->Close();
    });
}

// Watches the four edit boxes given this filter. When LeaveKeyToPage returns true the event stops
// here and the box does not see it.
bool TfrmNotes::eventFilter(QObject *watched, QEvent *event)
{
    return LeaveKeyToPage(this, event) || QWidget::eventFilter(watched, event);
}

// Asked by commands before they touch the current record or the body; Active is tested first, as
// hideEvent closes the dataset.
bool TfrmNotes::HasNote() const
{
    return qryNotes->Active() && !qryNotes->IsEmpty();
}

// Does nothing unless an edit or insert is open, so callers need not check first, and mdate is
// left alone when there is nothing to post.
void TfrmNotes::Save()
{
    if (qryNotes->State() != DatasetState::Edit && qryNotes->State() != DatasetState::Insert) return;
    // Positions, not a cursor: the body is shown afresh after the post.
    const int anchor = memBody->textCursor().anchor(), position = memBody->textCursor().position();
    qryNotes->FieldByName(QStringLiteral("mdate")).SetAsDateTime(QDateTime::currentDateTime());
    PostIfEditing(*qryNotes);
    QTextCursor kept(memBody->document());
    // characterCount includes the final paragraph mark: "abc" counts 4, so 3 is the last valid
    // position. qMin guards against a body that comes back shorter.
    const int end = int(memBody->document()->characterCount()) - 1;
    kept.setPosition(qMin(anchor, end));
    kept.setPosition(qMin(position, end), QTextCursor::KeepAnchor);
    memBody->setTextCursor(kept);
}

void TfrmNotes::Delete()
{
    if (!HasNote()) return;
    if (!AskWarning(TranslateText(0, QStringLiteral("Delete note?")))) return;
    qryNotes->Delete();
}

// Each listing goes through here, and the order matters: post the open edit while its record is
// still current, close, set the statement, bind, open. Parameters are bound by name, so Names and
// Values need only match index by index; with no names nothing is bound.
void TfrmNotes::List(const TNotesSearch &Search)
{
    Save();
    qryNotes->Close();
    qryNotes->SetSQL(Search.Sql);
    for (int i = 0; i < Search.Names.size(); ++i)
        qryNotes->ParamByName(Search.Names[i]).SetAsString(Search.Values[i]);
    qryNotes->Open();
}

void TfrmNotes::FindNow()
{
    const QString text = cbxSearch->currentText().trimmed();
    if (!text.isEmpty()) cbxSearch->AddValue(text);
    List(NotesSearch(text));
}

void TfrmNotes::ClearSearch()
{
    cbxSearch->setEditText(QString());
    List(NotesSearch(QString()));
}

// The current title is taken before List, which replaces the current record. The box shows the
// link's title, but the search is for that exact title; Find Now on the same text would also match
// parts of titles and keywords.
void TfrmNotes::FollowNoteLink(const QString &Title)
{
    if (HasNote()) m_backList.append(qryNotes->FieldByName(QStringLiteral("title")).AsString());
    cbxSearch->setEditText(Title);
    List(NotesWithTitle(Title));
}

void TfrmNotes::NavigateBack()
{
    if (!m_backList.isEmpty()) FollowNoteLink(m_backList.takeLast());
}

void TfrmNotes::OpenWebWord(const QString &Word)
{
    const QUrl address = NoteWebAddress(Word);
    if (address.isValid()) QDesktopServices::openUrl(address);
}

// Command works on the stored form, so text and caret are turned both ways: in "a\nb" caret 2 goes
// in as 3, and the returned caret is turned back against the new text.
void TfrmNotes::ApplyToBody(const std::function<TNoteText(const QString &Body, int Caret)> &Command)
{
    if (!HasNote()) return;
    const QString text = memBody->toPlainText();
    const TNoteText done = Command(NoteFromEditor(text), NotePos(text, memBody->textCursor().position()));
    // Replacing through a cursor keeps the undo history, which setPlainText would clear.
    QTextCursor all(memBody->document());
    all.select(QTextCursor::Document);
    all.insertText(NoteToEditor(done.Text));
    all.setPosition(EditorPos(done.Text, done.Caret));
    memBody->setTextCursor(all);
}

// Works on the selection alone and leaves the result selected, so another command can follow. With
// start 4, "a\nb" as a bulleted list becomes "* a\n* b" of 7 characters, selected from 4 to 11;
// the size is counted after NoteToEditor because the editor has one character per break.
void TfrmNotes::ApplyToSelection(const std::function<QString(const QString &Selection)> &Command)
{
    QTextCursor cursor = memBody->textCursor();
    if (!HasNote() || !cursor.hasSelection()) return;
    const int start = cursor.selectionStart();
    const QString changed = NoteToEditor(Command(noteSelection(cursor)));
    cursor.insertText(changed);
    cursor.setPosition(start);
    cursor.setPosition(start + int(changed.size()), QTextCursor::KeepAnchor);
    memBody->setTextCursor(cursor);
}

void TfrmNotes::Find()
{
    // m_findText is offered again next time; a cancelled dialog leaves it and the selection alone.
    if (!TfrmFindReplace::Execute(m_findText, this)) return;
    FindNext();
}

// Searches from the end of the selection, so the match just selected is passed over: after a match
// at 5 of length 3 it starts at 8. The search heeds case and does not go round to the start; with
// no match the selection stays.
void TfrmNotes::FindNext()
{
    if (m_findText.isEmpty()) return;
    const int at = int(memBody->toPlainText().indexOf(m_findText, memBody->textCursor().selectionEnd()));
    if (at < 0) return;
    QTextCursor match(memBody->document());
    match.setPosition(at);
    match.setPosition(at + int(m_findText.size()), QTextCursor::KeepAnchor);
    memBody->setTextCursor(match);
    memBody->setFocus();
}

void TfrmNotes::Evaluate()
{
    QTextCursor cursor = memBody->textCursor();
    if (!HasNote() || !cursor.hasSelection()) return;
    const QString result = NoteEvaluation(noteSelection(cursor));
    if (result.isEmpty()) return;
    // The formula stays and the result follows it: setPosition drops the selection, which
    // insertText would otherwise overwrite. "2+3" selected becomes "2+3=5" with the caret at the
    // end.
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText(result);
    memBody->setTextCursor(cursor);
}
