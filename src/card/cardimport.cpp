#include "card/cardimport.h"

#include "card/apperror.h"
#include "card/card.h"
#include "card/cardfile.h"
#include "card/windowinterface.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <unistd.h>
#include <vector>

namespace
{

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfText = 26; // Ctrl-Z
constexpr char Bar = '|';
// The last cell field ends at byte 45; nothing after it is ever looked at.
constexpr std::size_t KeptPrefix = 45;
constexpr std::size_t BlockSize = 64 * 1024;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { ::close(m_fd); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Splits the text into lines as it streams past and keeps the first bytes of the first nine card
// lines, so a file of any size or with lines of any length is read in bounded memory.
class CardLineCollector
{
public:
    // False once Ctrl-Z ended the text.
    bool feed(const char *data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (m_afterCarriageReturn) {
                m_afterCarriageReturn = false;
                if (c == LineFeed)
                    continue;
            }
            if (c == EndOfText) {
                finish();
                return false;
            }
            if (c == CarriageReturn) {
                endLine();
                m_afterCarriageReturn = true;
                continue;
            }
            m_lineStarted = true;
            m_isCardLine = m_isCardLine || c == Bar;
            if (m_prefix.size() < KeptPrefix)
                m_prefix += c;
        }
        return true;
    }

    // The end of the text: a last line without a line end counts too.
    void finish()
    {
        if (m_lineStarted)
            endLine();
    }

    const std::vector<std::string> &cardLines() const { return m_cardLines; }

private:
    void endLine()
    {
        if (m_isCardLine && m_cardLines.size() < Card::Size)
            m_cardLines.push_back(m_prefix);
        m_prefix.clear();
        m_isCardLine = false;
        m_lineStarted = false;
    }

    std::vector<std::string> m_cardLines;
    std::string m_prefix;
    bool m_isCardLine = false;
    bool m_lineStarted = false;
    bool m_afterCarriageReturn = false;
};

} // namespace

QString fileErrorMessage(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルが見つかりません");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return QStringLiteral("不正なファイル名です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("オープンしたファイルが多すぎます");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("ファイルへのアクセスが拒否されました");
    default:
        return QStringLiteral("I/O エラー (%1)").arg(error);
    }
}

void importCardText(Card &card, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AppError(fileErrorMessage(errno));
    const FileDescriptor file(fd);

    CardLineCollector collector;
    std::vector<char> block(BlockSize);
    for (;;) {
        const ssize_t got = ::read(file.get(), block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw AppError(fileErrorMessage(errno));
        }
        if (got == 0) {
            collector.finish();
            break;
        }
        if (!collector.feed(block.data(), std::size_t(got)))
            break;
    }

    const auto &lines = collector.cardLines();
    for (int row = 0; row < Card::Size; ++row) {
        const std::string_view line =
            std::size_t(row) < lines.size() ? lines[row] : std::string_view();
        for (int column = 0; column < Card::Size; ++column) {
            const std::string_view field = cellField(line, column);
            card.setCell(column, row, std::string(field == "FREE" ? HitMarker : field));
        }
    }
}

void runCardImport(Card &card, WindowInterface &window)
{
    window.messageDialog(WindowInterface::DialogKind::Confirmation,
                         QStringLiteral("INIFILEにビンゴデータがありません。"),
                         WindowInterface::Buttons::Ok);
    if (const auto path = window.chooseCardTextFile())
        importCardText(card, *path);
}
