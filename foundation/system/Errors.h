#pragma once
#include <QString>
#include <exception>

// The one exception type of the program: a numbered text (0 when the message is not a numbered one)
// and the underlying message of the failure that caused it. Windows catch it and show both.
class AppError : public std::exception
{
public:
    explicit AppError(const QString &message, int textNo = 0, const QString &detail = QString());

    const QString &message() const { return m_message; }
    int textNo() const { return m_textNo; }
    const QString &detail() const { return m_detail; }
    // The message followed by the underlying one, as the user sees it.
    QString fullText() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    int m_textNo;
    QString m_detail;
    QByteArray m_utf8;
};

// A text that does not convert to the number, date or font it should hold.
class EConvertError : public AppError
{
public:
    using AppError::AppError;
};

// A file that cannot be read or written, or a program that cannot be started.
class EFileError : public AppError
{
public:
    using AppError::AppError;
};
