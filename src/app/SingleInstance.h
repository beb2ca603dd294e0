// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace veltrana {

// One running program per program folder and user. The first instance
// listens on a local socket; a later launch connects to it, asks it to bring
// its window forward, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket name for a program folder and the current user.
    static QString keyFor(const QString& programFolder);

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other instance answers on the key; this instance then
    // listens (a socket left behind by a crashed instance is removed first).
    bool claim();
    // Asks the running instance to bring its window forward; true when it
    // answered.
    bool notifyRunning(int timeoutMs = 2000);
    bool isPrimary() const { return m_server != nullptr; }

signals:
    // Another launch asked this instance to show itself.
    void activationRequested();

private:
    void onConnection();

    QString m_key;
    QLocalServer* m_server = nullptr;
};

} // namespace veltrana
