#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class TKeltroMemIniFile;

// The installation settings file "installation.ini" beside the executable: values that belong to an
// installation rather than to the code (cipher key texts and the like), in its section [Installation].
class TInstallation
{
public:
    // Loads AppFolder + "installation.ini", or the file given. A missing file throws EFileError naming it.
    explicit TInstallation(const QString &FileName = DefaultFileName());
    ~TInstallation();

    static QString DefaultFileName();
    // The value of Key; a missing or empty value throws AppError naming the key and the file.
    QString Value(const QString &Key) const;
    // The value of Key for a setting that may be left empty; empty when missing.
    QString OptionalValue(const QString &Key) const;
    // The key text of the settings files' cipher (key ConfigKeyText), as UTF-8 bytes.
    QByteArray ConfigKeyText() const;

private:
    QString m_fileName;
    std::unique_ptr<TKeltroMemIniFile> m_ini;
};
