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
    // The socket's full path for a program folder and the current user, in
    // the user's runtime folder; empty when there is no runtime folder that
    // only the user can enter.
    static QString keyFor(const QString& programFolder);
    // The user's runtime folder (QStandardPaths::RuntimeLocation) when it
    // is a folder the user owns with mode 0700; else empty.
    static QString runtimeFolder();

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
