#pragma once

#include "platform/web/RequestHead.h"

#include <QByteArray>
#include <QString>
#include <map>

// The page's four files and the answers the server gives: a file, an error, or the word that the
// request is a WebSocket for the server to hand on. Every answer ends its connection.
class PageFiles {
public:
    // Reads index.html, style.css, app.js and plan.js of `folder` once; a file that is missing is not found.
    explicit PageFiles(const QString& folder);

    struct Route {
        bool webSocket = false; // an upgrade at /ws: the origin decides, then the WebSocket server
        int status = 200;       // otherwise the status of the answer
        QString file;           // and the file, when 200
    };
    Route route(const RequestHead& head) const;

    // The whole answer (status line, headers, body) for a route that is not a WebSocket.
    QByteArray answer(const Route& route) const;
    static QByteArray errorAnswer(int status);
    // 403 with a small page that says why, for a device the console does not take.
    static QByteArray refusalAnswer(const QString& explanation);

private:
    std::map<QString, QByteArray> files_;
};
