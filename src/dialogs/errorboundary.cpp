#include "dialogs/errorboundary.h"

#include "durable/apperror.h"
#include "session/prompts.h"

#include <exception>
#include <QString>

QString errorBoxText(const QString &message)
{
    if (message.isEmpty())
        return message;
    // A character outside the BMP ends in a low surrogate, whose code is above "." as well.
    return message.back().unicode() > u'.' ? message + u'.' : message;
}

bool runHandler(Prompts &prompts, const std::function<void()> &body)
{
    QString message;
    try {
        body();
        return true;
    } catch (const AppError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("不明なエラーが発生しました");
    }
    // Shown outside the catch block, so the exception is over before the box's own event loop
    // runs handlers that may throw again.
    prompts.message(Prompts::Box::Error, errorBoxText(message));
    return false;
}
