#pragma once

#include <QtGlobal>

// A long read's report to the user: the reader calls advance() as its bytes come in.
class ProgressReport
{
public:
    virtual ~ProgressReport() = default;
    // done of total bytes are read; false once the user asked to cancel.
    virtual bool advance(qint64 done, qint64 total) = 0;
};
