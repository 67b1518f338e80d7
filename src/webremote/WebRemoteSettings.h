#pragma once

class SettingsStore;

// The web remote's choices, kept in the settings store beside the OSC ones. Off by default; the
// OSC allowed-senders list ("OscAllowedSenders") applies to it as well.
struct WebRemoteSettings {
    static constexpr int kDefaultPort = 8080;

    bool enabled = false;      // "WebRemoteEnabled"
    int port = kDefaultPort;   // "WebRemotePort": 1024..65535
    bool allowNetwork = false; // "WebRemoteAllowNetwork": false answers 127.0.0.1 only

    bool operator==(const WebRemoteSettings&) const = default;

    // A stored value out of its range reads as its default.
    static WebRemoteSettings read(const SettingsStore& store);
    void write(SettingsStore& store) const;
};
