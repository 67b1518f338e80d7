/*
 * Reads an HTTP request head from bytes still on the socket. It finds the blank line, then checks
 * each CR LF line in turn: the first as method, target and version, the rest as name and value
 * headers. It keeps only the method, path, Origin, Upgrade and whether a body is announced. Any
 * broken rule gives Malformed. No blank line within the limit gives TooLarge, or Incomplete while
 * fewer than `limit` bytes have come. The helpers share no state except `sawLength`, which the
 * loop passes to each header so that a second Content-Length is refused.
 */
#include "platform/web/RequestHead.h"

#include <string_view>

namespace {

using State = RequestHead::State;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Besides letters and digits, these are the only punctuation marks HTTP allows in a token.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, with no locale, so header names and values compare the
        // same everywhere.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Field values may hold visible characters, spaces and tabs, nothing else below 0x20.
bool isFieldValue(std::string_view text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

RequestHead malformed()
{
    RequestHead head;
    head.state = State::Malformed;
    return head;
}

bool readRequestLine(std::string_view line, RequestHead& head)
{
    const std::size_t first = line.find(' ');
    // Exactly two spaces: in "GET / HTTP/1.1" first is 3 and second is 5, and a third space
    // anywhere refuses the line.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return false;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!isToken(method) || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return false;
    if (target.empty() || target.front() != '/')
        return false;
    // Control bytes, space and DEL in the target are refused, so the path holds visible characters
    // only.
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    head.method = QByteArray(method.data(), qsizetype(method.size()));
    // "/a?b#c" gives the path "/a".
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    head.path = QByteArray(path.data(), qsizetype(path.size()));
    return true;
}

bool readHeader(std::string_view line, RequestHead& head, bool& sawLength)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (!isToken(name) || !isFieldValue(value))
        return false;
    if (sameLetters(name, "content-length")) {
        if (sawLength || value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        sawLength = true;
        // "000" leaves hasBody as it was and "10" sets it, since only digits other than 0 announce
        // a body.
        head.hasBody = head.hasBody || value.find_first_not_of('0') != std::string_view::npos;
    } else if (sameLetters(name, "transfer-encoding")) {
        head.hasBody = true;
    } else if (sameLetters(name, "upgrade")) {
        // A later Upgrade header overrides an earlier one, so a last value other than websocket
        // clears it.
        head.upgradeToWebSocket = sameLetters(value, "websocket");
    } else if (sameLetters(name, "origin")) {
        if (head.hasOrigin)
            return false;
        head.hasOrigin = true;
        head.origin = QByteArray(value.data(), qsizetype(value.size()));
    }
    return true;
}

} // namespace

RequestHead readRequestHead(QByteArrayView bytes, qsizetype limit)
{
    const std::string_view all(bytes.data(), std::size_t(bytes.size()));
    const std::size_t end = all.find("\r\n\r\n");
    // A blank line ending at offset 100 makes a 104-byte head: with a limit of 104 it is read,
    // with 103 it is TooLarge.
    if (end == std::string_view::npos || qsizetype(end + 4) > limit) {
        RequestHead head;
        head.state =
            end != std::string_view::npos || bytes.size() >= limit ? State::TooLarge : State::Incomplete;
        return head;
    }
    RequestHead head;
    // Ends with the last header's CR LF, so every line is followed by one and remove_prefix never
    // runs past the end.
    std::string_view rest = all.substr(0, end + 2); // every line with its CR LF
    bool requestLine = true;
    bool sawLength = false;
    while (!rest.empty()) {
        const std::size_t lineEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd + 2);
        // A bare CR or LF inside a line, or a folded line, reads differently to different readers.
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return malformed();
        // Bytes that start with the blank line give an empty request line, which readRequestLine
        // refuses.
        const bool ok = requestLine ? readRequestLine(line, head) : readHeader(line, head, sawLength);
        if (!ok)
            return malformed();
        requestLine = false;
    }
    head.state = State::Complete;
    head.size = qsizetype(end + 4);
    return head;
}
