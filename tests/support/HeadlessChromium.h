#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <map>

// Debian's headless Chromium driven through its DevTools protocol over a QWebSocket, for tests of
// the web remote's real page. Every wait serves this thread's events, so that a console in the
// same process goes on working meanwhile. `why` says what went wrong (or why it cannot run).
class HeadlessChromium {
public:
    struct Page {
        QString session;
    };

    HeadlessChromium()
    {
        const QString binary = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (binary.isEmpty()) {
            why = QStringLiteral("no chromium binary on the PATH (Debian package chromium)");
            return;
        }
        process_.setProgram(binary);
        process_.setArguments({"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                               "--disable-extensions", "--disable-background-networking", "--remote-debugging-port=0",
                               "--user-data-dir=" + profile_.path(), "about:blank"});
        process_.start();
        QString endpoint;
        static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
        QByteArray log;
        const bool started = QTest::qWaitFor(
            [&] {
                log += process_.readAllStandardError();
                const auto match = listening.match(QString::fromUtf8(log));
                if (match.hasMatch())
                    endpoint = match.captured(1);
                return !endpoint.isEmpty() || process_.state() == QProcess::NotRunning;
            },
            30000);
        if (!started || endpoint.isEmpty()) {
            why = QStringLiteral("chromium did not start: ") + QString::fromUtf8(log.right(400));
            return;
        }
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains("id"))
                replies_[o.value("id").toInt()] = o;
        });
        socket_.open(QUrl(endpoint));
        if (!QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000))
            why = QStringLiteral("cannot reach chromium's DevTools endpoint");
    }

    ~HeadlessChromium()
    {
        if (process_.state() != QProcess::NotRunning) {
            call("Browser.close");
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

    bool ok() const { return why.isEmpty(); }

    // One DevTools command and its result (an "error" member when it failed).
    QJsonObject call(const QString& method, const QJsonObject& params = {}, const QString& session = {})
    {
        const int id = nextId_++;
        QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
        if (!session.isEmpty())
            message.insert("sessionId", session);
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return replies_.count(id) > 0; }, 15000))
            return QJsonObject{{"error", QStringLiteral("no answer to ") + method}};
        const QJsonObject reply = replies_[id];
        replies_.erase(id);
        return reply.contains("error") ? reply : reply.value("result").toObject();
    }

    // A new tab of the given size (CSS pixels) showing `url`.
    Page open(const QString& url, int width, int height)
    {
        const QString target = call("Target.createTarget", {{"url", "about:blank"}}).value("targetId").toString();
        Page page{call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}).value("sessionId").toString()};
        resize(page, width, height);
        call("Page.enable", {}, page.session);
        call("Page.navigate", {{"url", url}}, page.session);
        return page;
    }

    void resize(const Page& page, int width, int height)
    {
        call("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", width < 800}}, page.session);
    }

    // The value of a JavaScript expression in the page (null when it threw).
    QJsonValue eval(const Page& page, const QString& expression)
    {
        const QJsonObject r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, page.session);
        if (r.contains("exceptionDetails") || r.contains("error"))
            return QJsonValue::Null;
        return r.value("result").toObject().value("value");
    }

    // Waits until the expression is true in the page.
    bool waitFor(const Page& page, const QString& expression, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return eval(page, expression).toBool(); }, timeoutMs);
    }

    // A finger's press on the element: pointer events at its centre, as a phone sends them.
    bool tap(const Page& page, const QString& selector)
    {
        const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
        const QJsonValue box = eval(page, QStringLiteral("(() => { const r = document.querySelector(%1[0]).getBoundingClientRect();"
                                                         " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                                                  .arg(quoted));
        if (!box.isArray())
            return false;
        const double x = box.toArray().at(0).toDouble(), y = box.toArray().at(1).toDouble();
        for (const char* type : {"mousePressed", "mouseReleased"})
            call("Input.dispatchMouseEvent",
                 {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}}, page.session);
        return true;
    }

    bool screenshot(const Page& page, const QString& path)
    {
        const QByteArray png = QByteArray::fromBase64(call("Page.captureScreenshot", {{"format", "png"}}, page.session)
                                                          .value("data")
                                                          .toString()
                                                          .toLatin1());
        QFile file(path);
        return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
    }

    QString why;

private:
    QTemporaryDir profile_;
    QProcess process_;
    QWebSocket socket_;
    std::map<int, QJsonObject> replies_;
    int nextId_ = 1;
};
