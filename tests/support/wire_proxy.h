#pragma once
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

// A relay between the program and a database server on this machine that
// watches the conversation: a round trip is counted each time a client
// speaks again after the server has answered (several messages sent before
// waiting count once). Connections opened through the relay's port (the
// program's and the list connection) are counted together. Bytes are
// counted in both directions.
class WireProxy
{
public:
    // Listens on 127.0.0.1 (a free port) and relays to host:port.
    WireProxy(const QString& host, int port);
    ~WireProxy();
    WireProxy(const WireProxy&) = delete;
    WireProxy& operator=(const WireProxy&) = delete;

    bool listening() const { return m_listen >= 0; }
    int port() const { return m_port; }

    void reset();   // the counts start again from zero
    int roundTrips() const { return m_turns.load(); }
    qint64 bytesFromServer() const { return m_fromServer.load(); }
    qint64 bytesToServer() const { return m_toServer.load(); }

private:
    void run();

    QString m_host;
    int m_serverPort = 0;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_turns{0};
    std::atomic<qint64> m_fromServer{0};
    std::atomic<qint64> m_toServer{0};
    std::thread m_thread;
};

// Reconnects the program's database through a new relay to the server of
// `connectionString`. Null (and *err set) when the relay or the connection fails.
std::unique_ptr<WireProxy> ConnectThroughRelay(const QString& connectionString, QString* err);
