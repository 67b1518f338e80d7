#include "platform/web/PageFiles.h"

#include <QFile>

namespace {

// Only the files of the page have a type; every other name is not found.
QByteArray contentType(const QString& name)
{
    if (name == QLatin1String("index.html"))
        return "text/html; charset=utf-8";
    if (name == QLatin1String("style.css"))
        return "text/css; charset=utf-8";
    if (name == QLatin1String("app.js") || name == QLatin1String("plan.js"))
        return "text/javascript; charset=utf-8";
    return {};
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

QByteArray message(int status, const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

PageFiles::PageFiles(const QString& folder)
{
    for (const char* name : {"index.html", "style.css", "app.js", "plan.js"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly))
            files_[QLatin1String(name)] = file.readAll();
    }
}

PageFiles::Route PageFiles::route(const RequestHead& head) const
{
    Route route;
    if (head.state == RequestHead::State::TooLarge) {
        route.status = 431;
    } else if (head.state != RequestHead::State::Complete) {
        route.status = 400;
    } else if (head.method != "GET") {
        route.status = 405;
    } else if (head.hasBody) {
        route.status = 400;
    } else if (head.upgradeToWebSocket) {
        route.webSocket = head.path == "/ws";
        route.status = route.webSocket ? 101 : 404;
    } else {
        const QString name =
            head.path == "/" ? QStringLiteral("index.html") : QString::fromLatin1(head.path.mid(1));
        route.status = files_.count(name) ? 200 : 404;
        if (route.status == 200)
            route.file = name;
    }
    return route;
}

QByteArray PageFiles::answer(const Route& route) const
{
    const auto found = files_.find(route.file);
    if (route.status != 200 || found == files_.end())
        return errorAnswer(route.status == 200 ? 404 : route.status);
    return message(200,
                   "Content-Type: " + contentType(route.file) +
                       "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                       "Referrer-Policy: no-referrer\r\n"
                       "Content-Security-Policy: default-src 'self'; connect-src 'self' ws: wss:; "
                       "img-src 'self' data:; frame-ancestors 'none'\r\n",
                   found->second);
}

QByteArray PageFiles::errorAnswer(int status)
{
    const QByteArray allow = status == 405 ? QByteArray("Allow: GET\r\n") : QByteArray();
    return message(status, "Content-Type: text/plain; charset=utf-8\r\n" + allow, reason(status) + "\n");
}

QByteArray PageFiles::refusalAnswer(const QString& explanation)
{
    const QByteArray body =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Lanternworks: device not allowed</title></head>"
        "<body style=\"background:#111;color:#eee;font:18px/1.5 sans-serif;margin:1.5em\">"
        "<h1 style=\"font-size:1.3em\">This device may not use the console</h1><p id=\"reason\">" +
        explanation.toHtmlEscaped().toUtf8() + "</p></body></html>\n";
    return message(403,
                   "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                   "X-Content-Type-Options: nosniff\r\nContent-Security-Policy: default-src 'none'; "
                   "style-src 'unsafe-inline'\r\n",
                   body);
}
