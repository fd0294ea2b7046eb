#pragma once

#include <functional>

class Prompts;
class QString;

// The text of the error box for an exception's message: a "." is appended when the message is
// not empty and its last character's code is above that of ".".
QString errorBoxText(const QString &message);

// Runs one event handler's body. An exception that leaves it is shown in the error box and goes
// no further, so it never reaches Qt's event loop. Returns whether the body ran to its end.
bool runHandler(Prompts &prompts, const std::function<void()> &body);
