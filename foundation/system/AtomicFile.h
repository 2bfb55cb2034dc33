#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Modes of the files the program writes, set whatever the umask: data files (the electronic journal, the
// report work file) and the installation settings are for their owner and group; a file of secrets the
// program keeps alone (the settings file, the card data key) is for its owner.
constexpr QFileDevice::Permissions DataFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
constexpr QFileDevice::Permissions OwnerFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Replaces the file's content as a whole: the bytes go to a temporary file beside it, which then takes the
// file's place, so a crash or a full disk never leaves a half-written file. The folder is created with its
// parents when missing. Mode, when given, is the file's mode; without it the umask decides.
// Throws EFileError naming the file when it cannot be written.
void WriteFileAtomically(const QString &FileName, const QByteArray &Content,
                         QFileDevice::Permissions Mode = {});

// The file's mode: its owner's, group's and others' rights (Qt's "user" rights, which repeat the owner's, left
// out).
QFileDevice::Permissions FileMode(const QString &FileName);
// When the existing file grants more than Mode (a secret readable by others), says so in the trace and
// narrows it to Mode; a file the program may not change is only reported.
void NarrowFileMode(const QString &FileName, QFileDevice::Permissions Mode);

// The whole content of an existing file. Throws EFileError "Cannot open file ..." when it cannot be read.
QByteArray ReadWholeFile(const QString &FileName);
