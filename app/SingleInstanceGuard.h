#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One console per settings store. The first console for a settings folder holds a lock file in
// it and listens on a local socket whose name is derived from the folder; a later start finds the
// lock held, hands its request (come to the front, perhaps open a show) to the running console
// over the socket and ends. A lock left by a console that was killed is taken over, as QLockFile
// sees that its process is gone.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,      // this process is the console: it holds the lock and listens
        HandedOver, // another console runs and took the request
        NoAnswer,   // another console holds the lock but did not take the request
    };

    explicit SingleInstanceGuard(const QString& settingsFolder, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the lock, or hands the request (a show path, or empty for only coming to the front)
    // to the console that holds it.
    Outcome claimOrHandOver(const QString& show);

    // Says on the terminal what became of a start that is not the first, and returns its exit code:
    // 0 when the running console took the request, 1 when it did not answer.
    static int report(Outcome outcome, const QString& show);

    // The folder of the program's settings store (QSettings under the application's names).
    static QString settingsFolder();
    // The local socket the console for a settings folder listens on.
    static QString serverName(const QString& settingsFolder);

signals:
    // Another start asked this console to come to the front and, when show is not empty, to open it.
    void requested(const QString& show);

private:
    void listen();
    bool handOver(const QString& show);
    void readRequest(class QLocalSocket* socket);

    QString folder_;
    QLockFile lock_;
    QLocalServer server_;
};
