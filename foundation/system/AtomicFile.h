#pragma once
#include <QByteArray>
#include <QString>

// Replaces the file's content as a whole: the bytes go to a temporary file beside it, which then takes the
// file's place, so a crash or a full disk never leaves a half-written file. The folder is created with its
// parents when missing. OwnerOnly makes the file readable and writable by its owner alone (it holds secrets).
// Throws EFileError naming the file when it cannot be written.
void WriteFileAtomically(const QString &FileName, const QByteArray &Content, bool OwnerOnly = false);

// The whole content of an existing file. Throws EFileError "Cannot open file ..." when it cannot be read.
QByteArray ReadWholeFile(const QString &FileName);
