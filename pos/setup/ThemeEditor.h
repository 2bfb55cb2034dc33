#pragma once
#include "foundation/text/TextLines.h"
#include <QDialog>

class QPlainTextEdit;
class TKeltroButton;

// "Theme Editor": the current theme file as plain text. "Save" replaces the file with the memo's text in the
// file's own encoding and line ends (so a save without changes keeps every byte) and leaves the window open.
class TfrmThemeEditor : public QDialog
{
    Q_OBJECT
public:
    // Loads FileName as it is; throws EFileError when it cannot be read.
    explicit TfrmThemeEditor(const QString &FileName, QWidget *parent = nullptr);
    QPlainTextEdit *mmoTheme;
    TKeltroButton *btnSave;

    // Writes the memo to the file; false, with the error shown, when the file cannot be written (it then
    // stays as it was).
    bool Save();

private:
    QString m_fileName;
    TTextEncoding m_encoding;
    QString m_lineEnd;
};

// Shows the current theme's file in the editor, modally; an error when there is no current theme or its file
// cannot be read, and then no window.
void ShowThemeEditor();
