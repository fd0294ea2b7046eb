#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <QString>

// The outside world as the display check sees it; tests put a fake in its place.
class DisplaySystem
{
public:
    virtual ~DisplaySystem() = default;
    // The environment variable's value; empty when it is unset.
    virtual QString environment(const char *name) const = 0;
    // Why the X display cannot be used ("" when the reason is not known), or nothing once a
    // connection to it stands.
    virtual std::optional<QString> connectX(const QString &display) = 0;
    // Whether something listens on the Wayland socket at that path.
    virtual bool waylandListens(const QString &socketPath) = 0;
    // Whether Qt has a platform plugin for that platform name ("wayland", "wayland-egl", ...).
    virtual bool hasPlatformPlugin(const QString &platform) = 0;
};

// Why the window could not open: the platforms to try, each probed until one answers. Nothing
// when one answers, or when the first reached needs no display (offscreen, vnc, ...), which is
// then not probed. The text is one line, without a final full stop.
// The order is QT_QPA_PLATFORM's list where it is set. Else, in a Wayland session, X comes first
// where DISPLAY is set: a Wayland window can neither place nor raise itself, and the windows of
// several cards need both; then platformToUse, if given, becomes "xcb" when X answers, for Qt,
// which would take Wayland first. Else X alone, Qt's default.
std::optional<QString> unusableDisplay(DisplaySystem &system, QString *platformToUse = nullptr);

// The real displays: the process's environment, the X server through XCB, the Wayland socket
// through the file system and Qt's plugin folders. The X connection that connectX makes stays
// open as long as this object lives: an X server resets when its last client leaves and refuses
// connections meanwhile, so it is closed only once Qt has its own.
class SystemDisplays : public DisplaySystem
{
public:
    static constexpr std::chrono::milliseconds DefaultAnswerTime{5000};

    explicit SystemDisplays(std::chrono::milliseconds answerTime = DefaultAnswerTime);
    ~SystemDisplays() override;
    SystemDisplays(const SystemDisplays &) = delete;
    SystemDisplays &operator=(const SystemDisplays &) = delete;

    QString environment(const char *name) const override;
    // Gives up when the server has not answered within the answer time (a network display that
    // drops what it is sent); what XCB writes to standard error meanwhile becomes the reason.
    std::optional<QString> connectX(const QString &display) override;
    bool waylandListens(const QString &socketPath) override;
    bool hasPlatformPlugin(const QString &platform) override;

private:
    struct Connection;
    std::chrono::milliseconds m_answerTime;
    std::shared_ptr<Connection> m_connection;
};
