#pragma once
#include <QByteArray>
#include <QString>

// The documents kept with a client (ClientFile rows) as files on this computer (read and written whole with
// foundation/system/AtomicFile.h). File errors raise EFileError naming the file, with the system's message.

// The stored name and extension of a file: the name without folder and last extension, and the extension
// without its dot ("x.final.pdf": "x.final" and "pdf"; none: ""). An extension too long for the column stays
// part of the name.
void SplitClientFileName(const QString &Path, QString &Name, QString &Ext);

// The name a stored file is viewed under: "file" and "." and Ext, or "file" alone when Ext is empty or holds
// anything but letters and digits.
QString ClientFileViewName(const QString &Ext);
// False for a stored file (by its view name and content) that runs a program when opened: executables,
// scripts and desktop entries are saved, never opened from here.
bool ClientFileOpensSafely(const QString &Ext, const QByteArray &Body);
// Writes Body into a new folder of its own under the temporary folder, readable by this user alone and
// without execute rights, under ClientFileViewName; returns the file's path.
QString WriteClientFileForView(const QByteArray &Body, const QString &Ext);
