#pragma once

#include <QString>
#include <stdexcept>

// A failure the user is told about: the error box shows message() as it stands.
// Raised by the card file and the card import; the core catches none of them.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
