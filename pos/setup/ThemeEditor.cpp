/*
 * Edits a theme file as plain text and writes it back in the form it had. The constructor notes
 * the encoding and the line end it finds, the memo works with plain "\n", and Save turns both
 * back. ShowThemeEditor opens the window on the current theme's file.
 */
#include "pos/setup/ThemeEditor.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cerrno>

TfrmThemeEditor::TfrmThemeEditor(const QString &FileName, QWidget *parent)
    : QDialog(parent), m_fileName(FileName)
{
    setObjectName(QStringLiteral("frmThemeEditor"));
    setWindowTitle(QStringLiteral("Theme Editor"));
    const QString text = DecodeText(ReadWholeFile(FileName), DefaultCodePage, m_encoding);
    // "\r\n" is looked for first because such a text contains "\r" as well. A text without a line
    // break gets "\n".
    m_lineEnd = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                : text.contains(QLatin1Char('\r'))   ? QStringLiteral("\r")
                                                     : QStringLiteral("\n");

    mmoTheme = new QPlainTextEdit(this);
    mmoTheme->setObjectName(QStringLiteral("mmoTheme"));
    mmoTheme->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoTheme->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoTheme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoTheme->setPlainText(QString(text).replace(m_lineEnd, QStringLiteral("\n")));
    TKeltroPanel *buttons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    buttons->setFixedHeight(33);
    btnSave = NewKeltroButton(buttons, "btnSave", QStringLiteral("Save"));
    connect(btnSave, &QAbstractButton::clicked, this, [this] { Save(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mmoTheme, 1);
    layout->addWidget(buttons);
    resize(600, 500);
}

bool TfrmThemeEditor::Save()
{
    // One write bit of the three is enough to go on. The error thrown without one lands in the
    // catch below, so it is shown and gives false just like a failed write.
    try {
        // A file marked read-only stays as it is, even for a user whom the system would let replace it.
        if (!(QFile::permissions(m_fileName) &
              (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
            throw EFileError(QStringLiteral("Cannot write file %1").arg(QDir::toNativeSeparators(m_fileName)),
                             0, qt_error_string(EACCES));
        // The reverse of the constructor's replacement: with "\r\n" noted, "a\nb" in the memo is
        // written as "a\r\nb".
        const QString text = mmoTheme->toPlainText().replace(QLatin1Char('\n'), m_lineEnd);
        // The file's mode is read before the write begins, while the old file is still in place.
        WriteFileAtomically(m_fileName, EncodeText(text, m_encoding), FileMode(m_fileName));
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

void ShowThemeEditor()
{
    // The catch serves a missing theme and a failed load, which throws from the constructor before
    // exec. Save shows its own errors and lets no AppError out.
    try {
        if (!ThemesMan || ThemesMan->ThemeName().isEmpty())
            throw AppError(TranslateText(0, QStringLiteral("There is no current theme.")));
        TfrmThemeEditor editor(ThemesMan->GetThemeFileName());
        editor.exec();
    } catch (const AppError &e) {
        ShowError(e);
    }
}
