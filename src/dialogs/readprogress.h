#pragma once

#include "durable/progressreport.h"

#include <memory>
#include <QElapsedTimer>
#include <QString>

class QProgressDialog;

// A read's progress in a QProgressDialog, modal with Cancel. The dialog is made only once the
// read has gone on for almost half a second and shows only when the read looks like going on
// for a good while more, so the usual small files never flash it.
class ReadProgress : public ProgressReport
{
public:
    explicit ReadProgress(QString text);
    ~ReadProgress() override;

    bool advance(qint64 done, qint64 total) override;

private:
    QString m_text;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};
