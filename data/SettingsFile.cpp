/*
 * Loads a workstation profile into MemIni and writes it back enciphered. LoadConfigFile replaces
 * MemIni and the corruption flag together, and both writers obey that flag: SaveConfigFile skips
 * the write, FlushConfigFile throws. The data module must exist before loading, since it supplies
 * the file name.
 */
#include "data/SettingsFile.h"
#include "data/DM.h"
#include "data/services/Prompt.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFileInfo>

std::unique_ptr<TKeltroMemIniFile> MemIni;

namespace {

// Set when the loaded file failed its check: its content is unknown, so it must never be overwritten.
bool LoadedFileCorrupted = false;

const QString &configFileName()
{
    if (!frmDM)
        throw AppError(QStringLiteral("The settings file is not known before the data module exists."));
    return frmDM->ConfigFileName;
}

AppError corruptedError()
{
    return AppError(TranslateText(521, QStringLiteral("Configuration file is corrupted.")), 521,
                    QDir::toNativeSeparators(configFileName()));
}

void writeConfigFile()
{
    // With nothing loaded, an existing file is left alone instead of being replaced by an empty
    // one.
    if (!MemIni) return;
    if (LoadedFileCorrupted) throw corruptedError();
    WriteFileAtomically(configFileName(), ConfigFileText(*MemIni, TInstallation().ConfigKeyText()),
                        OwnerFileMode);
}

} // namespace

QStringList ConfigProfiles(const QString &Folder)
{
    QStringList names;
    const QStringList files =
        QDir(Folder).entryList({QStringLiteral("*.cfg")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // Cutting four characters removes ".cfg": "bar.cfg" becomes "bar".
    for (const QString &file : files)
        if (file != QLatin1String("billtemp.cfg")) names.append(file.chopped(4));
    return names;
}

bool LoadConfigFile()
{
    const QString &fileName = configFileName();
    // Without a file name: the object never writes itself, only the enciphered writers below do.
    auto ini = std::make_unique<TKeltroMemIniFile>();
    bool ok = true;
    if (QFileInfo::exists(fileName))
        ok = ReadConfigText(ReadWholeFile(fileName), TInstallation().ConfigKeyText(), *ini);
    // Published only after reading: if ReadWholeFile throws, the previous settings and their flag
    // remain as they were.
    MemIni = std::move(ini);
    LoadedFileCorrupted = !ok;
    return ok;
}

void SaveConfigFile()
{
    if (!LoadedFileCorrupted) writeConfigFile();
    // Reached only when the write did not throw, so a failed save keeps the settings in memory.
    MemIni.reset();
}

void FlushConfigFile()
{
    writeConfigFile();
}

void ShowConfigFileCorrupted()
{
    ShowError(corruptedError());
}
