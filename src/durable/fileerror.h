#pragma once

#include <QString>

// The message for a failed open or read with errno value error.
QString fileErrorMessage(int error);

// The message for an open of path that failed with errno value error. The system reports a
// missing folder, and a name that the dialog could only show with replacement characters (bytes
// that are not UTF-8), as a missing file; both are faults of the name the user gave.
QString openErrorMessage(int error, const QString &path);
